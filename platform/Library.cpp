#include "platform/Library.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// The kind of shared object this build can load.
#if defined(__x86_64__)
constexpr std::uint16_t OwnMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t OwnMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr std::uint16_t OwnMachine = EM_386;
#elif defined(__arm__)
constexpr std::uint16_t OwnMachine = EM_ARM;
#elif defined(__riscv)
constexpr std::uint16_t OwnMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr std::uint16_t OwnMachine = EM_PPC64;
#else
#error "the machine kind of shared libraries for this processor is not known"
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char OwnByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char OwnByteOrder = ELFDATA2MSB;
#endif
constexpr unsigned char OwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// Whether [offset, offset + count * size) lies inside a file of fileSize bytes.
bool Inside(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t fileSize) {
    if (size != 0 && count > fileSize / size) return false;
    const std::uint64_t length = count * size;
    return offset <= fileSize && length <= fileSize - offset;
}

// The loader maps the file's segments without looking at its size, and touching a page
// past the end of a truncated file kills the program (SIGBUS). So before it gets the file:
// a regular file, a shared object of this machine's kind, and every table and loaded
// segment within the file. 0 when it is fine, else the system error number to report.
int CheckLibraryFile(const char* path, CByteString& text) {
    // Non-blocking, so that a pipe in the library's place cannot stall the start.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        text = std::strerror(error);
        return error;
    }
    int error = 0;
    struct stat info {};
    Header header{};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        text = std::strerror(error);
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
        text = "a folder, not a library";
    } else if (!S_ISREG(info.st_mode)) {
        error = ENOEXEC;
        text = "not a regular file";
    } else if (static_cast<std::uint64_t>(info.st_size) < sizeof header ||
               !ReadAt(fd, &header, sizeof header, 0) ||
               std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        error = ENOEXEC;
        text = "not a shared library";
    } else if (header.e_ident[EI_CLASS] != OwnClass || header.e_ident[EI_DATA] != OwnByteOrder ||
               header.e_machine != OwnMachine || header.e_type != ET_DYN) {
        error = ENOEXEC;
        text = "a library for another kind of machine";
    } else {
        const auto size = static_cast<std::uint64_t>(info.st_size);
        bool complete = header.e_phentsize == sizeof(ProgramHeader) && header.e_phnum > 0 &&
                        Inside(header.e_phoff, header.e_phnum, sizeof(ProgramHeader), size);
        if (complete && header.e_shnum != 0) {
            complete = header.e_shentsize == sizeof(SectionHeader) &&
                       Inside(header.e_shoff, header.e_shnum, sizeof(SectionHeader), size);
        }
        for (std::uint16_t i = 0; complete && i < header.e_phnum; ++i) {
            ProgramHeader segment{};
            complete = ReadAt(fd, &segment, sizeof segment,
                              header.e_phoff + static_cast<std::uint64_t>(i) * sizeof segment);
            if (complete && (segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC)) {
                complete = Inside(segment.p_offset, 1, segment.p_filesz, size);
            }
        }
        if (!complete) {
            error = ENOEXEC;
            text = "an incomplete (truncated) library";
        }
    }
    ::close(fd);
    return error;
}

}  // namespace

bool CLibrary::Open(const char* path) {
    handle = nullptr;
    errorCode = 0;
    errorText = "";
    if (path == nullptr || std::strchr(path, '/') == nullptr) {
        errorCode = EINVAL;
        errorText = "not a full path";
        return false;
    }
    errorCode = CheckLibraryFile(path, errorText);
    if (errorCode != 0) return false;
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) return true;
    // The loader reports by text only. The file system says why a file cannot be reached
    // (ENOENT, EACCES, ...); a file that is there but no library for us is ENOEXEC.
    const char* text = dlerror();
    struct stat status;
    errorCode = stat(path, &status) != 0 && errno != 0 ? errno : ENOEXEC;
    errorText = text != nullptr ? text : "";
    return false;
}

void* CLibrary::Entry(const char* name) const {
    if (handle == nullptr || name == nullptr) return nullptr;
    return dlsym(handle, name);
}
