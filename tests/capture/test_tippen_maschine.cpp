// The user types into the ring grid while a machine sends, over pseudo-terminals with the
// simulated machines: a shot arriving between two key presses.
#include "ErfassungsFixture.h"

#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "platform/ModalDialog.h"
#include "support/Eingabe.h"
#include "support/PollSimulator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

using namespace std::chrono_literals;

namespace {
// Ringwert of shot ergnr of a lane of match 5 (default lane 12).
std::optional<int> Ringwert(int ergnr, const char* streifen = "12")
{
    const SqlTable r = VereinDb.Query("SELECT Ringwert FROM Schuss WHERE Tindex = 5 AND Streifennr = ? AND Ergnr = ?;",
                                      {SqlText(streifen), SqlInt(ergnr)});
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
    PollSimulator sam{PollSimulator::Sam()};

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
    // With the SAM 4000, whose typed values are only shown.
    std::vector<Maschine> AlleMaschinen()
    {
        std::vector<Maschine> alle = Maschinen();
        alle.push_back({"SAM", 2, sam.PortName(), [this] { return sam.Polls() >= 1; },
                        [this](int nummer) { sam.QueueRecord(SamSatz({{" 9.1", "30.0", std::to_string(nummer), "1"}})); }});
        return alle;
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

// A value pasted into a field makes it the field being typed in, as typed keys do: the machine's
// shot goes to the next free field and the pasted value is stored when the user leaves.
TEST_F(TippenUndMaschine, AShotAfterAPasteGoesToTheNextFieldAndThePastedValueIsStored)
{
    for (const Maschine& m : Maschinen()) {
        SCOPED_TRACE(m.name);
        Zeigen(m);
        ASSERT_EQ(FokusFeld(), 0);
        QGuiApplication::clipboard()->setText("8");
        ::Taste(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier, "\x16");
        EXPECT_EQ(Feld(0), "8");
        m.schuss(1);
        ASSERT_TRUE(ProcessEventsUntil([] { return Ringwert(1).has_value(); }));
        Ereignisse();
        EXPECT_EQ(Feld(0), "8");
        EXPECT_EQ(Feld(1), "9");
        EXPECT_EQ(FokusFeld(), 0);
        EXPECT_FALSE(Ringwert(0).has_value()) << "stored before the user left the field";
        Enter();
        EXPECT_EQ(Ringwert(0), 8);
        EXPECT_EQ(Ergsumme(), 17);
        EXPECT_TRUE(boxen.Shown().empty());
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

// The controls besides the ring grid in which the user works, as Tab (or a click on a list) leaves
// the focus there.
struct Bedienelement {
    const char* name;
    std::function<QWidget*(TErgRingeDlg*)> widget;
    bool aufgeklappt;  // a list opened
    friend void PrintTo(const Bedienelement& b, std::ostream* os) { *os << b.name; }
};

class MaschinenschussNebenDemRaster : public TippenUndMaschine, public testing::WithParamInterface<Bedienelement> {};

TEST_P(MaschinenschussNebenDemRaster, LaesstDenFokusBeimBenutzer)
{
    const Bedienelement& b = GetParam();
    for (const Maschine& m : AlleMaschinen()) {
        SCOPED_TRACE(m.name);
        Zeigen(m);
        QWidget* w = b.widget(ErgRingeDlg);
        // The polled machines print nothing: their printer box is off.
        if (!w->isEnabled()) continue;
        w->setFocus(Qt::TabFocusReason);
        auto* liste = qobject_cast<QComboBox*>(w);
        if (b.aufgeklappt) {
            liste->showPopup();
            ASSERT_TRUE(ProcessEventsUntil([&] { return liste->view()->isVisible(); }));
        }
        m.schuss(1);
        ASSERT_TRUE(ProcessEventsUntil([] { return Ringwert(0).has_value(); }));
        Ereignisse();
        // Stored and shown where it belongs; the user stays where he was.
        EXPECT_EQ(Feld(0), "9");
        EXPECT_EQ(ErgRingeDlg->focusWidget(), w);
        if (b.aufgeklappt) {
            EXPECT_TRUE(liste->view()->isVisible());
            liste->hidePopup();
        }
        // Back in the grid, the next shot takes the focus along as before.
        Klicke(1);
        m.schuss(2);
        ASSERT_TRUE(ProcessEventsUntil([] { return Ringwert(1).has_value(); }));
        Ereignisse();
        EXPECT_EQ(FokusFeld(), 1);
        EXPECT_TRUE(boxen.Shown().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bedienelemente, MaschinenschussNebenDemRaster,
    testing::Values(Bedienelement{"Streifenliste", [](TErgRingeDlg* d) { return d->ComboBoxStreifennr; }, false},
                    Bedienelement{"StreifenlisteAufgeklappt", [](TErgRingeDlg* d) { return d->ComboBoxStreifennr; }, true},
                    Bedienelement{"Paarungsliste", [](TErgRingeDlg* d) { return d->ComboBoxGegner; }, false},
                    Bedienelement{"PaarungslisteAufgeklappt", [](TErgRingeDlg* d) { return d->ComboBoxGegner; }, true},
                    Bedienelement{"Scheibendrucker", [](TErgRingeDlg* d) { return d->CheckBoxDrucker; }, false},
                    Bedienelement{"Schussbild", [](TErgRingeDlg* d) { return d->RadioSchussbildGesamt; }, false}),
    CaseName());

// The user picks the next shooter's lane in the open list while a shot of the current one
// arrives: the shot stays in its lane, Return takes the lane the user chose, and the next shot
// goes there.
TEST_F(TippenUndMaschine, EinSchussWaehrendDerStreifenwahlLandetImAltenUndReturnWaehltDenNeuen)
{
    InsertTestErgebnis(5, {1, 1002, "Huber, Max", "11", 1});
    for (const Maschine& m : AlleMaschinen()) {
        SCOPED_TRACE(m.name);
        Intdat.AktStreifenIndex = 0;
        Zeigen(m);
        QComboBox* liste = ErgRingeDlg->ComboBoxStreifennr;
        ASSERT_EQ(liste->itemText(0), "12");
        ::Klick(liste);
        ASSERT_TRUE(ProcessEventsUntil([&] { return liste->view()->isVisible(); }));
        ::Taste(liste->view(), Qt::Key_Down);
        ASSERT_EQ(liste->view()->currentIndex().row(), 1);
        m.schuss(1);
        ASSERT_TRUE(ProcessEventsUntil([] { return Ringwert(0).has_value(); }));
        Ereignisse();
        EXPECT_EQ(liste->itemText(0), "* 12");
        EXPECT_TRUE(liste->view()->isVisible());
        EXPECT_EQ(liste->view()->currentIndex().row(), 1);
        ::Taste(liste->view(), Qt::Key_Return, Qt::NoModifier, "\r");
        ASSERT_TRUE(ProcessEventsUntil([&] { return !liste->view()->isVisible(); }));
        EXPECT_EQ(ErgRingeDlg->Streifennr.str(), "11");
        EXPECT_EQ(liste->currentText(), "11");
        m.schuss(2);
        ASSERT_TRUE(ProcessEventsUntil([] { return Ringwert(0, "11").has_value(); }));
        EXPECT_FALSE(Ringwert(1).has_value());
        EXPECT_TRUE(boxen.Shown().empty());
    }
}
