// The user types into the ring grid while a machine sends, over pseudo-terminals with the
// simulated machines: a shot arriving between two key presses.
#include "ErfassungsFixture.h"

#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "platform/ModalDialog.h"
#include "support/PollSimulator.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

using namespace std::chrono_literals;

namespace {
// Ringwert of shot ergnr of lane 12 of match 5.
std::optional<int> Ringwert(int ergnr)
{
    const SqlTable r = VereinDb.Query("SELECT Ringwert FROM Schuss WHERE Tindex = 5 AND Streifennr = '12' AND Ergnr = ?;",
                                      {SqlInt(ergnr)});
    if (r.Empty()) return std::nullopt;
    return int(r.Int(0, 0));
}

int Ergsumme()
{
    return int(VereinDb.Query("SELECT Ergsumme FROM Ergebnisse WHERE Tindex = 5 AND Streifennr = '12';").Int(0, 0));
}
}

class TippenUndMaschine : public ErfassungsTest {
protected:
    PollSimulator rika{PollSimulator::Rika()};

    struct Maschine {
        const char* name;
        int typ;
        AnsiString port;
        std::function<bool()> bereit;            // port open, settings taken
        std::function<void(int nummer)> schuss;  // the machine sends shot nummer (from 1), 9 rings
    };
    std::vector<Maschine> Maschinen()
    {
        return {
            {"DISAG", 0, maschine.PortName(), [this] { return !maschine.Commands().empty(); },
             [this](int nummer) { ASSERT_TRUE(maschine.SendLine("SCH=" + std::to_string(nummer) + ";9.1;30.0;90.0;0")); }},
            {"RIKA", 1, rika.PortName(), [this] { return rika.Commands().size() >= 5; },
             [this](int nummer) { rika.QueueRecord(RikaSatz({{"091", "30.0", std::to_string(nummer), "1"}})); }},
        };
    }

    // Match 5, one series of whole rings, lane 12 without shots; shown with the machine.
    void Zeigen(const Maschine& m)
    {
        ErgRingeDlg->hide();
        VereinDb.Exec("DELETE FROM Schuss;");
        VereinDb.Exec("DELETE FROM Teiler;");
        VereinDb.Exec("UPDATE Ergebnisse SET Ergsumme = 0, Ergsumme_z = 0;");
        maschine.ClearCounts();
        Konfigdaten.MaschTyp = static_cast<int8_t>(m.typ);
        Konfigdaten.ComNr = m.port.str();
        ErfassungsTest::Zeigen();
        ASSERT_TRUE(ProcessEventsUntil(m.bereit));
    }

    void SetUp() override
    {
        Disziplin(0, 1, 0);
        InsertTestMannschaft(5, 0, "SV Heim I", "SV Gast II");
        InsertTestErgebnis(5, {1, 1001, "Meier, Anna", "12", 0});
        Intdat.AktMannschaftIndex = 0;
        Intdat.AktStreifenIndex = 0;
    }
};

TEST_F(TippenUndMaschine, AShotBetweenTwoKeyPressesGoesToItsOwnFieldAndTheTypedValueStaysWhole)
{
    for (const Maschine& m : Maschinen()) {
        for (const bool wegUndZurueck : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (wegUndZurueck ? ", another window active while the shot arrives" : ""));
            Zeigen(m);
            m.schuss(1);
            ASSERT_TRUE(ProcessEventsUntil([] { return Ringwert(0).has_value(); }));
            // The user clicks field 2 and types the "1" of a 10; shot 2 arrives before the "0".
            Klicke(1);
            Tippe("1");
            if (wegUndZurueck) {
                QApplication::setActiveWindow(ErgScheibeDlg);
                Ereignisse();
            }
            m.schuss(2);
            ASSERT_TRUE(ProcessEventsUntil([] { return Ringwert(2).has_value(); }));
            EXPECT_EQ(Feld(2), "9");
            if (wegUndZurueck) {
                QApplication::setActiveWindow(ErgRingeDlg);
                Ereignisse();
            }
            EXPECT_EQ(FokusFeld(), 1);
            EXPECT_FALSE(Ringwert(1).has_value()) << "stored before the user left the field";
            Tippe("0");
            EXPECT_EQ(Feld(1), "10");
            Enter();
            EXPECT_EQ(Ringwert(1), 10);
            EXPECT_EQ(Ringwert(2), 9);
            EXPECT_EQ(FokusFeld(), 2);
            EXPECT_EQ(Ergsumme(), 28);
            EXPECT_EQ(ErgRingeDlg->GesamtEdit->text().trimmed(), "28");
            // The next shot goes on after the machine's.
            m.schuss(3);
            ASSERT_TRUE(ProcessEventsUntil([] { return Ringwert(3).has_value(); }));
            EXPECT_TRUE(boxen.Shown().empty());
        }
    }
}

TEST_F(TippenUndMaschine, ADisagCorrectionWhileAValueIsTypedLeavesTheFocusWithTheUser)
{
    Zeigen(Maschinen()[0]);
    ASSERT_TRUE(maschine.SendLine("SCH=1;9.4;30.0;90.0;G"));
    ASSERT_TRUE(ProcessEventsUntil([] { return Ringwert(0).has_value(); }));
    Klicke(1);
    Tippe("1");
    // Shot 2 is one the machine asks to confirm; the user confirms it.
    ASSERT_TRUE(maschine.SendLine("SCH=2;9.1;30.0;90.0;0"));
    ASSERT_TRUE(ProcessEventsUntil([] { return Ringwert(2).has_value(); }));
    int gefragt = 0;
    SetModalDialogHandler([&](QDialog&) {
        ++gefragt;
        return int(QDialog::Accepted);
    });
    const std::size_t vorher = maschine.Commands().size();
    ASSERT_TRUE(maschine.SendLine("WSC=-1"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return maschine.Commands().size() >= vorher + 3; }));
    SetModalDialogHandler({});
    EXPECT_EQ(gefragt, 1);
    EXPECT_EQ(FokusFeld(), 1);
    EXPECT_FALSE(Ringwert(1).has_value());
    Tippe("0");
    Enter();
    EXPECT_EQ(Ringwert(1), 10);
    EXPECT_EQ(Ringwert(2), 9);
    EXPECT_TRUE(boxen.Shown().empty());
}
