#pragma once
// Replacing a file without ever leaving it half written: the bytes go to a temporary file in the
// same folder, which is checked and then renamed over the old one.
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

// True when all bytes reached the disk and the file was replaced; on false the old file is unchanged
// and errno names the cause. mode: permissions of the new file (the old file's mode is not carried
// over). A symbolic link at the path is replaced by the file; what it points to stays untouched.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode = 0644);

// The new file ReplaceFileContents writes, for a writer that fills it by itself (by its name or
// its descriptor): created under the temporary name beside the path, it takes the path's place
// only through Commit. Until then, and after any failure, the old file stays; a temporary that was
// not committed is removed when this ends.
class ReplacementFile {
public:
    // Creates the temporary with the mode; on failure Descriptor() is -1 and errno names the cause.
    ReplacementFile(const std::string& path, mode_t mode);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int Descriptor() const { return m_fd; }
    const std::string& TemporaryPath() const { return m_temporary; }
    // Flushes the temporary to the disk and renames it over the path. False, with errno the cause,
    // when a step failed: the temporary is gone and the old file unchanged.
    bool Commit();
    // Removes the temporary (errno is kept).
    void Discard();

private:
    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
};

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
