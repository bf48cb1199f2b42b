/*
 * Puts new content in a file's place by way of a temporary file, and opens files only if they are
 * regular. CFileReplacement ties the helpers together: Begin resolves links, creates the temporary
 * and copies mode and owner; the caller writes to the stream; Commit flushes, closes, renames and
 * then flushes the folder, in that order. The members stream and temporary record what is still to
 * be cleaned up. Abandon goes by these two alone, so it can run more than once.
 */
#include "base/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/ByteString.h"

// fflush must come first: fsync knows only what has reached the kernel, not what is still in the
// stream's buffer. A signal can interrupt fsync, which is then simply repeated.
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
    // A path without a slash lies in the working folder, so "a.txt" gives "."; for "/a.txt" the
    // only slash is the first character, and the folder is "/".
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

// Flushes only the folder, so the source's data must be on the disk already (see SyncFile). Once
// the rename has succeeded the result is true, even if the folder flush fails.
bool ReplaceFileByName(const char* sourcePath, const char* targetPath) {
    if (sourcePath == nullptr || targetPath == nullptr) return false;
    if (std::rename(sourcePath, targetPath) != 0) return false;
    SyncFolderOf(targetPath);
    return true;
}

namespace {

FileOpenFailure FailureOf(int error) {
    return (error == ENOENT || error == ENOTDIR) ? FileOpenFailure::Missing
                                                 : FileOpenFailure::Other;
}

}  // namespace

std::FILE* OpenRegularFile(const char* path, const char* mode, FileOpenFailure* failure) {
    FileOpenFailure ignored;
    FileOpenFailure& why = failure != nullptr ? *failure : ignored;
    why = FileOpenFailure::Other;
    if (path == nullptr || mode == nullptr) return nullptr;
    int flags;
    switch (mode[0]) {
        case 'r':
            flags = O_RDONLY;
            break;
        case 'a':
            flags = O_WRONLY | O_CREAT | O_APPEND;
            break;
        case 'w':
            flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
            break;
        default:
            errno = EINVAL;
            return nullptr;
    }
    // Writing or appending must not truncate a device or wait for a pipe's reader, so the
    // name is looked at before it is opened; a read open cannot block with O_NONBLOCK, and
    // what it opened is looked at again below.
    struct stat info {};
    // A name that does not exist yet fails the stat and goes on to open, which creates the file.
    if (flags != O_RDONLY && ::stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
        why = FileOpenFailure::NotRegular;
        errno = EINVAL;
        return nullptr;
    }
    const int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        const int error = errno;
        // ENXIO comes from a pipe that nobody reads, or from a socket; EISDIR from opening a
        // folder for writing.
        why = (error == ENXIO || error == EISDIR) ? FileOpenFailure::NotRegular : FailureOf(error);
        errno = error;
        return nullptr;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        why = FileOpenFailure::NotRegular;
        errno = EINVAL;
        return nullptr;
    }
    const int status = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK was needed for the open alone; the stream gets a descriptor in the ordinary
    // blocking mode.
    if (status != -1) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) {
        // close may change errno, so the value from fdopen is kept across it for the caller.
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    why = FileOpenFailure::None;
    return file;
}

bool IsRegularFile(const char* path) {
    struct stat info {};
    return path != nullptr && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Not the opposite of IsRegularFile: for a missing or null path both are false.
bool IsNonRegularFile(const char* path) {
    struct stat info {};
    return path != nullptr && ::stat(path, &info) == 0 && !S_ISREG(info.st_mode);
}

CByteString ReplacementTarget(const char* path) {
    if (path == nullptr) return CByteString();
    CByteString target(path);
    // Follows the links one by one, so that a dangling link is still resolved to the name
    // it will create; a loop ends the walk where it is.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        char buffer[4096];
        // readlink writes no terminator, so one byte of the buffer is held back for it.
        const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) break;
        buffer[n] = '\0';
        if (buffer[0] == '/') {
            target = buffer;
        } else {
            const char* slash = std::strrchr(target.c_str(), '/');
            CByteString next;
            if (slash != nullptr) {
                for (const char* p = target.c_str(); p <= slash; ++p) next += *p;
            }
            next += buffer;
            target = next;
        }
    }
    return target;
}

bool CopyModeAndOwner(std::FILE* file, const char* oldPath) {
    if (file == nullptr || oldPath == nullptr) return false;
    struct stat old {};
    // With no old file to copy from, the new one keeps the mode and owner it was created with.
    if (::stat(oldPath, &old) != 0) return true;
    const int fd = ::fileno(file);
    bool ok = true;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        // Only root may give a file away; a user may still keep a group of their own.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
            ok = false;
    }
    // After the owner, since changing the owner may clear the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0) ok = false;
    return ok;
}

CFileReplacement::~CFileReplacement() {
    Abandon();
}

bool CFileReplacement::Begin(const char* path) {
    Abandon();
    failure = FileOpenFailure::None;
    error = 0;
    // All later steps use the resolved name; renaming over path itself would replace the link
    // instead of the file it points to.
    target = ReplacementTarget(path);
    if (IsNonRegularFile(target.c_str())) {
        failure = FileOpenFailure::NotRegular;
        error = EINVAL;
        return false;
    }
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".tmp%ld-%u", static_cast<long>(::getpid()),
                      ++counter);
        // Starting from the target's own name puts the temporary in the same folder, since rename
        // cannot move a file to another file system.
        CByteString name(target);
        name += suffix;
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            // O_EXCL refuses a name already in use, perhaps left by a process that was killed; the
            // next attempt takes the next counter value.
            if (errno == EEXIST) continue;
            error = errno;
            failure = FailureOf(error);
            return false;
        }
        stream = ::fdopen(fd, "wb");
        if (stream == nullptr) {
            error = errno;
            ::close(fd);
            ::unlink(name.c_str());
            failure = FileOpenFailure::Other;
            return false;
        }
        // Set only now that the stream exists: the failure paths above remove the file themselves,
        // and from here on Commit or Abandon does.
        temporary = name;
        CopyModeAndOwner(stream, target.c_str());
        return true;
    }
    error = EEXIST;
    failure = FileOpenFailure::Other;
    return false;
}

bool CFileReplacement::Commit() {
    if (stream == nullptr) return false;
    // ferror remembers a write that failed at any time since Begin. The errno of that write may be
    // long overwritten, so EIO stands in for it.
    bool ok = !std::ferror(stream);
    if (!ok) error = EIO;
    if (ok && !SyncFile(stream)) {
        error = errno;
        ok = false;
    }
    // Runs even after a failure, because the stream has to be released either way; the test of ok
    // keeps the first error from being replaced by a later one.
    if (std::fclose(stream) != 0 && ok) {
        error = errno;
        ok = false;
    }
    stream = nullptr;
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        temporary = "";
        failure = FileOpenFailure::Other;
        return false;
    }
    SyncFolderOf(target.c_str());
    temporary = "";
    return true;
}

// Leaves failure and error alone, so both can still be read afterwards. After Commit there is
// nothing left to close or remove.
void CFileReplacement::Abandon() {
    if (stream != nullptr) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (!temporary.IsEmpty()) ::unlink(temporary.c_str());
    temporary = "";
}
