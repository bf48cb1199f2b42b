#include "tools/uci/PluginLoader.h"

#include <unistd.h>

#include <climits>
#include <list>

std::string DefaultPluginPath() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return "./Zugwerk.pge";
    std::string exe(buffer, std::size_t(length));
    std::size_t slash = exe.rfind('/');
    return exe.substr(0, slash + 1) + "Zugwerk.pge";
}

bool LoadPlugin(const std::string& path, PluginEntryPoints& entry, std::string& error) {
    // The loader searches its library path for a bare name; a slash makes it a path.
    const std::string full = path.find('/') == std::string::npos ? "./" + path : path;
    // A library stays loaded for the life of the program: an engine may still run in it.
    static std::list<CLibrary> libraries;
    CLibrary& library = libraries.emplace_back();
    if (!library.Open(full.c_str())) {
        error = "cannot load " + full + ": " + library.ErrorText().c_str();
        return false;
    }
    const char* missing = nullptr;
    if (!BindEntryPoints(library, &entry, &missing)) {
        error = std::string("missing entry point ") + (missing != nullptr ? missing : "");
        return false;
    }
    BindExtraEntryPoints(library, &entry.extra);
    return true;
}
