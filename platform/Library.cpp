#include "platform/Library.h"

#include <dlfcn.h>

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
    errno = 0;
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) return true;
    // The loader reports by text only; errno tells missing files (ENOENT) and access
    // (EACCES) apart, and a file that is no library leaves it at 0.
    errorCode = errno != 0 ? errno : ENOEXEC;
    const char* text = dlerror();
    errorText = text != nullptr ? text : "";
    return false;
}

void* CLibrary::Entry(const char* name) const {
    if (handle == nullptr || name == nullptr) return nullptr;
    return dlsym(handle, name);
}
