#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/RegistryFile.h"

// The stand-in for the handheld's registry. HKEY_CURRENT_USER is the user's configuration
// folder (Paths.h); a key path such as "software\Vendor\Program\Settings" names the file
// software/Vendor/Program/Settings.conf below it, each component matched without regard to
// case against what exists. The key's values live in that file in the text form of
// RegistryFile.h. Every write replaces the whole file atomically (temporary file, fsync,
// rename, fsync of the folder), so a crash leaves either the old or the new file; temporary
// files that a killed writer left behind are removed by a later write once they are old.
//
// The calls keep the registry's contract: open or create a key, query a value into a buffer
// of a given size, set a value, close the key. Results are status codes, 0 on success.

inline constexpr std::int32_t RegistrySuccess = 0;
inline constexpr std::int32_t RegistryNotFound = 2;
inline constexpr std::int32_t RegistryAccessDenied = 5;
inline constexpr std::int32_t RegistryWriteFault = 29;
inline constexpr std::int32_t RegistryInvalidParameter = 87;
inline constexpr std::int32_t RegistryMoreData = 234;

struct CRegistryKey;
using RegistryKey = CRegistryKey*;

// The predefined root; never closed (closing it does nothing).
RegistryKey RegistryCurrentUser();

// Opens an existing key for reading. Fails with RegistryNotFound when neither its file nor
// its folder exists. path separates components with backslashes; "." and ".." and
// components with a slash are refused.
std::int32_t RegistryOpenKey(RegistryKey root, const char* path, RegistryKey* key);
// Opens a key for reading and writing, creating the folders and the key's file as needed.
std::int32_t RegistryCreateKey(RegistryKey root, const char* path, RegistryKey* key);
std::int32_t RegistryCloseKey(RegistryKey key);

// Reads the value into data. size: in, the buffer's capacity; out, the value's size (also
// when it does not fit, which fails with RegistryMoreData and leaves data alone). data may
// be null to ask for the size only. type, when not null, receives the stored type; the
// caller decides whether it cares.
std::int32_t RegistryQueryValue(RegistryKey key, const char* name, std::uint32_t* type, void* data,
                                std::uint32_t* size);
// Stores the value (RegistryTypeDword with 4 bytes, or RegistryTypeBinary) and replaces
// the key's file; a value that the file holds as it is already writes nothing. The key must
// have been opened with RegistryCreateKey.
std::int32_t RegistrySetValue(RegistryKey key, const char* name, std::uint32_t type,
                              const void* data, std::uint32_t size);

struct CRegistryValue {
    std::string name;
    std::uint32_t type = 0;
    std::string bytes;
};
// Stores several values with one replacement of the key's file.
std::int32_t RegistrySetValues(RegistryKey key, const CRegistryValue* values, std::size_t count);

// A key file is read once and kept in memory until it changes on the disk. A file that is
// not a regular file is neither read nor written, and one far too large to be settings is
// set aside as damaged; both then read as missing, so the program starts with its defaults.
// What the user must be told about that is kept here: true and the text, once, when there
// is something to say.
bool RegistryTakeNotice(std::string& text);

// How many times a key file was read from the disk and written, for tests and benchmarks.
std::uint64_t RegistryKeyFileReads();
std::uint64_t RegistryKeyFileWrites();
