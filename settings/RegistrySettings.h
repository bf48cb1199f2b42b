#pragma once

#include <cstdint>
#include <vector>

#include "base/ByteString.h"
#include "platform/Registry.h"
#include "settings/Settings.h"

// The settings store on the registry: every primitive value lies directly in one key below
// a root. Each read opens the key, reads one value and closes it, each write creates or
// opens the key, writes one value and closes it, so a value is stored the moment it is set;
// only between HoldWrites and WriteHeld (the exit sequence) are values kept here and then
// written together. Holding values that were not written yet, the destructor writes them.
//   Int    a dword, 4 bytes
//   Double binary, the 8 bytes of the IEEE 754 double in little-endian order
//   String binary, the text's bytes without a terminator; read back up to its first zero byte
//          and at most 1024 bytes long (a longer value reads as missing)
// The stored type is not checked on reading; only the size must fit.
class CRegistrySettings final : public CSettings {
  public:
    // Copies path; nothing is opened until the first read or write.
    CRegistrySettings(RegistryKey root, const CByteString& path);

    bool GetInt(const CByteString& name, std::int32_t& value) const override;
    bool GetDouble(const CByteString& name, double& value) const override;
    bool GetString(const CByteString& name, CByteString& value) const override;
    bool GetBinary(const CByteString& name, void* buffer, std::uint32_t& count) const override;

    int SetInt(const CByteString& name, std::int32_t value) override;
    int SetDouble(const CByteString& name, double value) override;
    int SetString(const CByteString& name, const CByteString& value) override;
    int SetBinary(const CByteString& name, const void* bytes, std::uint32_t count) override;

    void HoldWrites() override;
    int WriteHeld() override;
    ~CRegistrySettings() override;

    static constexpr std::uint32_t MaxStringBytes = 1024;

  private:
    // Reads up to capacity bytes into buffer; false when the key or value is missing or the
    // value is larger.
    bool Query(const CByteString& name, void* buffer, std::uint32_t& count) const;
    int Store(const CByteString& name, std::uint32_t type, const void* bytes, std::uint32_t count);

    RegistryKey root;
    CByteString path;
    bool holding = false;
    std::vector<CRegistryValue> held;
};
