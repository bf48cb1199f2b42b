#include "platform/Registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Paths.h"

struct CRegistryKey {
    bool predefined = false;
    bool writable = false;
    std::string folder;  // where the key's sub-keys live
    std::string file;    // the key's values; empty for the root
};

namespace {

constexpr char KeyFileSuffix[] = ".conf";

CRegistryKey currentUser{true, true, {}, {}};

std::int32_t ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return RegistryNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return RegistryAccessDenied;
        default:
            return RegistryWriteFault;
    }
}

std::string FolderOf(const CRegistryKey& key) {
    if (key.predefined) return ConfigFolder().c_str();
    return key.folder;
}

// The components of a backslash-separated key path; false for a component that could leave
// the configuration folder or would not be one file name.
bool SplitKeyPath(const char* path, std::vector<std::string>& components) {
    const std::string text = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\\', start);
        if (end == std::string::npos) end = text.size();
        std::string component = text.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        if (component == "." || component == ".." || component.find('/') != std::string::npos) {
            return false;
        }
        components.push_back(std::move(component));
    }
    return true;
}

bool Exists(const std::string& path, bool folder) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

// Resolves the key below root: its folder and its file, matched without regard to case.
bool ResolveKey(RegistryKey root, const char* path, CRegistryKey& key) {
    if (root == nullptr) return false;
    std::vector<std::string> components;
    if (!SplitKeyPath(path, components)) return false;
    std::string folder = FolderOf(*root);
    if (components.empty()) {  // the root itself, as a key of its own to close
        key.predefined = false;
        key.folder = folder;
        key.file = root->file;
        return true;
    }
    std::string parent = folder;
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        parent = ResolvePathNoCase(parent.c_str(), components[i].c_str()).c_str();
    }
    const std::string& last = components.back();
    key.predefined = false;
    key.folder = ResolvePathNoCase(parent.c_str(), last.c_str()).c_str();
    key.file = ResolvePathNoCase(parent.c_str(), (last + KeyFileSuffix).c_str()).c_str();
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& text, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    text.clear();
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Temporary files of a writer that was killed before its rename; old enough that no
// running writer can still own them.
void RemoveStaleTemporaries(const std::string& folder, const std::string& fileName) {
    constexpr time_t StaleSeconds = 600;
    const std::string prefix = fileName + ".tmp";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string path = folder + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            now - info.st_mtime > StaleSeconds) {
            ::unlink(path.c_str());
        }
    }
    ::closedir(dir);
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Replaces path with text so that a reader or a crash sees either the old or the new
// file: the text goes into a temporary file beside it, reaches the disk, and the rename
// then swaps it in. A symbolic link is followed, so the file it names is replaced.
std::int32_t ReplaceFile(const std::string& path, const std::string& text) {
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);

    std::string temporary = target + ".tmpXXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno);
    temporary = name.data();

    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

    bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int writeError = errno;
    written = (::close(fd) == 0) && written;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = written ? errno : writeError;
        ::unlink(temporary.c_str());
        return ErrorFromErrno(error);
    }
    SyncFolder(folder);
    RemoveStaleTemporaries(folder, target.substr(slash + 1));
    return RegistrySuccess;
}

std::string NewKeyFileText(const char* path) {
    std::string name = path != nullptr ? path : "";
    for (char& c : name) {
        if (c == '\n' || c == '\r') c = ' ';  // the header must stay one comment line
    }
    return "# Registry key HKEY_CURRENT_USER\\" + name +
           "\n# One value per line: name = dword <number> | binary \"<text>\" | binary hex "
           "<bytes>\n";
}

bool LoadKeyFile(const CRegistryKey& key, CRegistryFile& file, std::int32_t& status) {
    std::string text;
    int error = 0;
    if (!ReadWholeFile(key.file, text, error)) {
        status = ErrorFromErrno(error);
        return false;
    }
    file = CRegistryFile::Parse(text);
    status = RegistrySuccess;
    return true;
}

}  // namespace

RegistryKey RegistryCurrentUser() {
    return &currentUser;
}

std::int32_t RegistryOpenKey(RegistryKey root, const char* path, RegistryKey* key) {
    if (key == nullptr) return RegistryInvalidParameter;
    CRegistryKey resolved;
    if (!ResolveKey(root, path, resolved)) return RegistryInvalidParameter;
    if (!resolved.predefined && !Exists(resolved.file, false) && !Exists(resolved.folder, true)) {
        return RegistryNotFound;
    }
    resolved.writable = false;
    *key = new CRegistryKey(resolved);
    return RegistrySuccess;
}

std::int32_t RegistryCreateKey(RegistryKey root, const char* path, RegistryKey* key) {
    if (key == nullptr) return RegistryInvalidParameter;
    CRegistryKey resolved;
    if (!ResolveKey(root, path, resolved)) return RegistryInvalidParameter;
    // The configuration folder is private to the user, as the XDG rules ask.
    const std::string config = ConfigFolder().c_str();
    if (!CreateFolders(config.c_str(), 0700)) return ErrorFromErrno(errno);
    if (!resolved.file.empty()) {
        const std::string parent = resolved.file.substr(0, resolved.file.rfind('/'));
        if (!CreateFolders(parent.c_str(), 0777)) return ErrorFromErrno(errno);
        if (!Exists(resolved.file, false)) {
            if (::access(resolved.file.c_str(), F_OK) == 0) return RegistryAccessDenied;
            const std::int32_t status = ReplaceFile(resolved.file, NewKeyFileText(path));
            if (status != RegistrySuccess) return status;
        }
    }
    resolved.writable = true;
    *key = new CRegistryKey(resolved);
    return RegistrySuccess;
}

std::int32_t RegistryCloseKey(RegistryKey key) {
    if (key == nullptr) return RegistryInvalidParameter;
    if (!key->predefined) delete key;
    return RegistrySuccess;
}

std::int32_t RegistryQueryValue(RegistryKey key, const char* name, std::uint32_t* type, void* data,
                                std::uint32_t* size) {
    if (key == nullptr || name == nullptr || size == nullptr) return RegistryInvalidParameter;
    if (key->file.empty()) return RegistryNotFound;
    CRegistryFile file;
    std::int32_t status;
    if (!LoadKeyFile(*key, file, status)) return status;
    const CRegistryFileLine* value = file.Find(name);
    if (value == nullptr) return RegistryNotFound;
    if (value->bytes.size() > UINT32_MAX) return RegistryMoreData;
    const auto needed = static_cast<std::uint32_t>(value->bytes.size());
    if (type != nullptr) *type = value->type;
    if (data == nullptr) {
        *size = needed;
        return RegistrySuccess;
    }
    if (needed > *size) {
        *size = needed;
        return RegistryMoreData;
    }
    if (needed > 0) std::memcpy(data, value->bytes.data(), needed);
    *size = needed;
    return RegistrySuccess;
}

std::int32_t RegistrySetValue(RegistryKey key, const char* name, std::uint32_t type,
                              const void* data, std::uint32_t size) {
    if (key == nullptr || name == nullptr || (data == nullptr && size > 0)) {
        return RegistryInvalidParameter;
    }
    if (!key->writable) return RegistryAccessDenied;
    if (key->file.empty()) return RegistryInvalidParameter;
    CRegistryFile file;
    std::string text;
    int error = 0;
    if (ReadWholeFile(key->file, text, error)) {
        file = CRegistryFile::Parse(text);
    } else if (error != ENOENT) {
        return ErrorFromErrno(error);  // an unreadable file is not overwritten blindly
    }
    const std::string bytes =
        size > 0 ? std::string(static_cast<const char*>(data), size) : std::string();
    if (!file.Set(name, type, bytes)) return RegistryInvalidParameter;
    return ReplaceFile(key->file, file.Format());
}
