/*
 * Builds the folders from environment variables first, then from the account database or a
 * settings file, then from fixed defaults. The folder functions build on each other: the documents
 * folder needs the home and configuration folders, and device paths are mapped below the documents
 * folder. Names coming from a file system that ignores case are matched by listing each directory
 * on the way. Work is done in std::string and converted to CByteString on return.
 */
#include "platform/Paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/FileReplace.h"

namespace {

// Folds A to Z only, whatever the locale, so bytes of UTF-8 sequences stay unchanged.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// The entry of folder that name means: itself when it exists exactly, else the first (in
// byte order, so the choice is stable) that equals it without regard to case.
std::string FindEntryNoCase(const std::string& folder, const std::string& name) {
    if (name == "." || name == "..") return name;
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (dir == nullptr) return name;
    std::string best;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (candidate == name) {
            best = candidate;
            found = true;
            break;
        }
        // The scan goes on after a match because an exact name may still follow, and readdir
        // promises no order. For "games" with "Games" and "GAMES" present, "GAMES" wins, as 'A'
        // sorts before 'a'.
        if (EqualNoCase(candidate, name) && (!found || candidate < best)) {
            best = candidate;
            found = true;
        }
    }
    ::closedir(dir);
    return found ? best : name;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// An empty HOME counts as unset; the root folder is the last resort.
std::string Home() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    const passwd* account = ::getpwuid(::getuid());
    if (account != nullptr && account->pw_dir != nullptr) return account->pw_dir;
    return "/";
}

// Adds a slash only where one is needed: "/" and "a" give "/a", not "//a".
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in user-dirs.dirs; only absolute or $HOME-relative
// values count, as xdg-user-dirs writes them.
std::string DocumentsFromUserDirs(const std::string& config, const std::string& home) {
    // Only a regular file is read (a pipe would block every start, a device never end), and
    // only as much of it as such a small file can hold.
    const std::string path = Join(config, "user-dirs.dirs");
    if (!IsRegularFile(path.c_str())) return std::string();
    std::ifstream in(path);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    constexpr int MostLines = 10000;
    // Unusable entries are skipped rather than ending the search, so the first usable one wins.
    for (int lines = 0; lines < MostLines && std::getline(in, line); ++lines) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() < 2 || value.front() != '"') continue;
        const std::size_t close = value.find('"', 1);
        if (close == std::string::npos) continue;
        value = value.substr(1, close - 1);
        // The 5 is the length of "$HOME": with home "/home/u", "$HOME/Docs" becomes
        // "/home/u/Docs".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value.front() == '/') return value;
    }
    return std::string();
}

}  // namespace

CByteString HomeFolder() {
    return CByteString(Home().c_str());
}

CByteString ConfigFolder() {
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config.front() == '/') return CByteString(config.c_str());
    return CByteString(Join(Home(), ".config").c_str());
}

CByteString DocumentsFolder() {
    const std::string home = Home();
    std::string documents = Environment("XDG_DOCUMENTS_DIR");
    if (documents.empty() || documents.front() != '/') {
        documents = DocumentsFromUserDirs(ConfigFolder().c_str(), home);
    }
    if (documents.empty()) documents = Join(home, "Documents");
    // The result is not checked, so the path is returned even if the folder could not be made. The
    // process umask narrows the mode.
    CreateFolders(documents.c_str(), 0777);
    return CByteString(documents.c_str());
}

CByteString ProgramFolder() {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return CByteString();
    // readlink writes no terminator, so the string is built from the returned length.
    std::string exe(buffer.data(), static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return CByteString();
    return CByteString(slash == 0 ? "/" : exe.substr(0, slash).c_str());
}

CByteString ResolvePathNoCase(const char* folder, const char* relative) {
    std::string path = folder != nullptr ? folder : "";
    const std::string rest = relative != nullptr ? relative : "";
    std::size_t start = 0;
    // The last component sets start to one past the size, which ends the loop; an empty relative
    // path runs once and adds nothing.
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        const std::string component = rest.substr(start, end - start);
        // Each component is looked up in the folder resolved so far, so they must be handled from
        // left to right. Empty ones, from leading or doubled slashes, are dropped.
        if (!component.empty()) path = Join(path, FindEntryNoCase(path, component));
        start = end + 1;
    }
    return CByteString(path.c_str());
}

CByteString MapDevicePath(const char* path) {
    if (path == nullptr) return CByteString();
    static constexpr char prefix[] = "\\my documents";
    const std::size_t prefixLength = sizeof(prefix) - 1;
    const std::string given = path;
    // The prefix must end the path or be followed by a backslash: "\My Documents\Games" matches
    // and leaves "/Games", while "\My Documents2" does not match.
    const bool device = given.size() >= prefixLength &&
                        EqualNoCase(given.substr(0, prefixLength), prefix) &&
                        (given.size() == prefixLength || given[prefixLength] == '\\');
    if (!device) return CByteString(path);
    std::string rest = given.substr(prefixLength);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return ResolvePathNoCase(DocumentsFolder().c_str(), rest.c_str());
}

bool CreateFolders(const char* folder, unsigned mode) {
    if (folder == nullptr || *folder == '\0') return false;
    const std::string path = folder;
    std::size_t end = 0;
    while (end != std::string::npos) {
        // Searching from end + 1 passes over a leading slash. "/a/b" makes "/a" first, then "/a/b"
        // when no slash is left and substr takes the whole path.
        end = path.find('/', end + 1);
        const std::string prefix = path.substr(0, end);
        if (prefix.empty()) continue;
        if (::mkdir(prefix.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // EEXIST is also reported for a plain file of that name, so only this check tells that the
    // result is a folder; stat accepts a link to one.
    struct stat info {};
    return ::stat(folder, &info) == 0 && S_ISDIR(info.st_mode);
}
