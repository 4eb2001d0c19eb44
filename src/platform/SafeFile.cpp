#include "SafeFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <unistd.h>
#include <utility>

namespace {
namespace fs = std::filesystem;

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Closes the descriptor; a failure of an earlier step stays the cause told in errno.
bool closeKeepingCause(int fd, bool ok)
{
    const int cause = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = cause;
    return ok && closed;
}

// Temporary files are named ".<name>.pelkora-tmp-XXXXXX": the marker keeps the clean-up off any
// file of the user's, such as a copy named ".Meldung.rme.kopie1".
constexpr std::string_view kMarke = ".pelkora-tmp-";
constexpr std::size_t kZufallszeichen = 6;  // mkstemp's XXXXXX

fs::path folderOf(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); }

// The <name> of a temporary file's name, or nothing when the entry is not one of ours.
std::optional<std::string> zielname(const std::string& entry)
{
    const std::size_t rest = kMarke.size() + kZufallszeichen;
    if (entry.size() < 2 + rest || entry[0] != '.') return std::nullopt;
    const std::size_t marke = entry.size() - rest;
    if (entry.compare(marke, kMarke.size(), kMarke) != 0) return std::nullopt;
    for (std::size_t i = marke + kMarke.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return std::nullopt;
    return entry.substr(1, marke - 1);
}

// Our temporary regular files in the folder whose <name> the predicate accepts.
void removeTemporaries(const fs::path& dir, const std::function<bool(const std::string&)>& nameMatches)
{
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<std::string> name = zielname(it->path().filename().string());
        if (!name || !nameMatches(*name)) continue;
        std::error_code stEc;
        if (fs::is_regular_file(it->symlink_status(stEc))) ::unlink(it->path().c_str());
    }
}
}

std::string TemporaryPathFor(const std::string& path, std::string_view zufall)
{
    const fs::path target(path);
    const std::string name = "." + target.filename().string() + std::string(kMarke) + std::string(zufall);
    return target.has_parent_path() ? (target.parent_path() / name).string() : name;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t mode)
{
    fs::path target(path);
    std::error_code ec;
    // The entry itself: a link is replaced by the rename below, never written through.
    const auto st = fs::symlink_status(target, ec);
    if (!ec && fs::exists(st) && !fs::is_regular_file(st) && !fs::is_symlink(st)) {
        // A device cannot be replaced by a rename; write into it and check every step.
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return false;
        return closeKeepingCause(fd, writeAll(fd, bytes));
    }
    ReplacementFile file(path, mode);
    if (file.Descriptor() < 0) return false;
    return writeAll(file.Descriptor(), bytes) && file.Commit();
}

ReplacementFile::ReplacementFile(const std::string& path, mode_t mode)
    : m_path(path), m_temporary(TemporaryPathFor(path, std::string(kZufallszeichen, 'X')))
{
    m_fd = mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_temporary.clear();
        return;
    }
    // The mode is set on the new file itself, before anyone can see it under the name.
    if (fchmod(m_fd, mode) != 0) Discard();
}

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Commit()
{
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    const int fd = std::exchange(m_fd, -1);
    const bool ok = closeKeepingCause(fd, ::fsync(fd) == 0) && RenameDurably(m_temporary, m_path);
    if (!ok) Discard();
    m_temporary.clear();
    return ok;
}

void ReplacementFile::Discard()
{
    const int cause = errno;
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    m_temporary.clear();
    errno = cause;
}

void RemoveStaleTemporaries(const std::string& path)
{
    const fs::path target(path);
    RemoveStaleTemporaries(folderOf(target).string(), {target.filename().string()});
}

void RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names)
{
    removeTemporaries(folder, [&](const std::string& n) {
        for (const std::string& name : names) {
            if (name == n) return true;
            const std::size_t ending = name.size() - 1;
            if (name.starts_with('*') && n.size() > ending && n.compare(n.size() - ending, ending, name, 1) == 0)
                return true;
        }
        return false;
    });
}

bool RenameDurably(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    const int dir = ::open(folderOf(fs::path(to)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool MakeOwnerReadWrite(const std::string& path)
{
    struct stat st {};
    if (::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
    const mode_t rw = S_IRUSR | S_IWUSR;
    if ((st.st_mode & rw) == rw) return true;
    // Should a link have taken the file's place meanwhile, this fails instead of following it.
    return ::fchmodat(AT_FDCWD, path.c_str(), (st.st_mode & 07777) | rw, AT_SYMLINK_NOFOLLOW) == 0;
}

int CreateExclusiveFile(const std::string& path, mode_t mode)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}
