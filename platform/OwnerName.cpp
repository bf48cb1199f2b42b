/*
 * Asks the account database for the current user's entry and picks a name from it, falling back to
 * the environment. The lookup and the choice of name are separate functions, so the choice depends
 * on its two arguments alone.
 */
#include "platform/OwnerName.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

CByteString OwnerNameFrom(const char* gecos, const char* login) {
    CByteString name;
    if (gecos != nullptr) {
        // The other GECOS fields (room, telephone numbers) follow after commas.
        for (const char* p = gecos; *p != '\0' && *p != ','; ++p) name.Append(*p);
        // A field of blanks is no name.
        bool onlyBlanks = true;
        for (const char* p = name.c_str(); *p != '\0'; ++p)
            if (*p != ' ') onlyBlanks = false;
        // "Ann Lee,Room 5" yields "Ann Lee"; an empty or blank field falls through to the login
        // name.
        if (!onlyBlanks) return name;
    }
    name = login != nullptr ? login : "";
    return name;
}

CByteString OwnerName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1 for no fixed limit, hence the default size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr) {
        CByteString name = OwnerNameFrom(entry.pw_gecos, entry.pw_name);
        if (!name.IsEmpty()) return name;
    }
    const char* user = std::getenv("USER");
    if (user == nullptr || *user == '\0') user = std::getenv("LOGNAME");
    return CByteString(user != nullptr ? user : "");
}
