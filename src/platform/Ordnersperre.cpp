/*
 * Holds an exclusive, non-blocking flock on a file that it opens or creates, until Freigeben or
 * destruction.
 */
#include "Ordnersperre.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Ordnersperre::Ergebnis Ordnersperre::Sperren(const std::string& dateipfad)
{
    Freigeben();
    m_fehler = 0;
    // O_NOFOLLOW refuses a symbolic link in the file's place; mode 0600 applies only to a newly
    // created file.
    const int fd = ::open(dateipfad.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_fehler = errno;
        return NichtMoeglich;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        m_fehler = errno;
        ::close(fd);
        // EWOULDBLOCK means another process holds the lock.
        return m_fehler == EWOULDBLOCK ? BereitsGesperrt : NichtMoeglich;
    }
    m_fd = fd;
    return Gesperrt;
}

void Ordnersperre::Freigeben()
{
    if (m_fd < 0) return;
    ::close(m_fd);  // closing the only descriptor drops the lock
    m_fd = -1;
}
