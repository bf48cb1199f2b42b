/*
 * Turns each typed value into bytes and back, with every read going through Query and every write
 * through Store, so the getters and setters deal only with byte layout. Both helpers share one
 * state: while holding is set, Store appends to held instead of touching the registry, and Query
 * searches held before the registry. WriteHeld ends that phase by writing the list under one
 * opened key.
 */
#include "settings/RegistrySettings.h"

#include <bit>
#include <cstring>

CRegistrySettings::CRegistrySettings(RegistryKey rootKey, const CByteString& keyPath)
    : root(rootKey), path(keyPath) {}

// A destructor cannot return the status, so a failure here goes unreported.
CRegistrySettings::~CRegistrySettings() {
    WriteHeld();
}

void CRegistrySettings::HoldWrites() {
    holding = true;
}

int CRegistrySettings::WriteHeld() {
    // Cleared first, so that later setters write straight to the registry even when this batch
    // fails.
    holding = false;
    if (held.empty()) return RegistrySuccess;
    RegistryKey key = nullptr;
    std::int32_t status = RegistryCreateKey(root, path.c_str(), &key);
    if (status == RegistrySuccess) {
        status = RegistrySetValues(key, held.data(), held.size());
        // The key is closed even after a failed write, whose error takes precedence over the
        // close's.
        const std::int32_t closed = RegistryCloseKey(key);
        if (status == RegistrySuccess) status = closed;
    }
    // Emptied on failure too, so a failed batch is not tried again by the destructor.
    held.clear();
    return status;
}

bool CRegistrySettings::Query(const CByteString& name, void* buffer, std::uint32_t& count) const {
    // Store appends without looking for an earlier entry, so the search starts at the newest:
    // after SetInt with 1 and then 2 for one name, a read gives 2.
    for (auto value = held.rbegin(); value != held.rend(); ++value) {
        if (!CRegistryFile::NamesEqual(value->name, name.c_str())) continue;
        // A held value that is too large ends the read here; falling through to the registry could
        // return an older value.
        if (value->bytes.size() > count) return false;
        if (!value->bytes.empty()) std::memcpy(buffer, value->bytes.data(), value->bytes.size());
        count = static_cast<std::uint32_t>(value->bytes.size());
        return true;
    }
    RegistryKey key = nullptr;
    if (RegistryOpenKey(root, path.c_str(), &key) != RegistrySuccess) return false;
    // The query gets a copy, so count changes only on success.
    std::uint32_t size = count;
    const std::int32_t status = RegistryQueryValue(key, name.c_str(), nullptr, buffer, &size);
    RegistryCloseKey(key);
    if (status != RegistrySuccess) return false;
    count = size;
    return true;
}

int CRegistrySettings::Store(const CByteString& name, std::uint32_t type, const void* bytes,
                             std::uint32_t count) {
    if (holding) {
        CRegistryValue value;
        value.name = name.c_str();
        value.type = type;
        if (count > 0) value.bytes.assign(static_cast<const char*>(bytes), count);
        held.push_back(std::move(value));
        return RegistrySuccess;
    }
    RegistryKey key = nullptr;
    const std::int32_t opened = RegistryCreateKey(root, path.c_str(), &key);
    if (opened != RegistrySuccess) return opened;
    const std::int32_t written = RegistrySetValue(key, name.c_str(), type, bytes, count);
    const std::int32_t closed = RegistryCloseKey(key);
    // A value that did not reach the file is reported, not passed off as stored.
    return written != RegistrySuccess ? written : closed;
}

bool CRegistrySettings::GetInt(const CByteString& name, std::int32_t& value) const {
    // Zeroed because a stored value shorter than four bytes passes Query: a single byte 5 reads as
    // 5.
    unsigned char bytes[4] = {};
    std::uint32_t count = sizeof bytes;
    if (!Query(name, bytes, count)) return false;
    // Lowest byte first: 2C 01 00 00 gives 300. The top byte is widened to unsigned before its
    // shift, since 0x80 or more moved up 24 bits does not fit a signed int.
    const std::uint32_t stored = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                 (static_cast<std::uint32_t>(bytes[3]) << 24);
    value = static_cast<std::int32_t>(stored);
    return true;
}

bool CRegistrySettings::GetDouble(const CByteString& name, double& value) const {
    unsigned char bytes[8] = {};
    std::uint32_t count = sizeof bytes;
    if (!Query(name, bytes, count)) return false;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
    value = std::bit_cast<double>(bits);
    return true;
}

bool CRegistrySettings::GetString(const CByteString& name, CByteString& value) const {
    // One byte over the limit, so the terminator still fits after a full 1024 bytes.
    char text[MaxStringBytes + 1];
    std::uint32_t count = MaxStringBytes;
    if (!Query(name, text, count)) return false;
    text[count] = '\0';
    value = text;
    return true;
}

bool CRegistrySettings::GetBinary(const CByteString& name, void* buffer,
                                  std::uint32_t& count) const {
    return Query(name, buffer, count);
}

int CRegistrySettings::SetInt(const CByteString& name, std::int32_t value) {
    const auto stored = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(stored), static_cast<unsigned char>(stored >> 8),
        static_cast<unsigned char>(stored >> 16), static_cast<unsigned char>(stored >> 24)};
    return Store(name, RegistryTypeDword, bytes, sizeof bytes);
}

int CRegistrySettings::SetDouble(const CByteString& name, double value) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    unsigned char bytes[8];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(bits);
        bits >>= 8;
    }
    return Store(name, RegistryTypeBinary, bytes, sizeof bytes);
}

int CRegistrySettings::SetString(const CByteString& name, const CByteString& value) {
    return Store(name, RegistryTypeBinary, value.c_str(), value.length);
}

int CRegistrySettings::SetBinary(const CByteString& name, const void* bytes, std::uint32_t count) {
    return Store(name, RegistryTypeBinary, bytes, count);
}
