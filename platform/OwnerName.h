#pragma once

#include "base/ByteString.h"

// The name of the person who uses the program: the full name from the account database
// (the GECOS field up to its first comma), else the login name, else the USER or LOGNAME
// variable; empty only when none of them is known. UTF-8 text.
CByteString OwnerName();

// The name as OwnerName forms it from a GECOS field and a login name (either may be null).
CByteString OwnerNameFrom(const char* gecos, const char* login);
