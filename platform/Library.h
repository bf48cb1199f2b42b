#pragma once

#include "base/ByteString.h"

// A shared library loaded from a full path, and its entry points looked up by name.
//
// Only a path that names a folder (it contains a slash) is accepted, so that the dynamic
// loader never searches its library path for a file of the same name. A loaded library is
// never unloaded: another thread may still run inside it, and the program keeps its
// engine for the whole run.
class CLibrary {
  public:
    CLibrary() = default;
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;

    // Loads the library, resolving all of its symbols at once. On failure the library
    // stays closed, ErrorCode() holds a system error number (never 0) and ErrorText()
    // what the loader said.
    bool Open(const char* path);
    bool IsOpen() const { return handle != nullptr; }

    // The address of the exported symbol, or null when it is missing or nothing is open.
    void* Entry(const char* name) const;

    int ErrorCode() const { return errorCode; }
    const CByteString& ErrorText() const { return errorText; }

  private:
    void* handle = nullptr;
    int errorCode = 0;
    CByteString errorText;
};
