/*
 * Builds booleans and lists on the GetInt, GetString, SetInt and SetString of a derived store. The
 * list readers fetch the whole text first and touch the caller's outputs only once that succeeded.
 * They then scan it leniently, passing over characters that belong to no element, until the text
 * or the caller's array ends. The list setters build the complete text in memory and store it with
 * a single call.
 */
#include "settings/Settings.h"

#include <cstdint>
#include <cstdio>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool CSettings::GetBool(const CByteString& name, bool& value) const {
    std::int32_t stored;
    if (!GetInt(name, stored)) return false;
    // Any nonzero number counts as true, not just the 1 that SetBool writes.
    value = stored != 0;
    return true;
}

// Characters other than 0 and 1 are skipped: "1,0,1" read with room for two gives true, false and
// count 2.
bool CSettings::GetBoolList(const CByteString& name, int& count, bool* values) const {
    CByteString text;
    if (!GetString(name, text)) return false;
    int stored = 0;
    for (std::uint32_t i = 0; i < text.length && stored < count; ++i) {
        if (text.data[i] == '0') values[stored++] = false;
        if (text.data[i] == '1') values[stored++] = true;
    }
    count = stored;
    return true;
}

bool CSettings::GetIntList(const CByteString& name, int& count, std::int32_t* values) const {
    CByteString text;
    if (!GetString(name, text)) return false;
    int stored = 0;
    std::uint32_t i = 0;
    while (i < text.length && stored < count) {
        if (!IsDigit(text.data[i])) {
            ++i;
            continue;
        }
        // A run too long for 32 bits saturates instead of wrapping into a wrong number.
        std::int64_t number = 0;
        while (i < text.length && IsDigit(text.data[i])) {
            // The check before multiplying keeps number far inside 64 bits. For 99999999999 it
            // stops growing at 9999999999, the last digit is only consumed, and 2147483647 is
            // stored.
            if (number <= INT32_MAX) number = number * 10 + (text.data[i] - '0');
            ++i;
        }
        values[stored++] = number > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(number);
        ++i;  // the separator after the run
    }
    count = stored;
    return true;
}

bool CSettings::GetDoubleList(const CByteString&, int&, double*) const {
    return false;
}

// Commas matter only outside quotes, where they are skipped, so "a,b","" gives two elements, a,b
// and an empty one. A missing closing quote makes the rest of the text the last element.
bool CSettings::GetStringList(const CByteString& name, int& count, CByteString* values) const {
    CByteString text;
    if (!GetString(name, text)) return false;
    int stored = 0;
    std::uint32_t i = 0;
    while (i < text.length && stored < count) {
        if (text.data[i] != '"') {
            ++i;
            continue;
        }
        CByteString element;
        ++i;
        while (i < text.length && text.data[i] != '"') element.Append(text.data[i++]);
        values[stored++] = element;
        ++i;  // the closing quote
    }
    count = stored;
    return true;
}

int CSettings::SetBool(const CByteString& name, bool value) {
    return SetInt(name, value ? 1 : 0);
}

void CSettings::SetBoolList(const CByteString& name, int count, const bool* values) {
    CByteString text;
    for (int i = 0; i < count; ++i) text.Append(values[i] ? '1' : '0');
    SetString(name, text);
}

void CSettings::SetIntList(const CByteString& name, int count, const std::int32_t* values) {
    CByteString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text.Append(',');
        // The longest value, -2147483648, takes 11 characters and the terminator.
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(values[i]));
        text.Append(digits);
    }
    SetString(name, text);
}

void CSettings::SetDoubleList(const CByteString&, int, const double*) {}

void CSettings::SetStringList(const CByteString& name, int count, const CByteString* values) {
    CByteString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text.Append(',');
        text.Append('"');
        text.Append(values[i]);
        text.Append('"');
    }
    SetString(name, text);
}
