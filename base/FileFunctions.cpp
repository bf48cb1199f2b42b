#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "base/ByteString.h"

bool DeleteFileByName(const char* path) {
    if (path == nullptr) return false;
    return ::unlink(path) == 0;
}

bool RenameFileByName(const char* oldPath, const char* newPath) {
    if (oldPath == nullptr || newPath == nullptr) return false;
    // renameat2 with RENAME_NOREPLACE refuses an existing target atomically; where the file
    // system does not support it, a hard link followed by an unlink does the same.
    if (::renameat2(AT_FDCWD, oldPath, AT_FDCWD, newPath, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(oldPath, newPath) != 0) return false;
    ::unlink(oldPath);
    return true;
}
