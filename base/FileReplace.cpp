#include "base/FileReplace.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/ByteString.h"

bool SyncFile(std::FILE* file) {
    if (file == nullptr) return false;
    if (std::fflush(file) != 0) return false;
    int result;
    do {
        result = ::fsync(::fileno(file));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool SyncFolderOf(const char* path) {
    if (path == nullptr) return false;
    const char* slash = std::strrchr(path, '/');
    CByteString folder(slash == nullptr ? "." : "/");
    if (slash != nullptr && slash != path) {
        folder = "";
        for (const char* p = path; p < slash; ++p) folder.Append(*p);
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    ::close(fd);
    return result == 0;
}

bool LinkFileByName(const char* existingPath, const char* newPath) {
    if (existingPath == nullptr || newPath == nullptr) return false;
    return ::link(existingPath, newPath) == 0;
}

bool ReplaceFileByName(const char* sourcePath, const char* targetPath) {
    if (sourcePath == nullptr || targetPath == nullptr) return false;
    if (std::rename(sourcePath, targetPath) != 0) return false;
    SyncFolderOf(targetPath);
    return true;
}
