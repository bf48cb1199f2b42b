#pragma once

#include "base/ByteString.h"

// Where the program's files live on this machine. The handheld had fixed folders; here they
// follow the XDG base directories. Every function looks at the environment afresh, so that
// a test can point HOME and the XDG variables at a temporary folder.

// The user's home folder: $HOME, else the account database's entry.
CByteString HomeFolder();

// The folder below which the registry keys live: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config. Not created here.
CByteString ConfigFolder();

// The user's documents folder, which stands in for the handheld's "\My Documents":
// $XDG_DOCUMENTS_DIR, else the entry of ~/.config/user-dirs.dirs, else ~/Documents.
// Created when missing.
CByteString DocumentsFolder();

// The folder that holds the running executable (from /proc/self/exe); empty when unknown.
CByteString ProgramFolder();

// A path as the program names it, turned into a path on this machine. A device path below
// "\My Documents" (matched without regard to case) lands in the documents folder, with its
// backslashes turned into slashes and its components matched without regard to case
// against what exists. Every other path is returned as it is.
CByteString MapDevicePath(const char* path);

// folder + "/" + relative, where each '/'-separated component of relative is replaced by an
// existing entry of the same name without regard to ASCII case (an exact match wins). Parts
// that do not exist keep the given spelling.
CByteString ResolvePathNoCase(const char* folder, const char* relative);

// Creates folder and its missing parents with the given mode; true when it exists after.
bool CreateFolders(const char* folder, unsigned mode);
