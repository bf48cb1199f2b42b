#include "platform/Library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

bool CLibrary::Open(const char* path) {
    handle = nullptr;
    errorCode = 0;
    errorText = "";
    if (path == nullptr || std::strchr(path, '/') == nullptr) {
        errorCode = EINVAL;
        errorText = "not a full path";
        return false;
    }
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
