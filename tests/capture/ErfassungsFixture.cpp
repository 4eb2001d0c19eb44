/*
 * Test fixture for the results-capture dialogs. The constructor replaces help, waits and beeps
 * with test hooks, sets ComNr to the port of the fixture's maschine, and creates the four capture
 * dialogs; the destructor deletes them in reverse order. Helpers insert disciplines and shots into
 * VereinDb, send keys and clicks to the focused widget, and pump events until the status line
 * shows ready or boxen reports enough shown boxes. Others read the ring edits' texts and colours.
 * RikaSatz and SamSatz build machine records in two field layouts.
 */
#include "ErfassungsFixture.h"

#include "app/Konfig.h"
#include "capture/ErgNameDlg.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "capture/PelkRingEditDlg.h"
#include "platform/Help.h"
#include "platform/Services.h"
#include "platform/Wartezeit.h"
#include "support/Eingabe.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {
// The head (28 characters, the shot count) and one line per shot, each field blank-filled to its width.
std::string Satz(const std::vector<std::array<std::string, 4>>& bloecke, std::string zaehler, std::size_t zaehlerBreite,
                 const std::array<std::size_t, 4>& breiten)
{
    // resize both pads with blanks and cuts, so each field is exactly n characters.
    auto breite = [](std::string s, std::size_t n) {
        s.resize(n, ' ');
        return s;
    };
    // An empty counter means the real number of blocks; a non-empty one lets a test give a wrong
    // count.
    if (zaehler.empty()) zaehler = std::to_string(bloecke.size());
    // Example: RikaSatz with two blocks gives 28 'K', "2  " and CR, then two lines of
    // 3+1+5+1+6+1+6 = 23 characters, each followed by CR.
    std::string s = std::string(28, 'K') + breite(zaehler, zaehlerBreite) + "\r";
    for (const auto& b : bloecke) {
        // Fields are separated by one blank, with none before the first field.
        for (std::size_t i = 0; i < 4; ++i) s += (i ? " " : "") + breite(b[i], breiten[i]);
        s += "\r";
    }
    return s;
}
}

std::string RikaSatz(const std::vector<std::array<std::string, 4>>& bloecke, std::string zaehler)
{
    return Satz(bloecke, std::move(zaehler), 3, {3, 5, 6, 6});
}

std::string SamSatz(const std::vector<std::array<std::string, 4>>& bloecke, std::string zaehler)
{
    return Satz(bloecke, std::move(zaehler), 2, {4, 6, 5, 5});
}

ErfassungsTest::ErfassungsTest()
{
    // Help calls do nothing, waits return at once, and each beep is counted in beeps.
    SetHelpHandler([](QWidget*, const QString&) {});
    services::setWait([](std::chrono::milliseconds) {});
    services::setBeep([this] { ++beeps; });
    // The machine type and port are set before the dialogs are created.
    Konfigdaten.MaschTyp = 0;
    Konfigdaten.ComNr = maschine.PortName().str();
    ErgRingeDlg = new TErgRingeDlg;
    // The machine's own waits (shortened ones make the sender repeat commands on a busy test
    // machine); only the probe's wait for the model line is longer.
    TRm3WinTimings t;
    t.AckWait = std::chrono::seconds(1);  // a frame sent again would meet the machine's next line
    t.ReplyWait = std::chrono::seconds(1);
    ErgRingeDlg->Rm3WinCom1.SetTimings(t);
    ErgScheibeDlg = new TErgScheibeDlg;
    ErgNameDlg = new TErgNameDlg;
    PelkRingEditDlg = new TPelkRingEditDlg;
}

ErfassungsTest::~ErfassungsTest()
{
    delete PelkRingEditDlg;
    delete ErgNameDlg;
    delete ErgScheibeDlg;
    delete ErgRingeDlg;
    // The hooks are reset only after every dialog is gone.
    SetHelpHandler({});
    services::setWait({});
    services::setBeep({});
}

void ErfassungsTest::Disziplin(int nr, int anzSerien, int zehntel, int scheibentyp, int showName, int showScheibe, int schussbild)
{
    // Deleting first lets a second call with the same nr replace the discipline. Schproscheibe 1
    // and Teilergrenze 50 are fixed.
    VereinDb.Exec("DELETE FROM Disznamen WHERE Nr = ?;", {SqlInt(nr)});
    VereinDb.Exec("INSERT INTO Disznamen (Nr, Bezeichnung, AnzSerien, Schproscheibe, Teilergrenze, ShowNameFlag, "
                  "ShowScheibeFlag, Scheibentypindex, SchussbildFlag, Zehntelflag) VALUES (?, ?, ?, 1, 50, ?, ?, ?, ?, ?);",
                  {SqlInt(nr), SqlText(AnsiString::Format("Disziplin %d", nr)), SqlInt(anzSerien), SqlInt(showName),
                   SqlInt(showScheibe), SqlInt(scheibentyp), SqlInt(schussbild), SqlInt(zehntel)});
}

void ErfassungsTest::Schuss(int tindex, const char* streifen, int ergnr, int ringwert, int ringwert_z, int x, int y, int kflag)
{
    VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert, Ringwert_z, x, y, Kflag) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                  {SqlInt(tindex), SqlText(streifen), SqlInt(ergnr), SqlInt(ringwert), SqlInt(ringwert_z), SqlInt(x), SqlInt(y),
                   SqlInt(kflag)});
}

void ErfassungsTest::Ereignisse()
{
    // Three passes also handle events posted while earlier events were being handled.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

void ErfassungsTest::Zeigen()
{
    ErgRingeDlg->show();
    ErgRingeDlg->activateWindow();
    // The window is also made active explicitly, for systems where activateWindow alone does not
    // do it.
    QApplication::setActiveWindow(ErgRingeDlg);
    Ereignisse();
}

namespace {
// Falls back to the dialog when no widget has focus.
QWidget* Fokus() { return QApplication::focusWidget() ? QApplication::focusWidget() : ErgRingeDlg; }
}

void ErfassungsTest::Taste(int key, const QString& text) { ::Taste(Fokus(), key, Qt::NoModifier, text); }

void ErfassungsTest::Tippe(const QString& text)
{
    // Sends one character at a time, so each key goes to whichever field holds focus at that
    // moment.
    for (QChar c : text) Tippen(Fokus(), QString(c));
}

void ErfassungsTest::Klicke(int i)
{
    QLineEdit* feld = ErgRingeDlg->RingEdits[static_cast<std::size_t>(i)];
    // Clicks 4 pixels from the left edge, at half the field's height.
    Klick(feld, QPoint(4, feld->height() / 2));
}

void ErfassungsTest::Leeren()
{
    // End followed by five Backspaces clears up to five characters.
    Taste(Qt::Key_End);
    for (int i = 0; i < 5; ++i) Taste(Qt::Key_Backspace);
}

QString ErfassungsTest::Pruefen() { return QString::fromUtf8("Verbindung zur Maschine wird gepr\xc3\xbc" "ft ..."); }

namespace {
bool ZeigtBereit() { return ErgRingeDlg->StatusPanel0->text() == "Maschine bereit zur Scheibeneingabe !"; }
}

bool ErfassungsTest::BisBereit() { return ProcessEventsUntil(ZeigtBereit); }

bool ErfassungsTest::BisKasten(std::size_t n, bool& bereitGesehen) const
{
    bereitGesehen = false;
    return ProcessEventsUntil([&] {
        // Remembers whether the ready text appeared at any point, since it may be replaced before
        // the box count is reached.
        bereitGesehen = bereitGesehen || ZeigtBereit();
        return boxen.Shown().size() >= n;
    });
}

int ErfassungsTest::FokusFeld() const
{
    // Searches the 100 ring edits and returns -1 if focus is elsewhere.
    for (int i = 0; i < 100; ++i)
        if (ErgRingeDlg->RingEdits[static_cast<std::size_t>(i)] == QApplication::focusWidget()) return i;
    return -1;
}

bool ErfassungsTest::Grau(int i) const { return ErgRingeDlg->FeldFarbe(i) == TErgRingeDlg::AktFarbe(); }

int ErfassungsTest::GrauesFeld() const
{
    int g = -1;
    for (int i = 0; i < 100; ++i)
        if (ErgRingeDlg->FeldFarbe(i) != TErgRingeDlg::InfoFarbe()) g = g == -1 ? i : -2;
    return g;
}

QString ErfassungsTest::Feld(int i) const { return ErgRingeDlg->RingEdits[static_cast<std::size_t>(i)]->text(); }
