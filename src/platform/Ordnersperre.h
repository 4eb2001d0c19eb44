#pragma once
// One copy of the program per working folder: a lock (flock) on a file of the folder, held for the
// program's life. The system drops it when the process ends, also after a crash.
#include <string>

class Ordnersperre {
public:
    enum Ergebnis { Gesperrt, BereitsGesperrt, NichtMoeglich };
    Ordnersperre() = default;
    ~Ordnersperre() { Freigeben(); }
    Ordnersperre(const Ordnersperre&) = delete;
    Ordnersperre& operator=(const Ordnersperre&) = delete;

    // NichtMoeglich: the file cannot be opened (read-only folder, a symbolic link in its place) or
    // not locked (a file system without locks); Fehler() then tells why.
    Ergebnis Sperren(const std::string& dateipfad);
    void Freigeben();
    // The errno of the last Sperren that did not lock; 0 after a lock.
    int Fehler() const { return m_fehler; }

private:
    int m_fd = -1;
    int m_fehler = 0;
};
