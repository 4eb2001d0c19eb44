/*
 * Checks whether a folder takes new data by writing zeros into an unnamed file there, or a named
 * one unlinked at once, then flushing and closing it, and returning the first errno met; it also
 * turns such an errno into German words for a message.
 */
#include "Schreibprobe.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
int oeffnen(const std::string& ordner)
{
    const int fd = ::open(ordner.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // Only errors that mean the file system has no nameless files fall through to the named file;
    // any other failure, such as EACCES, returns -1 with errno kept for the caller.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    // A file system without nameless files: a named one, removed at once.
    std::string name = ordner + "/.Pelkora.probe.XXXXXX";
    const int named = mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}
}

int Schreibprobe(const std::string& ordner, std::size_t bytes)
{
    const int fd = oeffnen(ordner);
    if (fd < 0) return errno;
    static const char nullen[4096] = {};
    int fehler = 0;
    // Zeros go out in chunks of at most 4096 bytes (10000 bytes: 4096, 4096, 1808); a write of 0
    // counts as ENOSPC, so the loop cannot spin.
    for (std::size_t done = 0; done < bytes && !fehler;) {
        const ssize_t n = ::write(fd, nullen, std::min(sizeof nullen, bytes - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fehler = errno;
        else if (n == 0) fehler = ENOSPC;
        else done += static_cast<std::size_t>(n);
    }
    if (!fehler && ::fsync(fd) != 0) fehler = errno;
    // The descriptor is always closed, but a close error is reported only when nothing failed
    // before, so the first failure wins.
    if (::close(fd) != 0 && !fehler) fehler = errno;
    return fehler;
}

const char* SchreibfehlerUrsache(int fehler)
{
    switch (fehler) {
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST: return "an ihrer Stelle steht ein Ordner";
    case EACCES:
    case EPERM: return "keine Schreibrechte im Arbeitsordner";
    case EROFS: return "der Datentr\u00e4ger ist schreibgesch\u00fctzt";
    case ENOSPC:
    case EDQUOT: return "der Datentr\u00e4ger ist voll";
    case EFBIG: return "die Datei w\u00e4re gr\u00f6\u00dfer, als das System erlaubt";
    case EBUSY: return "sie wird von einem anderen Programm benutzt";
    default: return "Fehler des Dateisystems";
    }
}
