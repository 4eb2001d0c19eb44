/*
 * Helpers shared by the UI tests. RecordedHelp swaps in a help handler that stores each (widget,
 * topic) request and puts the old handler back when destroyed. ModalCloser closes the next modal
 * dialog from a zero-interval timer. The free functions write fixed test rows into the leader and
 * club databases, or count club rows.
 */
#include "mainwin_helpers.h"

#include "data/Database.h"

#include <QApplication>
#include <QDialog>

RecordedHelp::RecordedHelp()
{
    m_previous = SetHelpHandler([this](QWidget* over, const QString& topic) { calls.emplace_back(over, topic); });
}

RecordedHelp::~RecordedHelp() { SetHelpHandler(m_previous); }

ModalCloser::ModalCloser(std::function<void(QDialog*)> vorher, bool annehmen)
{
    // A zero interval fires whenever the event loop is idle, and so also inside a modal dialog's
    // own loop. Ticks that find no modal dialog return and leave the timer running.
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this, vorher, annehmen] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        // Stopping first means each closer handles one dialog only, even if vorher or the close
        // opens another.
        m_timer.stop();
        m_geschlossen = d;
        if (vorher) vorher(d);
        if (annehmen) d->accept();
        else d->reject();
    });
    m_timer.start();
}

ModalCloser::~ModalCloser() { m_timer.stop(); }

void AddLeaderDiscipline(int nr, const char* name)
{
    WklDb.Exec("INSERT INTO Disznamen (Nr, Bezeichnung, Saisonname, WklNr) VALUES (?, ?, '2026/2027', 1)",
               {SqlInt(nr), SqlText(name)});
}

void InsertTestSchussUndTeiler(int tindex, const char* streifen)
{
    VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert, Ringwert_z, x, y, Kflag) VALUES (?, ?, 0, 9, 95, 1, 2, 0)",
                  {SqlInt(tindex), SqlText(streifen)});
    VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (?, ?, 0, 120, 1)",
                  {SqlInt(tindex), SqlText(streifen)});
}

int CountVerein(const char* table, const char* where)
{
    // An empty where adds no WHERE clause. For example, CountVerein("Disznamen", "Nr = 2") runs
    // SELECT COUNT(*) FROM Disznamen WHERE Nr = 2, and Int(0, 0) reads the single count.
    return VereinDb.Query(AnsiString("SELECT COUNT(*) FROM ") + table + (*where ? AnsiString(" WHERE ") + where : AnsiString()))
        .Int(0, 0);
}
