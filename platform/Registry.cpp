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
#include <map>
#include <mutex>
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

// What a key file may be at most. The program's settings take a few hundred bytes; a file
// far beyond that is no settings file (or a damaged one) and is set aside unread.
constexpr std::uint64_t MaxKeyFileBytes = 1024 * 1024;

// What the store had to tell the user (a key file set aside or refused), until the program
// takes it to show it.
std::string notices;
std::mutex mutex;  // the cache and the notices

void AddNotice(const std::string& text) {
    if (notices.find(text) != std::string::npos) return;  // once per file and cause
    if (!notices.empty()) notices += "\n\n";
    notices += text;
}

// The parsed key files, each with what identified the file when it was read, so that a
// file is read and parsed once however many values are asked for, and again only when it
// changed (another program wrote it, a person edited it).
struct CCachedKeyFile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
    // File times are coarse: a second change within the same tick can keep them and the
    // size. So a file read shortly after it changed is read again next time; one that this
    // store wrote itself is known.
    bool trusted = false;
    CRegistryFile file;
};
std::map<std::string, CCachedKeyFile> cache;
std::uint64_t keyFileReads = 0;
std::uint64_t keyFileWrites = 0;

bool SameFile(const CCachedKeyFile& cached, const struct stat& info) {
    return cached.device == info.st_dev && cached.inode == info.st_ino &&
           cached.size == info.st_size && cached.modified.tv_sec == info.st_mtim.tv_sec &&
           cached.modified.tv_nsec == info.st_mtim.tv_nsec &&
           cached.changed.tv_sec == info.st_ctim.tv_sec &&
           cached.changed.tv_nsec == info.st_ctim.tv_nsec;
}

void Remember(const std::string& path, const struct stat& info, CRegistryFile file, bool trusted) {
    CCachedKeyFile& cached = cache[path];
    cached.trusted = trusted;
    cached.device = info.st_dev;
    cached.inode = info.st_ino;
    cached.size = info.st_size;
    cached.modified = info.st_mtim;
    cached.changed = info.st_ctim;
    cached.file = std::move(file);
}

// Moves an oversized key file out of the way under a name of its own, never over another
// file; the name it got, or empty when it could not be moved.
std::string SetAside(const std::string& path) {
    for (int i = 0; i < 10; ++i) {
        std::string aside = path + ".damaged";
        if (i > 0) aside += static_cast<char>('0' + i);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno != EEXIST) break;
    }
    return std::string();
}

std::string NotRegularNotice(const std::string& path) {
    return "The settings file " + path +
           " is not a regular file. The program starts with its default settings and does "
           "not save them.";
}

// Reads the key file at path into file, through the cache. A missing file fails with
// ENOENT. A file that is no regular file (a pipe or a device would block or never end) is
// not read: it fails with EINVAL and is reported. A file above the size limit is damaged:
// it is set aside, reported, and reads as missing. Called with the mutex held.
bool ReadKeyFile(const std::string& path, const CRegistryFile*& file, int& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = errno;
        cache.erase(path);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        AddNotice(NotRegularNotice(path));
        error = EINVAL;
        return false;
    }
    auto found = cache.find(path);
    if (found != cache.end() && found->second.trusted && SameFile(found->second, info)) {
        file = &found->second.file;
        return true;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        AddNotice(NotRegularNotice(path));
        error = EINVAL;
        return false;
    }
    // Read in one go up to one byte past the limit, so that a file growing meanwhile is
    // still caught and no read is ever unbounded.
    std::string text;
    bool tooLarge = static_cast<std::uint64_t>(info.st_size) > MaxKeyFileBytes;
    if (!tooLarge) {
        text.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                ::close(fd);
                return false;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
            if (done > MaxKeyFileBytes) break;
        }
        text.resize(done);
        tooLarge = done > MaxKeyFileBytes;
    }
    ::close(fd);
    if (tooLarge) {
        cache.erase(path);
        const std::string aside = SetAside(path);
        char size[32];
        std::snprintf(size, sizeof size, "%lld", static_cast<long long>(info.st_size));
        AddNotice("The settings file " + path + " is damaged: it is far too large (" + size +
                  " bytes). " +
                  (aside.empty() ? std::string("It is left alone and not read")
                                 : "It was set aside as " + aside) +
                  "; the program starts with its default settings.");
        error = aside.empty() ? EFBIG : ENOENT;
        return false;
    }
    ++keyFileReads;
    constexpr time_t SettledSeconds = 2;
    Remember(path, info, CRegistryFile::Parse(text),
             ::time(nullptr) - info.st_mtim.tv_sec > SettledSeconds);
    file = &cache[path].file;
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
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && !S_ISREG(old.st_mode)) return RegistryAccessDenied;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);

    std::string temporary = target + ".tmpXXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno);
    temporary = name.data();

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
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0) {
        Remember(path, now, CRegistryFile::Parse(text), true);
    } else {
        cache.erase(path);
    }
    ++keyFileWrites;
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

}  // namespace

RegistryKey RegistryCurrentUser() {
    return &currentUser;
}

std::int32_t RegistryOpenKey(RegistryKey root, const char* path, RegistryKey* key) {
    if (key == nullptr) return RegistryInvalidParameter;
    CRegistryKey resolved;
    if (!ResolveKey(root, path, resolved)) return RegistryInvalidParameter;
    if (!resolved.predefined && !Exists(resolved.file, false)) {
        if (::access(resolved.file.c_str(), F_OK) == 0) {
            std::lock_guard<std::mutex> lock(mutex);
            AddNotice(NotRegularNotice(resolved.file));
        }
        if (!Exists(resolved.folder, true)) return RegistryNotFound;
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
            std::lock_guard<std::mutex> lock(mutex);
            if (::access(resolved.file.c_str(), F_OK) == 0) {
                AddNotice(NotRegularNotice(resolved.file));
                return RegistryAccessDenied;
            }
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
    std::lock_guard<std::mutex> lock(mutex);
    const CRegistryFile* file = nullptr;
    int error = 0;
    if (!ReadKeyFile(key->file, file, error)) return ErrorFromErrno(error);
    const CRegistryFileLine* value = file->Find(name);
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
    if (name == nullptr || (data == nullptr && size > 0)) return RegistryInvalidParameter;
    CRegistryValue value;
    value.name = name;
    value.type = type;
    if (size > 0) value.bytes.assign(static_cast<const char*>(data), size);
    return RegistrySetValues(key, &value, 1);
}

std::int32_t RegistrySetValues(RegistryKey key, const CRegistryValue* values, std::size_t count) {
    if (key == nullptr || (values == nullptr && count > 0)) return RegistryInvalidParameter;
    if (!key->writable) return RegistryAccessDenied;
    if (key->file.empty()) return RegistryInvalidParameter;
    std::lock_guard<std::mutex> lock(mutex);
    CRegistryFile file;
    const CRegistryFile* stored = nullptr;
    int error = 0;
    if (ReadKeyFile(key->file, stored, error)) {
        file = *stored;
    } else if (error != ENOENT) {
        return ErrorFromErrno(error);  // an unreadable file is not overwritten blindly
    }
    // A value that the file already holds as it is costs no rewrite; one that cannot be
    // stored does not keep the others from being stored.
    bool changed = false;
    bool refused = false;
    for (std::size_t i = 0; i < count; ++i) {
        const CRegistryValue& value = values[i];
        const CRegistryFileLine* line = file.Find(value.name);
        if (line != nullptr && line->type == value.type && line->bytes == value.bytes) continue;
        if (file.Set(value.name, value.type, value.bytes)) {
            changed = true;
        } else {
            refused = true;
        }
    }
    const std::int32_t status = changed ? ReplaceFile(key->file, file.Format()) : RegistrySuccess;
    return status == RegistrySuccess && refused ? RegistryInvalidParameter : status;
}

bool RegistryTakeNotice(std::string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    if (notices.empty()) return false;
    text = std::move(notices);
    notices.clear();
    return true;
}

std::uint64_t RegistryKeyFileReads() {
    std::lock_guard<std::mutex> lock(mutex);
    return keyFileReads;
}

std::uint64_t RegistryKeyFileWrites() {
    std::lock_guard<std::mutex> lock(mutex);
    return keyFileWrites;
}
