/*
 * Starts Xvfb in a forked child that picks its own display number and reports it through a pipe,
 * with the server's output going to a temporary log used only in failure messages. The constructor
 * waits up to 60 s for that number and only then sets DISPLAY. The destructor signals and reaps
 * the child, removes the log and restores the former DISPLAY.
 */
#include "PrivaterXServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Empty when the file cannot be read.
std::string Ausgabe(const std::string& pfad)
{
    std::ifstream f(pfad);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
}

PrivaterXServer::PrivaterXServer()
{
    if (const char* d = std::getenv("DISPLAY")) {
        m_hatteDisplay = true;
        m_altesDisplay = d;
    }
    char log[] = "/tmp/pelk-xvfb-XXXXXX";
    const int logFd = ::mkstemp(log);
    if (logFd < 0) {
        m_fehler = std::string("no file for the X server's output: ") + std::strerror(errno);
        return;
    }
    m_log = log;
    // The server writes its display number into the pipe once it takes connections.
    int rohr[2];
    if (::pipe2(rohr, O_CLOEXEC) != 0) {
        ::close(logFd);
        m_fehler = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    // The server is told the pipe's own number: moving it to a fixed one could land on the log
    // file's descriptor.
    if (rohr[1] <= 2) {
        // Descriptors 0 to 2 are the ones the child redirects, so a write end there moves to the
        // lowest free number from 3 up.
        const int hoch = ::fcntl(rohr[1], F_DUPFD_CLOEXEC, 3);
        ::close(rohr[1]);
        rohr[1] = hoch;
    }
    const std::string anzeigeFd = std::to_string(rohr[1]);
    const pid_t eltern = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // The server ends with the test program, also when that one crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have ended between fork and prctl, when no signal would come any more;
        // this check covers that gap.
        if (::getppid() != eltern) ::_exit(1);
        ::fcntl(rohr[1], F_SETFD, 0);   // the one descriptor the server keeps
        ::dup2(logFd, 1);
        ::dup2(logFd, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", anzeigeFd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(rohr[1]);
    ::close(logFd);
    if (m_pid < 0) {
        ::close(rohr[0]);
        m_fehler = std::string("could not start Xvfb: ") + std::strerror(errno);
        return;
    }
    // The parent's write end is already closed, so the read end reports end of file once the
    // server dies.
    std::string zahl;
    const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (zahl.find('\n') == std::string::npos) {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(bis - std::chrono::steady_clock::now()).count();
        pollfd p{rohr[0], POLLIN, 0};
        if (rest <= 0 || ::poll(&p, 1, static_cast<int>(rest)) == 0) {
            m_fehler = "Xvfb named no display within 60 s:\n" + Ausgabe(m_log);
            break;
        }
        char b[16];
        const ssize_t n = ::read(rohr[0], b, sizeof b);
        // An interrupted read is retried; end of file or another error means the server is gone.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_fehler = "Xvfb ended before it took connections:\n" + Ausgabe(m_log);
            break;
        }
        zahl.append(b, static_cast<std::size_t>(n));
    }
    ::close(rohr[0]);
    if (!m_fehler.empty()) return;
    // The number ends with a newline; "3" and a newline give ":3".
    m_display = ":" + zahl.substr(0, zahl.find('\n'));
    ::setenv("DISPLAY", m_display.c_str(), 1);
}

PrivaterXServer::~PrivaterXServer()
{
    // The child is signalled even when startup failed, so a server that never named its display
    // does not outlive the object.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!m_log.empty()) ::unlink(m_log.c_str());
    if (m_hatteDisplay) ::setenv("DISPLAY", m_altesDisplay.c_str(), 1);
    else ::unsetenv("DISPLAY");
}
