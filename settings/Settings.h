#pragma once

#include <cstdint>

#include "base/ByteString.h"

// The typed key-value store behind every setting the program keeps between runs. The
// primitive types (Int, Double, String, raw bytes) are left to a derived store; this class
// turns Bool and the lists into them, so every store keeps the same stored forms:
//   Bool       an Int, 1 or 0
//   BoolList   a String of digits, 1 or 0 per element: 101
//   IntList    a String of non-negative decimals joined by commas: 12,34,56
//   StringList a String of quoted elements joined by commas: "a b",""
//   DoubleList not supported: nothing is written and reading fails
//
// Reading returns true when the value was found and read; on false the outputs are left
// exactly as they were, so a caller sets its default and then reads over it. The scalar
// setters return 0 or the store's error code.
class CSettings {
  public:
    virtual ~CSettings() = default;

    virtual bool GetBool(const CByteString& name, bool& value) const final;
    virtual bool GetInt(const CByteString& name, std::int32_t& value) const = 0;
    virtual bool GetDouble(const CByteString& name, double& value) const = 0;
    virtual bool GetString(const CByteString& name, CByteString& value) const = 0;
    // count: in, the buffer's capacity in bytes; out, the bytes read.
    virtual bool GetBinary(const CByteString& name, void* buffer, std::uint32_t& count) const = 0;
    // count: in, the array's capacity (at most that many elements are stored); out, the
    // elements stored. A String without elements reads as success with count 0.
    virtual bool GetBoolList(const CByteString& name, int& count, bool* values) const final;
    virtual bool GetIntList(const CByteString& name, int& count, std::int32_t* values) const final;
    virtual bool GetDoubleList(const CByteString& name, int& count, double* values) const final;
    virtual bool GetStringList(const CByteString& name, int& count,
                               CByteString* values) const final;

    virtual int SetBool(const CByteString& name, bool value) final;
    virtual int SetInt(const CByteString& name, std::int32_t value) = 0;
    virtual int SetDouble(const CByteString& name, double value) = 0;
    virtual int SetString(const CByteString& name, const CByteString& value) = 0;
    virtual int SetBinary(const CByteString& name, const void* bytes, std::uint32_t count) = 0;
    virtual void SetBoolList(const CByteString& name, int count, const bool* values) final;
    // Negative numbers do not survive: their minus sign reads back as a separator.
    virtual void SetIntList(const CByteString& name, int count, const std::int32_t* values) final;
    virtual void SetDoubleList(const CByteString& name, int count, const double* values) final;
    // An element must not contain a double quote: there is no escaping.
    virtual void SetStringList(const CByteString& name, int count, const CByteString* values) final;

    // From HoldWrites on, the setters keep their values in memory (reads see them) until
    // WriteHeld stores them all at once, so that saving many values costs one write of the
    // store. WriteHeld returns 0 or the store's error code. A store that writes nothing
    // slowly may ignore both.
    virtual void HoldWrites() {}
    virtual int WriteHeld() { return 0; }
};
