#pragma once

#include <cstdio>

// Durable file replacement on this platform: data is flushed to the disk before a new file
// takes an old one's name, the name changes in one atomic step, and the folder entry is
// flushed after it, so that a crash or a power loss leaves either the old or the new file
// under the name, never a mix or nothing.

// Flushes the stream's buffer and the file's data to the disk.
bool SyncFile(std::FILE* file);
// Flushes the folder that holds path, so that a rename or a new name in it is on the disk.
bool SyncFolderOf(const char* path);
// Gives existingPath's file a second name (a hard link); fails when newPath exists.
bool LinkFileByName(const char* existingPath, const char* newPath);
// Puts sourcePath's file in targetPath's place in one atomic step (replacing any file of
// that name) and flushes the folder.
bool ReplaceFileByName(const char* sourcePath, const char* targetPath);
