#include "tools/uci/PluginLoader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

std::string DefaultPluginPath() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return "./Zugwerk.pge";
    std::string exe(buffer, std::size_t(length));
    std::size_t slash = exe.rfind('/');
    return exe.substr(0, slash + 1) + "Zugwerk.pge";
}

namespace {

template <typename T>
bool Bind(void* library, const char* name, T& target, std::string& error) {
    target = reinterpret_cast<T>(dlsym(library, name));
    if (!target) error = std::string("missing entry point ") + name;
    return target != nullptr;
}

}  // namespace

bool LoadPlugin(const std::string& path, PluginEntryPoints& e, std::string& error) {
    // dlopen searches the library path for a bare name; a slash makes it a path.
    std::string full = path.find('/') == std::string::npos ? "./" + path : path;
    void* library = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        error = "cannot load " + full + ": " + (why ? why : "unknown error");
        return false;
    }
    bool ok = Bind(library, "StartEngine", e.StartEngine, error) &&
              Bind(library, "StartAnalyse", e.StartAnalyse, error) &&
              Bind(library, "StopAnalyse", e.StopAnalyse, error) &&
              Bind(library, "ExitEngine", e.ExitEngine, error) &&
              Bind(library, "ClearHashtables", e.ClearHashtables, error) &&
              Bind(library, "SetPosition", e.SetPosition, error) &&
              Bind(library, "EnterMove", e.EnterMove, error) &&
              Bind(library, "SetBook", e.SetBook, error) &&
              Bind(library, "SetLevel", e.SetLevel, error) &&
              Bind(library, "SetTimeControl", e.SetTimeControl, error) &&
              Bind(library, "GetEngineName", e.GetEngineName, error) &&
              Bind(library, "SetPonderOff", e.SetPonderOff, error) &&
              Bind(library, "GetParameterList", e.GetParameterList, error) &&
              Bind(library, "SetParameter", e.SetParameter, error) &&
              Bind(library, "GetInterfaceVersion", e.GetInterfaceVersion, error);
    if (!ok) {
        e = PluginEntryPoints{};
        dlclose(library);
    }
    // A bound library stays loaded for the life of the program.
    return ok;
}
