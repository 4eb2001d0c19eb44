#pragma once
// Start of the test servers that are scripts (ftp_server.py, download_server.py): each prints its
// port as its first line once it listens.
#include <QProcess>
#include <QString>

// Starts the prepared process and reads that port, waiting generously (a busy machine may take
// seconds to start an interpreter). 0 when it did not come up; `fehler` then says why, with what
// the script printed.
int StarteSkriptServer(QProcess& p, QString& fehler);
