#pragma once
// A private CUPS scheduler for one test: its own configuration, spool, state, logs and socket in a
// temporary folder; nothing of the system's printing set-up is read or changed. Its queues print
// to a test device that keeps each document (one file per copy) in a folder of the fixture.
// While it runs, CUPS_SERVER points this process (libcups and the toolkit) at its socket.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class PrivaterCupsd {
public:
    PrivaterCupsd();
    ~PrivaterCupsd();
    PrivaterCupsd(const PrivaterCupsd&) = delete;
    PrivaterCupsd& operator=(const PrivaterCupsd&) = delete;

    bool Laeuft() const { return m_laeuft; }
    // What went wrong in the last step that failed: the command, its output and the scheduler's
    // error log, for the test's failure message.
    const QString& Fehler() const { return m_fehler; }
    // Adds an enabled queue of that name on the test device.
    bool DruckerAnlegen(const QString& name);
    // The documents that arrived, waiting (bounded) until there are at least `anzahl`.
    QStringList WarteAufDokumente(int anzahl, int msFrist = 60000) const;

private:
    bool lauf(const QString& programm, const QStringList& args);
    bool scheitert(const QString& was, const QString& ausgabe);
    QString pfad(const QString& name) const { return m_dir.path() + "/" + name; }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_fehler;
    bool m_laeuft = false;
    QByteArray m_alterServer;
    bool m_hatteServer = false;
};
