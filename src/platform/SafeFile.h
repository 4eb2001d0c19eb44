#pragma once
// Replacing a file without ever leaving it half written: the bytes go to a temporary file in the
// same folder, which is checked and then renamed over the old one.
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

// True when all bytes reached the disk and the file was replaced; on false the old file is unchanged.
// mode: permissions of the new file (the old file's mode is not carried over). A symbolic link at
// the path is replaced by the file; what it points to stays untouched.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode = 0644);

// The temporary file ReplaceFileContents writes for the path, its last characters `zufall`
// (mkstemp's "XXXXXX"); no other file is named like it.
std::string TemporaryPathFor(const std::string& path, std::string_view zufall);

// Leftovers of ReplaceFileContents for this path (a crash between writing and renaming).
void RemoveStaleTemporaries(const std::string& path);
// The same in a folder for each file named in `names`: a whole name ("Pelkora.kfg"), or "*" and an
// ending ("*.rme") for every file whose name ends so. Only regular files under our own temporary
// names go.
void RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names);

// Renames and makes the rename last (the folder is flushed too). True when renamed.
bool RenameDurably(const std::string& from, const std::string& to);

// Gives the owner read and write permission on a regular file at the path; a symbolic link is
// left alone (never the file it points to). True when the file now has them.
bool MakeOwnerReadWrite(const std::string& path);

// Creates a new file for writing: an entry already at the path (also a symbolic link) is removed
// first, and the file is created exclusively without following links. Returns the descriptor or -1.
int CreateExclusiveFile(const std::string& path, mode_t mode);
