#pragma once

#include <cstdio>

#include "base/ByteString.h"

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

// What opening a file for the program's own use found.
enum class FileOpenFailure {
    None,
    Missing,     // no such file (or folder on the way)
    NotRegular,  // a folder, a pipe, a device or a socket: never read or written as a file
    Other,       // access denied and the like; errno says which
};

// Opens path like fopen with mode "rb", "ab" or "wb", but only as a regular file: a name
// that is a folder, a pipe, a device or a link to one is refused at once, without blocking
// and without reading or truncating anything. "wb", which is for files of the program's own
// (temporaries), does not follow a link in the last place of the path. failure, when not
// null, says why it failed.
std::FILE* OpenRegularFile(const char* path, const char* mode, FileOpenFailure* failure);
// Whether path names a regular file (following links).
bool IsRegularFile(const char* path);
// Whether path names something (following links) that is not a regular file.
bool IsNonRegularFile(const char* path);

// The file that a rewrite of path must replace: the end of its chain of symbolic links, so
// that the link stays and the file it names gets the new content; path itself when it names
// no existing file.
CByteString ReplacementTarget(const char* path);
// Gives the open file the mode (permission bits) and, as far as the user may, the owner and
// group of the file at oldPath; true when there was nothing to copy or all was copied.
bool CopyModeAndOwner(std::FILE* file, const char* oldPath);

// Writes a file's new content beside it and puts it in the file's place only when it is
// complete and on the disk, so that a crash, a kill or a failing write (full disk, quota)
// leaves the old file as it was. A symbolic link is followed: the file it names is replaced,
// keeping its mode and owner.
class CFileReplacement {
  public:
    CFileReplacement() = default;
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    // Creates the temporary file beside the target of path. False when path names something
    // that is not a regular file (failure NotRegular) or the temporary cannot be created.
    bool Begin(const char* path);
    // The stream to write the new content into; null before Begin or after the end.
    std::FILE* Stream() const { return stream; }
    // Flushes the content to the disk and puts it in place; false (the old file untouched,
    // the temporary removed) when any write, the flush or the swap failed.
    bool Commit();
    // Drops the new content; the old file stays.
    void Abandon();

    FileOpenFailure Failure() const { return failure; }
    // The errno of the step that failed.
    int Error() const { return error; }

  private:
    CByteString target;
    CByteString temporary;
    std::FILE* stream = nullptr;
    FileOpenFailure failure = FileOpenFailure::None;
    int error = 0;
};
