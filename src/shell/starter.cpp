// What the user starts. The program's libraries take a while to load, and a SIGTERM or SIGINT in
// that time would end it before its handler is in place: this starter, which loads none, holds both
// back and runs the program beside it, which serves them as soon as it can.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int, char** argv)
{
    sigset_t beide;
    sigemptyset(&beide);
    sigaddset(&beide, SIGTERM);
    sigaddset(&beide, SIGINT);
    sigprocmask(SIG_BLOCK, &beide, nullptr);

    static const char programm[] = "pelkora-programm";
    char pfad[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", pfad, sizeof pfad);
    char* schnitt = n > 0 && n < ssize_t(sizeof pfad) ? static_cast<char*>(memrchr(pfad, '/', std::size_t(n))) : nullptr;
    if (!schnitt || std::size_t(schnitt + 1 - pfad) + sizeof programm > sizeof pfad) {
        std::fputs("pelkora: der Ordner des Programms ist nicht zu finden\n", stderr);
        return 127;
    }
    std::memcpy(schnitt + 1, programm, sizeof programm);
    execv(pfad, argv);
    std::fprintf(stderr, "pelkora: %s l\xc3\xa4sst sich nicht starten: %s\n", pfad, std::strerror(errno));
    return 127;
}
