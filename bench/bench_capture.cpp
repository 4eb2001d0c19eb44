// The whole road of a DISAG shot: from the CR of a shot line on a pseudo-terminal to the shot's row
// committed in Pelk32.db and its ring field filled in the results-entry window (offscreen).
// The window's deliberate pauses after opening the port are left out. In the same run the floor of
// that road: a shot row and a Teiler row inserted and committed in one transaction on the same
// database with the same settings.
//   bench_capture [shots=300]
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgNameDlg.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "capture/PelkRingEditDlg.h"
#include "data/Database.h"
#include "data/Pflege.h"
#include "platform/Wartezeit.h"
#include "BenchLine.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace {
using bench::Clock;
using bench::Percentile;


// Seen from a second connection: the row is committed.
bool Committed(sqlite3* db, const std::string& lane, int ergnr)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Schuss WHERE Tindex = 1 AND Streifennr = ? AND Ergnr = ?;", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, lane.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, ergnr);
    const bool found = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    return found;
}

// The floor: nothing but the two inserts and their commit, as the capture writes them. Taken after
// each shot of the road, so that both see the same load of the machine.
class Floor {
public:
    explicit Floor(sqlite3* db) : m_db(db)
    {
        sqlite3_prepare_v2(db, "INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert, Ringwert_z, x, y, Kflag) "
                               "VALUES (2, '1', ?, 9, 97, '1.5', '-2.5', 1);", -1, &m_schuss, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (2, '1', ?, 123, 1);",
                           -1, &m_teiler, nullptr);
    }
    ~Floor()
    {
        sqlite3_finalize(m_schuss);
        sqlite3_finalize(m_teiler);
    }
    void Insert()
    {
        const auto t0 = Clock::now();
        sqlite3_exec(m_db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
        for (sqlite3_stmt* st : {m_schuss, m_teiler}) {
            sqlite3_bind_int(st, 1, m_n);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(m_db, "END TRANSACTION;", nullptr, nullptr, nullptr);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ++m_n;
    }
    std::vector<double> ms;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_schuss = nullptr;
    sqlite3_stmt* m_teiler = nullptr;
    int m_n = 0;
};
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int shots = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;

    QTemporaryDir dir;
    std::filesystem::current_path(dir.path().toStdString());
    InitIntdat();
    SetDefaultKonfiguration();
    VereinDb.Open(Intdat.VereinDbPfad);
    PrepareVereinDb();

    // One match with lanes of six series; the shots go lane after lane.
    constexpr int kSerien = 6, kProStreifen = kSerien * 10;
    const int lanes = (shots + kProStreifen - 1) / kProStreifen;
    VereinDb.Exec("DELETE FROM Disznamen WHERE Nr = 0;");
    VereinDb.Exec("INSERT INTO Disznamen (Nr, Bezeichnung, AnzSerien, Schproscheibe, Teilergrenze, ShowNameFlag, ShowScheibeFlag, "
                  "Scheibentypindex, SchussbildFlag, Zehntelflag) VALUES (0, 'Luftgewehr', ?, 1, 50, 0, 1, 0, 0, 1);",
                  {SqlInt(kSerien)});
    VereinDb.Exec("INSERT INTO Mannschaft (Tindex, Diszindex, Mklname, Mklindex, Dgindex, Dgnr, Dgtermin, Paarindex, Sortflag, "
                  "Mschstaerke, Vrnrheim, Rmschnrheim, Vrnrgast, Rmschnrgast, Mschnameheim, Mschnamegast) "
                  "VALUES (1, 0, 'Klasse', -1, 0, 1, '01.10.2026', 0, 0, 4, 0, 1, 0, 1, 'Heim', 'Gast');");
    for (int l = 0; l < lanes; ++l)
        VereinDb.Exec("INSERT INTO Ergebnisse (Tindex, Heimflag, Passnr, Sname, Streifennr, Ergsumme, Ergsumme_z, Sbtyp, Ergnr) "
                      "VALUES (1, 1, ?, 'Schuetze', ?, 0, 0, 0, ?);",
                      {SqlInt(100 + l), SqlText(AnsiString::Format("%d", 10 + l)), SqlInt(l)});

    DisagSimulator sim;
    Konfigdaten.MaschTyp = 0;
    Konfigdaten.ComNr = sim.PortName().str();
    services::setWait([](std::chrono::milliseconds) {});
    ErgScheibeDlg = new TErgScheibeDlg;
    ErgNameDlg = new TErgNameDlg;
    PelkRingEditDlg = new TPelkRingEditDlg;
    ErgRingeDlg = new TErgRingeDlg;
    TErgRingeDlg& dlg = *ErgRingeDlg;
    Intdat.AktMannschaftIndex = 0;
    Intdat.AktStreifenIndex = 0;

    QEventLoop loop;
    Clock::time_point handled;
    int records = 0;
    // The window's own handling of a data record, timed at its end.
    dlg.MaschinenWarteschlange.SetHandler([&](const MaschinenDatensatz& d) {
        if (d.art != MaschinenDatensatz::Daten) return;
        dlg.Rm3WinCom1Data(&dlg.Rm3WinCom1, d.text);
        handled = Clock::now();
        ++records;
        loop.quit();
    });
    dlg.show();
    QApplication::processEvents();
    auto settle = [&] {
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (sim.Commands().empty() && Clock::now() < until) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    settle();

    sqlite3* reader = nullptr;
    sqlite3_open_v2(Intdat.VereinDbPfad.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);

    std::vector<double> ms;
    Floor floor(VereinDb.Handle());
    int lost = 0, wrong = 0;
    for (int i = 0; i < shots; ++i) {
        const int feld = i % kProStreifen;
        if (i > 0 && feld == 0) {
            // Next lane (list in descending order); the port is closed and opened again, untimed.
            sim.ClearCounts();
            dlg.ComboBoxStreifennr->setCurrentIndex(dlg.ComboBoxStreifennr->currentIndex() + 1);
            dlg.ComboBoxStreifennrChange(dlg.ComboBoxStreifennr->currentIndex());
            settle();
        }
        const std::string lane = dlg.Streifennr.str();
        const int before = records;
        const auto sent = bench::SendLineTimed(sim, loop,
                                               "SCH=" + std::to_string(feld % 10 + 1) + ";" + std::to_string(7 + i % 4) + "." +
                                                   std::to_string(i % 10) + ";" + std::to_string(100 + i) + ".0;" +
                                                   std::to_string(i * 37 % 360) + ".0;0");
        if (records == before) {
            ++lost;
            continue;
        }
        if (!Committed(reader, lane, feld) || dlg.RingEdits[static_cast<std::size_t>(feld)]->text().isEmpty()) ++wrong;
        ms.push_back(std::chrono::duration<double, std::milli>(handled - sent).count());
        floor.Insert();
    }
    sqlite3_close(reader);
    dlg.hide();
    delete ErgRingeDlg;
    delete PelkRingEditDlg;
    delete ErgNameDlg;
    delete ErgScheibeDlg;
    VereinDb.Close();
    std::filesystem::current_path("/");

    if (ms.empty()) {
        std::printf("no shot arrived\n");
        return 1;
    }
    std::printf("CR of a shot line -> row committed in Pelk32.db and field set, over %zu shots: median %.3f ms, "
                "99th percentile %.3f ms (goal: below 20 ms)%s%s\n",
                ms.size(), Percentile(ms, 0.5), Percentile(ms, 0.99), lost ? ", some lost" : "", wrong ? ", some not stored" : "");
    const double road = Percentile(ms, 0.5), boden = Percentile(floor.ms, 0.5);
    std::printf("floor: shot row and Teiler row committed in one transaction, over %zu inserts: median %.3f ms, "
                "99th percentile %.3f ms\n",
                floor.ms.size(), boden, Percentile(floor.ms, 0.99));
    std::printf("road / floor (medians): %.2f x (goal: within 2x)\n", road / boden);
    return lost || wrong ? 1 : 0;
}
