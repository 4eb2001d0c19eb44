// The line-up dialog and the shooter picker used as a club member does: the program's windows on a
// 1024x768 screen, keys and clicks delivered by the window system to the window they are meant for.
// A window that a modal one blocks gets none of them, and a clicked window is activated after the
// click, as the window manager does.
#define QTEST_QPA_MOUSE_HANDLING
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "lineup/PelkMannschaftenDlg.h"
#include "lineup/PelkMannschaftsaufstellungDlg.h"
#include "lineup/PelkSchuetzenAnzeigenDlg.h"
#include "shell/Startup.h"
#include "support/Fixtures.h"
#include "support/LineupLeaderData.h"
#include "support/TestDatabases.h"
#include "ui/Form1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace lineupdata;

// A text as a field shows it: a name field holds 29 characters.
std::string Feld(const QLineEdit* e) { return e->text().toStdString(); }
std::string Gekuerzt(const char* utf8, const QLineEdit* e) { return QString::fromUtf8(utf8).left(e->maxLength()).toStdString(); }

bool WarteBis(const std::function<bool()>& bedingung) { return QTest::qWaitFor(bedingung, 10000); }

// A key on the keyboard: it goes to the window that has the keyboard focus.
void Taste(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWindow* fenster = QGuiApplication::focusWindow();
    ASSERT_NE(fenster, nullptr);
    QTest::keyClick(fenster, key, mods);
}

void Tippen(const char* text)
{
    for (const char* c = text; *c; ++c) QTest::keyClick(QGuiApplication::focusWindow(), *c);
}

// A click at a point of a control; the window manager then activates the clicked window.
void Klick(QWidget* w, QPoint pos = {})
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pos.isNull() ? w->rect().center() : pos);
    QWindow* fenster = w->window()->windowHandle();
    if (QGuiApplication::focusWindow() != fenster) {
        fenster->requestActivate();
        WarteBis([&] { return QGuiApplication::focusWindow() == fenster; });
    }
}

// A click on the picker's line of this pass number.
void KlickAufSchuetzen(int64_t passnr)
{
    QTreeWidget* liste = PelkSchuetzenAnzeigenDlg->ListView1;
    for (int i = 0; i < liste->topLevelItemCount(); ++i)
        if (liste->topLevelItem(i)->text(0) == QString::number(passnr)) {
            Klick(liste->viewport(), liste->visualItemRect(liste->topLevelItem(i)).center());
            return;
        }
    ADD_FAILURE() << "pass number " << passnr << " is not listed";
}

// Runs the steps inside the loop of a modal dialog once it is open and active, and closes it
// afterwards if the steps have not, so that a failing step never leaves the test hanging.
void Sobald(QDialog* dlg, std::function<void()> schritte)
{
    auto* t = new QTimer(dlg);
    QElapsedTimer warten;
    warten.start();
    QObject::connect(t, &QTimer::timeout, dlg, [=] {
        const bool offen = QApplication::activeModalWidget() == dlg && dlg->isActiveWindow();
        if (!offen && warten.elapsed() < 10000) return;
        t->stop();
        t->deleteLater();
        if (!offen) {
            ADD_FAILURE() << dlg->objectName().toStdString() << " did not open";
            return;
        }
        schritte();
        if (dlg->isVisible()) dlg->reject();
    });
    t->start(10);
}

class Aufstellungsbedienung : public testing::Test {
protected:
    void SetUp() override
    {
        FillLineupLeaderData();
        FillLineupLangeNamen();
        Konfigdaten.AktDisziplinIndex = 0;
        Konfigdaten.SchuetzenAnzeigeOffen = 1;
        Konfigdaten.WklDatenVorhanden = 0;
        CreateWindows();
        TPelkMannschaftsaufstellungDlg::SetDruckHandler([this](QWidget*, const Aufstellung& a) { gedruckt.push_back(a); });
        Form1->show();
        Form1->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        dlg = PelkMannschaftsaufstellungDlg;
        picker = PelkSchuetzenAnzeigenDlg;
    }
    void TearDown() override
    {
        TPelkMannschaftsaufstellungDlg::SetDruckHandler({});
        DestroyWindows();
    }
    // The default line-up of the home team of the first pairing (Kreisliga, match 1).
    static void HeimVorgabe(int zeile, int64_t passnr, const char* name)
    {
        VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES (0, ?, ?, ?, ?);",
                      {SqlText(Ansi("Feuerschützengesellschaft Weißenbach-Oberndorf II")), SqlInt(passnr),
                       SqlText(Ansi(name)), SqlInt(zeile)});
    }
    // F3 in the main window; the steps run in the line-up dialog.
    void NeueAufstellung(std::function<void()> schritte)
    {
        Sobald(dlg, std::move(schritte));
        Taste(Qt::Key_F3);
        EXPECT_FALSE(dlg->isVisible());
    }

    TestDatabases dbs;
    ScriptedMessageBoxes boxen;
    TPelkMannschaftsaufstellungDlg* dlg = nullptr;
    TPelkSchuetzenAnzeigenDlg* picker = nullptr;
    std::vector<Aufstellung> gedruckt;
};

// Esc in an open drop-down list closes the list; the dialog and what was typed stay.
struct Listenfall {
    const char* name;
    std::function<QComboBox*(TPelkMannschaftsaufstellungDlg*)> liste;
    friend void PrintTo(const Listenfall& f, std::ostream* os) { *os << f.name; }
};

class EscInDerListe : public Aufstellungsbedienung, public testing::WithParamInterface<Listenfall> {};

TEST_P(EscInDerListe, SchliesstNurDieListe)
{
    NeueAufstellung([&] {
        QComboBox* box = GetParam().liste(dlg);
        Klick(dlg->GastPassnrEdit[0]);
        Tippen("2001");
        Klick(box);
        ASSERT_TRUE(WarteBis([&] { return box->view()->isVisible(); }));
        Taste(Qt::Key_Escape);
        EXPECT_TRUE(WarteBis([&] { return !box->view()->isVisible(); }));
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(Feld(dlg->GastPassnrEdit[0]), "2001");
        EXPECT_EQ(Feld(dlg->GastNameEdit[0]), "Schmid, Lisa");
        // Esc outside a list still closes the dialog.
        Taste(Qt::Key_Escape);
        EXPECT_TRUE(WarteBis([&] { return !dlg->isVisible(); }));
    });
}

INSTANTIATE_TEST_SUITE_P(Listen, EscInDerListe,
                         testing::Values(Listenfall{"Klasse", [](auto* d) { return d->ComboBoxKlasse; }},
                                         Listenfall{"Disziplin", [](auto* d) { return d->ComboBoxDisz; }}),
                         CaseName());

// The picker that opens by itself with a line-up takes clicks and keys, however the line-up was opened.
struct Oeffnungsweg {
    const char* name;
    bool bearbeiten;  // through "Mannschaftsaufstellung bearbeiten", else F3
    friend void PrintTo(const Oeffnungsweg& f, std::ostream* os) { *os << f.name; }
};

class SchuetzenauswahlBeimOeffnen : public Aufstellungsbedienung, public testing::WithParamInterface<Oeffnungsweg> {};

TEST_P(SchuetzenauswahlBeimOeffnen, NimmtKlicksUndTasten)
{
    auto schritte = [&] {
        ASSERT_TRUE(WarteBis([&] { return picker->isVisible(); }));
        Klick(dlg->HeimPassnrEdit[2]);
        KlickAufSchuetzen(kWeiss);
        EXPECT_TRUE(picker->ButtonUebernehmen->isEnabled());
        Taste(Qt::Key_Return);
        EXPECT_EQ(Feld(dlg->HeimPassnrEdit[2]), std::to_string(kWeiss));
        EXPECT_EQ(Feld(dlg->HeimNameEdit[2]), "Weiß, Günther");
        Taste(Qt::Key_F2);
    };
    if (!GetParam().bearbeiten) {
        NeueAufstellung(schritte);
    } else {
        // A stored line-up of the leader data, opened from the list of line-ups with Enter.
        InsertTestMannschaft(0, 0, Ansi("Feuerschützengesellschaft Weißenbach-Oberndorf II"), "SV Tell II", 4, 0, 0);
        Sobald(PelkMannschaftenDlg, [&] {
            Sobald(dlg, schritte);
            Taste(Qt::Key_Return);
            EXPECT_FALSE(dlg->isVisible());
        });
        Klick(Form1->ToolBar1->widgetForAction(Form1->ActionMannschaftEdit));
    }
    EXPECT_EQ(VereinDb.Query("SELECT Sname FROM Ergebnisse WHERE Heimflag = 1 AND Ergnr = 2;").Cell(0, 0).str(),
              Ansi("Weiß, Günther"));
}

INSTANTIATE_TEST_SUITE_P(Wege, SchuetzenauswahlBeimOeffnen,
                         testing::Values(Oeffnungsweg{"NeuMitF3", false}, Oeffnungsweg{"Bearbeiten", true}),
                         CaseName());

// The picker's shooter goes into the row whose field the user clicked last, also when the click
// came while the picker was the active window.
TEST_F(Aufstellungsbedienung, UebernehmenFuelltDieZuletztAngeklickteZeile)
{
    HeimVorgabe(0, kOberhuber, "Oberhuber-Lindenthal, Hans-Joachim Maximilian");
    NeueAufstellung([&] {
        ASSERT_TRUE(WarteBis([&] { return picker->isVisible(); }));
        ASSERT_TRUE(dlg->HeimPassnrEdit[0]->hasFocus());
        ASSERT_EQ(Feld(dlg->HeimPassnrEdit[0]), std::to_string(kOberhuber));
        ASSERT_FALSE(picker->frameGeometry().contains(dlg->HeimPassnrEdit[3]->mapToGlobal(QPoint(4, 4))));
        KlickAufSchuetzen(kSchaefer);
        Klick(dlg->HeimPassnrEdit[3]);
        Klick(picker->ButtonUebernehmen);
        EXPECT_EQ(Feld(dlg->HeimPassnrEdit[3]), std::to_string(kSchaefer));
        EXPECT_EQ(Feld(dlg->HeimNameEdit[3]), Gekuerzt("Schäfer-Großmann, Anna-Katharina", dlg->HeimNameEdit[3]));
        EXPECT_EQ(Feld(dlg->HeimPassnrEdit[0]), std::to_string(kOberhuber));
        EXPECT_EQ(Feld(dlg->HeimNameEdit[0]), Gekuerzt("Oberhuber-Lindenthal, Hans-Joachim Maximilian", dlg->HeimNameEdit[0]));

        // Into a guest row the same way: the picker lists the guest club then.
        Klick(dlg->GastPassnrEdit[2]);
        EXPECT_EQ(Intdat.SchuetzenlisteVerein, kTell);
        KlickAufSchuetzen(1001);
        Klick(dlg->GastNameEdit[4]);
        Klick(picker->ButtonUebernehmen);
        EXPECT_EQ(Feld(dlg->GastNameEdit[4]), "Meier, Hans");
        EXPECT_EQ(Feld(dlg->GastPassnrEdit[2]), "");
        EXPECT_EQ(Feld(dlg->HeimPassnrEdit[3]), std::to_string(kSchaefer));
    });
}

// The line-up set up from the picker by keyboard alone: F5 takes the keyboard into the picker, at
// its chosen shooter (the first arrow key chooses one, End the last one), Enter hands the shooter
// over and goes on to the next row, F5 there goes back without handing over, Esc hides the picker.
// While the picker has the keyboard, the row its shooter goes into is marked.
TEST_F(Aufstellungsbedienung, SchuetzenauswahlMitDerTastatur)
{
    NeueAufstellung([&] {
        ASSERT_TRUE(WarteBis([&] { return picker->isVisible(); }));
        ASSERT_TRUE(WarteBis([&] { return dlg->HeimPassnrEdit[0]->hasFocus(); }));
        QWindow* pickerFenster = picker->windowHandle();
        QWindow* dlgFenster = dlg->windowHandle();
        auto imPicker = [&] {
            return WarteBis([&] { return QGuiApplication::focusWindow() == pickerFenster && picker->ListView1->hasFocus(); });
        };
        auto imDialog = [&](QLineEdit* feld) {
            return WarteBis([&] { return QGuiApplication::focusWindow() == dlgFenster && feld->hasFocus(); });
        };
        auto aktuell = [&] {
            const QTreeWidgetItem* it = picker->ListView1->currentItem();
            return it && it->isSelected() ? it->text(0).toStdString() : std::string("-");
        };
        auto markiert = [&](QLineEdit* feld) {
            return feld->palette().color(QPalette::Base) != dlg->HeimNameEdit[13]->palette().color(QPalette::Base);
        };

        // The first shooter of the list into row 0; the keyboard is in row 1 then.
        Taste(Qt::Key_F5);
        ASSERT_TRUE(imPicker());
        EXPECT_EQ(aktuell(), "-");
        EXPECT_TRUE(markiert(dlg->HeimPassnrEdit[0]));
        EXPECT_TRUE(markiert(dlg->HeimScheibennrEdit[0]));
        EXPECT_FALSE(markiert(dlg->HeimPassnrEdit[1]));
        Taste(Qt::Key_Return);  // nobody chosen yet: nothing happens
        EXPECT_EQ(QGuiApplication::focusWindow(), pickerFenster);
        Taste(Qt::Key_Down);
        EXPECT_EQ(aktuell(), std::to_string(kWeiss));
        Taste(Qt::Key_Return);
        ASSERT_TRUE(imDialog(dlg->HeimPassnrEdit[1]));
        EXPECT_EQ(Feld(dlg->HeimPassnrEdit[0]), std::to_string(kWeiss));
        EXPECT_EQ(Feld(dlg->HeimNameEdit[0]), "Weiß, Günther");
        EXPECT_FALSE(markiert(dlg->HeimPassnrEdit[0]));

        // The next one, a row further down the list, into row 1.
        Taste(Qt::Key_F5);
        ASSERT_TRUE(imPicker());
        EXPECT_EQ(aktuell(), std::to_string(kWeiss));
        EXPECT_TRUE(markiert(dlg->HeimNameEdit[1]));
        Taste(Qt::Key_Down);
        Taste(Qt::Key_Return);
        ASSERT_TRUE(imDialog(dlg->HeimPassnrEdit[2]));
        EXPECT_EQ(Feld(dlg->HeimPassnrEdit[1]), std::to_string(kSchaefer));
        EXPECT_EQ(Feld(dlg->HeimNameEdit[1]), Gekuerzt("Schäfer-Großmann, Anna-Katharina", dlg->HeimNameEdit[1]));

        // F5 there and back hands nothing over; Esc hides the picker and the typing goes on in row 2.
        Taste(Qt::Key_F5);
        ASSERT_TRUE(imPicker());
        Taste(Qt::Key_F5);
        ASSERT_TRUE(imDialog(dlg->HeimPassnrEdit[2]));
        EXPECT_TRUE(picker->isVisible());
        Taste(Qt::Key_F5);
        ASSERT_TRUE(imPicker());
        Taste(Qt::Key_Escape);
        ASSERT_TRUE(imDialog(dlg->HeimPassnrEdit[2]));
        EXPECT_FALSE(picker->isVisible());
        EXPECT_FALSE(markiert(dlg->HeimPassnrEdit[2]));
        EXPECT_EQ(Feld(dlg->HeimPassnrEdit[2]), "");

        // A hidden picker comes back with F5 and takes the keyboard at once; in the last guest row
        // the keyboard stays in that row, at its lane.
        Klick(dlg->GastPassnrEdit[14]);
        Taste(Qt::Key_F5);
        ASSERT_TRUE(imPicker());
        EXPECT_EQ(Intdat.SchuetzenlisteVerein, kTell);
        EXPECT_EQ(aktuell(), "-");
        Taste(Qt::Key_End);
        EXPECT_EQ(aktuell(), "1001");
        Taste(Qt::Key_Enter, Qt::KeypadModifier);
        ASSERT_TRUE(imDialog(dlg->GastScheibennrEdit[14]));
        EXPECT_EQ(Feld(dlg->GastPassnrEdit[14]), "1001");
        EXPECT_EQ(Feld(dlg->GastNameEdit[14]), "Meier, Hans");
        EXPECT_TRUE(boxen.Shown().empty());
        Taste(Qt::Key_F2);
    });
    const SqlTable t = VereinDb.Query("SELECT Heimflag, Ergnr, Passnr, Sname FROM Ergebnisse ORDER BY Heimflag DESC, Ergnr;");
    ASSERT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.Cell(0, 2).str(), std::to_string(kWeiss));
    EXPECT_EQ(t.Cell(1, 2).str(), std::to_string(kSchaefer));
    EXPECT_EQ(t.Cell(1, 1).str(), "1");
    EXPECT_EQ(t.Cell(2, 0).str(), "0");
    EXPECT_EQ(t.Cell(2, 1).str(), "14");
    EXPECT_EQ(t.Cell(2, 3).str(), "Meier, Hans");
}

// A pass number typed over and not yet left is looked up before the line-up is saved or printed:
// the name of the old number never stays with the new one.
struct Befehlsfall {
    const char* name;
    const char* passnr;
    const char* nameDanach;  // UTF-8
    Qt::Key befehl;          // F2 saves, F8 prints
    friend void PrintTo(const Befehlsfall& f, std::ostream* os) { *os << f.name; }
};

class PassnrVorDemBefehl : public Aufstellungsbedienung, public testing::WithParamInterface<Befehlsfall> {};

TEST_P(PassnrVorDemBefehl, NameGehoertZurGetipptenNummer)
{
    const Befehlsfall& f = GetParam();
    HeimVorgabe(1, kWeiss, "Weiß, Günther");
    NeueAufstellung([&] {
        ASSERT_EQ(Feld(dlg->HeimNameEdit[1]), "Weiß, Günther");
        Klick(dlg->HeimPassnrEdit[1]);
        Taste(Qt::Key_A, Qt::ControlModifier);
        Tippen(f.passnr);
        ASSERT_EQ(Feld(dlg->HeimPassnrEdit[1]), f.passnr);
        Taste(f.befehl);
        if (f.befehl == Qt::Key_F8) {
            ASSERT_EQ(gedruckt.size(), 1u);
            EXPECT_EQ(gedruckt[0].Heim[1].Passnr.str(), f.passnr);
            EXPECT_EQ(gedruckt[0].Heim[1].Sname.str(), Ansi(f.nameDanach));
            EXPECT_EQ(Feld(dlg->HeimNameEdit[1]), f.nameDanach);
        }
    });
    if (f.befehl != Qt::Key_F2) return;
    // Stored as the name field holds it; the default line-up for the next match the same.
    const std::string name = Ansi(Gekuerzt(f.nameDanach, dlg->HeimNameEdit[1]).c_str());
    for (const char* sql : {"SELECT Passnr, Sname FROM Ergebnisse WHERE Heimflag = 1 AND Ergnr = 1;",
                            "SELECT Passnr, Sname FROM Mschvorgabe WHERE Posindex = 1;"}) {
        SCOPED_TRACE(sql);
        const SqlTable t = VereinDb.Query(sql);
        ASSERT_EQ(t.RowCount(), 1);
        EXPECT_EQ(t.Cell(0, 0).str(), f.passnr);
        EXPECT_EQ(t.Cell(0, 1).str(), name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Befehle, PassnrVorDemBefehl,
    testing::Values(Befehlsfall{"UnbekannteNummerGespeichert", "77777", "", Qt::Key_F2},
                    Befehlsfall{"BekannteNummerGespeichert", "988598", "Oberhuber-Lindenthal, Hans-Joachim Maximilian",
                                Qt::Key_F2},
                    Befehlsfall{"UnbekannteNummerGedruckt", "77777", "", Qt::Key_F8}),
    CaseName());

// A name typed by hand stays with a pass number the leader data do not know (a substitute not yet
// registered), whether the row is left by Tab or the line-up is saved from the pass number.
class HandGetippterName : public Aufstellungsbedienung, public testing::WithParamInterface<Befehlsfall> {};

TEST_P(HandGetippterName, BleibtBeiUnbekannterNummer)
{
    const Befehlsfall& f = GetParam();
    NeueAufstellung([&] {
        ASSERT_EQ(Feld(dlg->HeimPassnrEdit[4]), "");
        Klick(dlg->HeimNameEdit[4]);
        Tippen("Neu, Hans");
        Klick(dlg->HeimPassnrEdit[4]);
        Tippen(f.passnr);
        Taste(f.befehl);
        if (f.befehl == Qt::Key_Tab) {
            EXPECT_TRUE(WarteBis([&] { return !dlg->HeimPassnrEdit[4]->hasFocus(); }));
            EXPECT_EQ(Feld(dlg->HeimNameEdit[4]), Gekuerzt(f.nameDanach, dlg->HeimNameEdit[4]));
            Taste(Qt::Key_F2);
        }
    });
    const SqlTable t = VereinDb.Query("SELECT Passnr, Sname FROM Ergebnisse WHERE Heimflag = 1 AND Ergnr = 4;");
    ASSERT_EQ(t.RowCount(), 1);
    EXPECT_EQ(t.Cell(0, 0).str(), f.passnr);
    EXPECT_EQ(t.Cell(0, 1).str(), Ansi(Gekuerzt(f.nameDanach, dlg->HeimNameEdit[4]).c_str()));
}

INSTANTIATE_TEST_SUITE_P(Wege, HandGetippterName,
                         testing::Values(Befehlsfall{"Tab", "123456", "Neu, Hans", Qt::Key_Tab},
                                         Befehlsfall{"F2", "123456", "Neu, Hans", Qt::Key_F2},
                                         Befehlsfall{"BekannteNummerNimmtIhrenNamen", "988598",
                                                     "Oberhuber-Lindenthal, Hans-Joachim Maximilian", Qt::Key_F2}),
                         CaseName());

}  // namespace
