// The RIKA SAG 1 and SAM 4000 components over pseudo-terminals: the CPU an open port costs
// with a silent machine and with an idle machine answering every poll (the simulated machine
// runs in this process; its thread is left out of the figure), and the time from a
// record's last byte to its rows committed in Pelk32.db by the results-entry window (offscreen).
// The SAM's deliberate pause before its acknowledgement is left out.
//   bench_pollmachines [idle seconds=10] [records=30]
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgNameDlg.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "capture/PelkRingEditDlg.h"
#include "data/Database.h"
#include "data/Pflege.h"
#include "platform/Wartezeit.h"
#include "support/PollSimulator.h"
#include "BenchLine.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>

namespace {
using bench::Clock;
using bench::Percentile;

// CPU time of the whole process, all threads summed, in seconds; the caller subtracts the
// simulated machine's thread.
double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Context switches of this process's threads but the simulated machine's: the program's
// wake-ups.
long long ProgramWakeups(const MachineSimulator& machine)
{
    // Every line containing ctxt_switches: is added, so both the voluntary and the nonvoluntary
    // counts of each counted thread are summed.
    long long n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        // Each task directory is named by its thread id; the one equal to the simulator's reader
        // thread is skipped.
        if (task.path().filename() == std::to_string(machine.ReaderThreadId())) continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos) n += std::atoll(line.substr(line.find(':') + 1).c_str());
    }
    return n;
}

struct IdleFigures {
    double share;         // % of one core the program used
    // The program's context switches divided by the polls counted in the same period; 0 when no
    // poll happened.
    double wakeupsPerPoll;
};

// Runs the event loop for the time given: the program's share of one core meanwhile (the
// process without the simulated machine's thread) and its wake-ups for each poll.
IdleFigures Measure(int seconds, const PollSimulator& sim)
{
    QEventLoop loop;
    QTimer t;
    t.setSingleShot(true);
    // A precise timer, so the loop runs the full time asked for and not an approximation of it.
    t.setTimerType(Qt::PreciseTimer);
    QObject::connect(&t, &QTimer::timeout, &loop, &QEventLoop::quit);
    const double cpu0 = CpuSeconds(), sim0 = sim.Line.ReaderCpuSeconds();
    const long long wake0 = ProgramWakeups(sim.Line);
    const int polls0 = sim.Polls();
    const auto wall0 = Clock::now();
    t.start(seconds * 1000);
    loop.exec();
    // Process CPU minus the reader thread's CPU over the same span. For example, 0.06 s of process
    // and 0.02 s of reader over 10 s give 0.04 s, which is 0.4 % of one core.
    const double program = (CpuSeconds() - cpu0) - (sim.Line.ReaderCpuSeconds() - sim0);
    const int polls = sim.Polls() - polls0;
    return {100 * program / std::chrono::duration<double>(Clock::now() - wall0).count(),
            polls > 0 ? double(ProgramWakeups(sim.Line) - wake0) / polls : 0};
}

// Measures the component type Com twice, first with a silent machine, then with one answering
// every poll. Each round has its own simulator and component, and the port is closed before the
// figures are printed.
template <class Com> void Idle(const char* name, PollSimulator::Protocol p, int seconds)
{
    for (bool answering : {false, true}) {
        PollSimulator sim{p};
        sim.SetAnswering(answering);
        Com com;
        com.SetPort(sim.PortName());
        com.SetConnected(true);
        const IdleFigures f = Measure(seconds, sim);
        com.SetConnected(false);
        if (answering)
            std::printf("%s, port open, idle machine answering every poll, %d s: %.3f %% of one core (goal: below 0.5 %%), "
                        "%d polls, %.2f wake-ups of the program per poll\n",
                        name, seconds, f.share, sim.Polls(), f.wakeupsPerPoll);
        else
            std::printf("%s, port open, silent machine, %d s: %.3f %% of one core (goal: below 1 %%), %d polls\n", name, seconds,
                        f.share, sim.Polls());
    }
}

int CountShots(sqlite3* db, const char* lane)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Schuss WHERE Tindex = 1 AND Streifennr = ?;", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, lane, -1, SQLITE_TRANSIENT);
    // Gives -1 when the query yields no row; that never equals an expected count.
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

// One shot as fixed-width text ending in CR, in SAM or RIKA layout; for i = 3 the RIKA form is
// "073 103.0      3      3\r". Both layouts take 24 characters at the values used here, which fits
// the 32-byte buffer.
std::string Block(int i, bool sam)
{
    char b[32];
    if (sam) std::snprintf(b, sizeof b, "%2d.%d %6.1f %5d %5d\r", 7 + i % 4, i % 10, 100.0 + i, i % 300, i % 200);
    else std::snprintf(b, sizeof b, "%03d %5.1f %6d %6d\r", 70 + i % 40, 100.0 + i, i % 300, i % 200);
    return b;
}

// Records of two shots into one lane; returns the times from each record's last byte to the
// end of its handling, in milliseconds.
std::vector<double> Records(int typ, const char* lane, int laneIndex, int records, bool& ok)
{
    // typ 2 selects SAM and any other value RIKA; main passes 1 and 2.
    const bool sam = typ == 2;
    PollSimulator sim{sam ? PollSimulator::Sam() : PollSimulator::Rika()};
    Konfigdaten.MaschTyp = static_cast<int8_t>(typ);
    Konfigdaten.ComNr = sim.PortName().str();
    Intdat.AktMannschaftIndex = 0;
    Intdat.AktStreifenIndex = laneIndex;
    TErgRingeDlg& dlg = *ErgRingeDlg;
    TPollTimings t = sam ? dlg.SamCom1.Timings() : dlg.RikaCom1.Timings();
    // The timings are copied from the matching component, with AckPause set to 0 before they are
    // put back.
    t.AckPause = std::chrono::milliseconds(0);
    dlg.SamCom1.SetTimings(t);
    if (!sam) dlg.RikaCom1.SetTimings(t);

    QEventLoop loop;
    Clock::time_point handled;
    int handledRecords = 0;
    // Only Daten records are handled. Each goes to the matching component's data handler on the
    // window, is stamped with the time and ends the event loop run.
    dlg.MaschinenWarteschlange.SetHandler([&](const MaschinenDatensatz& d) {
        if (d.art != MaschinenDatensatz::Daten) return;
        if (sam) dlg.SamCom1Data(&dlg.SamCom1, d.text);
        else dlg.RikaCom1Data(&dlg.RikaCom1, d.text);
        handled = Clock::now();
        ++handledRecords;
        loop.quit();
    });
    dlg.show();
    QApplication::processEvents();

    sqlite3* reader = nullptr;
    sqlite3_open_v2(Intdat.VereinDbPfad.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
    std::vector<double> ms;
    for (int r = 0; r < records; ++r) {
        // The body is 28 'K' bytes, then the count field (RIKA's has one more leading space), then
        // two shots numbered 2r and 2r + 1, so shot values differ across records.
        std::string body = std::string(28, 'K') + (sam ? " 2;" : "  2;") + Block(2 * r, sam) + Block(2 * r + 1, sam);
        const int before = handledRecords;
        // Cleared before each record, so the log holds only this exchange and its last machine
        // entry is this record's last byte.
        sim.Line.ClearRecords();
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(3000);
        sim.QueueRecord(body);
        loop.exec();
        // Shots in the lane accumulate, so after record r there must be 2 * (r + 1) rows, for
        // example 6 after the third record. A miss clears ok and records no time for that record.
        if (handledRecords == before || CountShots(reader, lane) != 2 * (r + 1)) {
            ok = false;
            continue;
        }
        Clock::time_point last{};
        // Entries not written by the program are the machine's; the last of them is the record's
        // last byte.
        for (const auto& rec : sim.Line.Records())
            if (!rec.fromProgram) last = rec.time;
        ms.push_back(std::chrono::duration<double, std::milli>(handled - last).count());
    }
    sqlite3_close(reader);
    dlg.hide();
    return ms;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    // 40 records of two shots are 80 shots, as many as eight series of ten.
    const int records = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 40) : 30;

    // The idle figures come first and need no database or window.
    Idle<TRikaCom>("RIKA SAG 1", PollSimulator::Rika(), idleSeconds);
    Idle<TSamCom>("SAM 4000", PollSimulator::Sam(), idleSeconds);

    QTemporaryDir dir;
    std::filesystem::current_path(dir.path().toStdString());
    InitIntdat();
    SetDefaultKonfiguration();
    VereinDb.Open(Intdat.VereinDbPfad);
    PrepareVereinDb();
    // Discipline 0 is replaced with one of 8 series, followed by one match and two lanes, "10" and
    // "11", each with its own Ergebnisse row.
    VereinDb.Exec("DELETE FROM Disznamen WHERE Nr = 0;");
    VereinDb.Exec("INSERT INTO Disznamen (Nr, Bezeichnung, AnzSerien, Schproscheibe, Teilergrenze, ShowNameFlag, ShowScheibeFlag, "
                  "Scheibentypindex, SchussbildFlag, Zehntelflag) VALUES (0, 'Luftpistole', 8, 1, 50, 0, 1, 3, 0, 1);");
    VereinDb.Exec("INSERT INTO Mannschaft (Tindex, Diszindex, Mklname, Mklindex, Dgindex, Dgnr, Dgtermin, Paarindex, Sortflag, "
                  "Mschstaerke, Vrnrheim, Rmschnrheim, Vrnrgast, Rmschnrgast, Mschnameheim, Mschnamegast) "
                  "VALUES (1, 0, 'Klasse', -1, 0, 1, '01.10.2026', 0, 0, 4, 0, 1, 0, 1, 'Heim', 'Gast');");
    for (int l = 0; l < 2; ++l)
        VereinDb.Exec("INSERT INTO Ergebnisse (Tindex, Heimflag, Passnr, Sname, Streifennr, Ergsumme, Ergsumme_z, Sbtyp, Ergnr) "
                      "VALUES (1, 1, ?, 'Schuetze', ?, 0, 0, 0, ?);",
                      {SqlInt(100 + l), SqlText(AnsiString::Format("%d", 10 + l)), SqlInt(l)});
    // The wait service becomes a no-op, so deliberate pauses cost no time.
    services::setWait([](std::chrono::milliseconds) {});
    ErgScheibeDlg = new TErgScheibeDlg;
    ErgNameDlg = new TErgNameDlg;
    PelkRingEditDlg = new TPelkRingEditDlg;
    ErgRingeDlg = new TErgRingeDlg;

    bool ok = true;
    // The lane list is in descending order: "11" first.
    const auto rika = Records(1, "11", 0, records, ok);
    // Each machine gets its own lane, so each lane's shot count starts at zero for the cumulative
    // check in Records. Both runs share ok.
    const auto sam = Records(2, "10", 1, records, ok);
    delete ErgRingeDlg;
    delete PelkRingEditDlg;
    delete ErgNameDlg;
    delete ErgScheibeDlg;
    VereinDb.Close();
    std::filesystem::current_path("/");
    // Each machine's times are summarised on their own; an empty list means none of its records
    // arrived in time.
    for (const auto& [name, ms] : {std::pair{"RIKA SAG 1", rika}, std::pair{"SAM 4000", sam}}) {
        if (ms.empty()) {
            std::printf("%s: no record arrived\n", name);
            continue;
        }
        std::printf("%s: last byte of a 2-shot record -> its rows committed and fields set, over %zu records: median %.3f ms, "
                    "99th percentile %.3f ms\n",
                    name, ms.size(), Percentile(ms, 0.5), Percentile(ms, 0.99));
    }
    if (!ok) std::printf("some records were lost or not stored\n");
    // Exits with 1 when any record of either machine was lost or not stored.
    return ok ? 0 : 1;
}
