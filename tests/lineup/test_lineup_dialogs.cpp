// The line-up windows driven offscreen on real club and leader databases.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "lineup/PelkMannschaftenDlg.h"
#include "lineup/PelkMannschaftsaufstellungDlg.h"
#include "lineup/PelkSchuetzenAnzeigenDlg.h"
#include "platform/Help.h"
#include "shell/Startup.h"
#include "platform/Services.h"
#include "support/Eingabe.h"
#include "support/Fixtures.h"
#include "support/LineupLeaderData.h"
#include "support/TestDatabases.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <set>

namespace {

// Five passes rather than one, so that events posted while earlier ones are handled, such as a
// focus change or a message box a field's exit sets off, are also delivered before the test looks
// at the state.
void Verarbeiten()
{
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Waits (bounded) until the condition holds.
bool WarteBis(const std::function<bool()>& cond)
{
    // Polls in slices of at most 20 ms for up to two seconds; a condition that never holds costs
    // those two seconds and then fails.
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Checked once more after the loop, so a condition that became true in the last pass, or just
    // as the time ran out, still counts as reached.
    return cond();
}

// Focus moves as a user's click would move it.
void Fokus(QWidget* w)
{
    // Both calls are made because the active window is what keyboard focus and the dialog's own
    // focus handling depend on, and the platform request alone may not take effect without a
    // window manager; an already active window is left alone.
    if (!w->window()->isActiveWindow()) {
        w->window()->activateWindow();
        QApplication::setActiveWindow(w->window());
    }
    // The mouse reason makes the field see the focus change a click gives, not one from Tab, which
    // the dialog treats differently (compare the pass-number tests for Tab and for clicks).
    w->setFocus(Qt::MouseFocusReason);
    Verarbeiten();
}

// Tab or Shift+Tab at the focused control, and whatever the field left does about it.
void TabTaste(bool vorwaerts)
{
    // Sent to whatever control holds the focus now, so a chain of calls walks the dialog's tab
    // order from wherever the previous key left it.
    Taste(QApplication::focusWidget(), vorwaerts ? Qt::Key_Tab : Qt::Key_Backtab,
             vorwaerts ? Qt::NoModifier : Qt::ShiftModifier, "\t");
    Verarbeiten();
}

// The control that holds the focus (an editable combo box rather than its edit).
QWidget* Steuerelement(QWidget* w)
{
    // Null stays null. The line edit inside an editable combo box is reported as the combo box, so
    // it compares equal to entries such as ComboBoxKlasse or ComboBoxWettkampfnr.
    return w && qobject_cast<QComboBox*>(w->parentWidget()) ? w->parentWidget() : w;
}

// Every control of the dialog that Tab can reach.
std::set<QWidget*> Bedienelemente(QWidget* dlg)
{
    // A set of pointers, so its order says nothing about the tab order; it is used only to ask
    // which controls a walk must reach.
    std::set<QWidget*> out;
    // The line edit of a combo box is left out because the combo box itself is counted, and
    // Steuerelement reports the walk's stops the same way.
    for (QWidget* w : dlg->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QComboBox*>(w->parentWidget()))
            out.insert(w);
    // A group of radio buttons is one stop, at its checked button; the arrows move inside it.
    for (QRadioButton* r : dlg->findChildren<QRadioButton*>())
        if (!r->isChecked()) out.erase(r);
    // A radio group with no checked button contributes no stop at all.
    return out;
}

// The members dbs and boxes are built with the fixture, before SetUp runs, so the databases exist
// when the leader data are filled in and are destroyed only after TearDown has deleted the
// dialogs.
class LineupDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        FillLineupLeaderData();
        // Pins today's date; a new line-up made by hand shows it as "3.10.2026", without a leading
        // zero, unlike the "05.10.2026" dates from the leader data.
        services::setToday([] { return QDate(2026, 10, 3); });
        // Collects each help topic asked for, in order, so the help test can compare the list
        // instead of opening help.
        SetHelpHandler([this](QWidget*, const QString& t) { hilfe.push_back(t); });
        Konfigdaten.Vereinsname = "SV Tell";
        // With 0 the picker stays hidden when the line-up dialog opens;
        // PickerSortsAndHandsTheShooterToTheFocusedRow shows that 1 brings it back on the next
        // opening.
        Konfigdaten.SchuetzenAnzeigeOffen = 0;
        // Discipline 0 has leader data, so tests that keep this value open in leader mode; tests
        // that want entry by hand set 1 before Oeffnen.
        Konfigdaten.AktDisziplinIndex = 0;
        Intdat.AktMannschaftIndex = 0;
        // The three dialogs go into the program's global pointers because the code under test uses
        // them to reach one another; the line-up dialog's picker button shows the dialog held in
        // PelkSchuetzenAnzeigenDlg.
        PelkMannschaftsaufstellungDlg = new TPelkMannschaftsaufstellungDlg(nullptr);
        PelkMannschaftenDlg = new TPelkMannschaftenDlg(nullptr);
        PelkSchuetzenAnzeigenDlg = new TPelkSchuetzenAnzeigenDlg(nullptr);
        // A short alias for the global line-up dialog; it is not owned separately and is deleted
        // only through the global.
        dlg = PelkMannschaftsaufstellungDlg;
    }
    void TearDown() override
    {
        // Hidden first so that no dialog is still showing, and the last dialog active, while the
        // three are deleted.
        dlg->hide();
        delete PelkSchuetzenAnzeigenDlg;
        delete PelkMannschaftenDlg;
        delete PelkMannschaftsaufstellungDlg;
        PelkMannschaftenDlg = nullptr;
        // Empty handlers restore the program's own behaviour, so the help list and the fixed date,
        // both tied to this fixture object, are never used after it is gone.
        SetHelpHandler({});
        services::setToday({});
    }
    // Shows the dialog as its modal opening would, without a loop of its own.
    void Oeffnen(int tindex)
    {
        // -2 opens a new line-up, the same value SaveMannschaftsaufstellung takes for a new one; a
        // stored Tindex opens that line-up. The tindex is set before show so the dialog fills its
        // fields from it while showing.
        dlg->SetTindex(tindex);
        // show instead of the dialog's modal opening keeps control in the test; everything the
        // opening would do while showing still happens.
        dlg->show();
        dlg->activateWindow();
        QApplication::setActiveWindow(dlg);
        Verarbeiten();
    }

    TestDatabases dbs;
    // Records every message box with its text, caption and flags, and answers it (see
    // Answer(IDCANCEL) in the deletion test) so no box waits for a user.
    ScriptedMessageBoxes boxes;
    TPelkMannschaftsaufstellungDlg* dlg = nullptr;
    // The help topics asked for, in order.
    std::vector<QString> hilfe;
};

}  // namespace

TEST_F(LineupDialogs, UserTypesAKnownPassNumberAndADuplicateLane)
{
    // Discipline 0 from SetUp: the dialog opens in leader mode.
    Oeffnen(-2);
    ASSERT_TRUE(dlg->WklModus());
    ASSERT_TRUE(dlg->isActiveWindow());
    QLineEdit* pass = dlg->HeimPassnrEdit[1];
    Fokus(pass);
    // The Arabic-Indic digit counts as a digit in Unicode, yet is refused like the letter, so the
    // field takes only the ASCII digits 0 to 9.
    Tippen(pass, "10a٣ 01");  // letter, other digit and blank are refused
    EXPECT_EQ(pass->text(), "1001");
    Taste(pass, Qt::Key_Tab);
    // Waited for because the look-up and the step to the lane follow the key in later events.
    ASSERT_TRUE(WarteBis([&] { return dlg->HeimScheibennrEdit[1]->hasFocus(); }));
    EXPECT_EQ(dlg->HeimNameEdit[1]->text(), "Meier, Hans");

    QLineEdit* lane = dlg->HeimScheibennrEdit[1];
    Tippen(lane, "1 2*");  // blank and star are refused
    EXPECT_EQ(lane->text(), "12");
    QLineEdit* gastLane = dlg->GastScheibennrEdit[5];
    Fokus(gastLane);
    Tippen(gastLane, "12");
    Fokus(dlg->GastNameEdit[6]);
    // Leaving the guest lane field with "12", which the home lane in row 1 already holds, raises
    // the message; focus goes back to the field and its text stays.
    ASSERT_TRUE(WarteBis([&] { return !boxes.Shown().empty(); }));
    EXPECT_EQ(boxes.Shown()[0].text, "Streifennr. 12 bereits vorhanden!");
    EXPECT_EQ(boxes.Shown()[0].caption, "Info");
    EXPECT_EQ(boxes.Shown()[0].flags, unsigned(MB_OK | MB_ICONINFORMATION));
    ASSERT_TRUE(WarteBis([&] { return gastLane->hasFocus(); }));
    EXPECT_EQ(gastLane->text(), "12");
    // "012" is another lane text while typing.
    gastLane->clear();
    Tippen(gastLane, "012");
    // Earlier boxes are cleared so only a box from this exit would count.
    boxes.Clear();
    Fokus(dlg->GastNameEdit[6]);
    Verarbeiten();
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LineupDialogs, PassNumberEnteredTwiceIsRefusedWithoutLookUp)
{
    Oeffnen(-2);
    Fokus(dlg->HeimPassnrEdit[0]);
    Tippen(dlg->HeimPassnrEdit[0], "2001");
    Taste(dlg->HeimPassnrEdit[0], Qt::Key_Tab);
    // Tab from a known pass number fills the name and moves on to the lane; the name check at the
    // end shows the home row kept it.
    ASSERT_TRUE(WarteBis([&] { return dlg->HeimScheibennrEdit[0]->hasFocus(); }));
    Fokus(dlg->GastPassnrEdit[3]);
    Tippen(dlg->GastPassnrEdit[3], "2001");
    Fokus(dlg->GastNameEdit[9]);
    ASSERT_TRUE(WarteBis([&] { return boxes.Shown().size() == 1; }));
    EXPECT_EQ(boxes.Shown()[0].text, "Passnr. 2001 bereits vorhanden!");
    // The duplicate is refused before any look-up: the guest row's name stays empty and the focus
    // returns to the field holding 2001.
    ASSERT_TRUE(WarteBis([&] { return dlg->GastPassnrEdit[3]->hasFocus(); }));
    EXPECT_EQ(dlg->GastNameEdit[3]->text(), "");
    EXPECT_EQ(dlg->HeimNameEdit[0]->text(), "Schmid, Lisa");
}

TEST_F(LineupDialogs, NewLineUpByHandAndWithLeaderData)
{
    // Discipline 1 has no leader data, so the dialog opens for entry by hand.
    Konfigdaten.AktDisziplinIndex = 1;
    // Posindex places a default in that row: 2 fills HeimPassnrEdit[2] and HeimNameEdit[2]. The
    // second default, at 15, lies past the last row index, 14; only row 2 is checked.
    VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES "
                  "(1, 'SV Tell I', 55, 'Vorgabe', 2), (1, 'SV Tell I', 56, 'Zu weit', 15);");
    Oeffnen(-2);
    EXPECT_FALSE(dlg->WklModus());
    EXPECT_EQ(dlg->ComboBoxDisz->currentData().toInt(), 1);
    EXPECT_TRUE(dlg->ComboBoxKlasse->isEditable());
    // By hand the date can be typed, while in leader mode it is read-only and comes from the
    // chosen match.
    EXPECT_FALSE(dlg->EditWettkampfdatum->isReadOnly());
    EXPECT_EQ(dlg->EditWettkampfdatum->text(), "3.10.2026");
    EXPECT_EQ(dlg->EditHeimmannschaft->text(), "SV Tell I");
    EXPECT_EQ(dlg->EditGastmannschaft->text(), "Gastmannschaft");
    EXPECT_FALSE(dlg->ListBoxPaarungen->isVisible());
    EXPECT_FALSE(dlg->SchtzenanzeigenF51->isVisible());
    EXPECT_EQ(dlg->HeimPassnrEdit[2]->text(), "55");
    EXPECT_EQ(dlg->HeimNameEdit[2]->text(), "Vorgabe");
    // The match number by hand takes digits only; the team strength as well.
    Fokus(dlg->ComboBoxWettkampfnr);
    Tippen(dlg->ComboBoxWettkampfnr, "3a");
    EXPECT_EQ(dlg->ComboBoxWettkampfnr->currentText(), "3");
    dlg->EditMschstaerke->clear();
    // The field is emptied first so the typed text alone decides the result.
    Fokus(dlg->EditMschstaerke);
    Tippen(dlg->EditMschstaerke, "x1");
    EXPECT_EQ(dlg->EditMschstaerke->text(), "1");
    // Team strength 4 of the discipline: the fifth row stands 5 pixels apart.
    EXPECT_EQ(dlg->HeimPassnrEdit[4]->y() - dlg->HeimPassnrEdit[3]->y(), 24);
    // The guest side shows the usual step of 19 pixels away from the gap.
    EXPECT_EQ(dlg->GastScheibennrEdit[5]->y() - dlg->GastScheibennrEdit[4]->y(), 19);

    // Passing through the team names keeps the rows; a new home team name brings its defaults.
    dlg->GastNameEdit[0]->setText("Getippt");
    Fokus(dlg->EditHeimmannschaft);
    Fokus(dlg->EditGastmannschaft);
    Fokus(dlg->GastNameEdit[1]);
    // setText does not emit textEdited, so the signal a typing user would cause is emitted by
    // hand.
    dlg->ComboBoxKlasse->lineEdit()->setText("Kreisklasse");
    emit dlg->ComboBoxKlasse->lineEdit()->textEdited("Kreisklasse");
    EXPECT_EQ(dlg->GastNameEdit[0]->text(), "Getippt");
    // A default for the second team is added only now, so it can appear only through changing the
    // home team name below.
    VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES (1, 'SV Tell II', 57, 'Zweite', 0);");
    Fokus(dlg->EditHeimmannschaft);
    dlg->EditHeimmannschaft->setText("SV Tell II");
    Fokus(dlg->GastNameEdit[1]);
    // A new home team name clears the rows of both sides and fills in that team's defaults:
    // "Zweite" in row 0, the typed guest name and the old default in row 2 are gone.
    ASSERT_TRUE(WarteBis([&] { return dlg->HeimNameEdit[0]->text() == "Zweite"; }));
    EXPECT_EQ(dlg->GastNameEdit[0]->text(), "");
    EXPECT_EQ(dlg->HeimNameEdit[2]->text(), "");

    // The user picks the discipline with leader data.
    dlg->ComboBoxDisz->setCurrentIndex(0);
    emit dlg->ComboBoxDisz->activated(0);
    EXPECT_TRUE(dlg->WklModus());
    EXPECT_FALSE(dlg->ComboBoxKlasse->isEditable());
    EXPECT_TRUE(dlg->EditWettkampfdatum->isReadOnly());
    // In leader mode the class list is fixed and starts at its first class, whose first match
    // brings the date, three pairings, the first of them selected, and its home club number.
    EXPECT_EQ(dlg->ComboBoxKlasse->currentText(), "Kreisliga");
    EXPECT_EQ(dlg->ComboBoxWettkampfnr->count(), 3);
    EXPECT_EQ(dlg->EditWettkampfdatum->text(), "05.10.2026");
    ASSERT_EQ(dlg->ListBoxPaarungen->count(), 3);
    EXPECT_EQ(dlg->ListBoxPaarungen->currentRow(), 0);
    EXPECT_EQ(dlg->EditHeimmannschaft->text(), "SSV Moor II");
    EXPECT_EQ(Intdat.HeimVereinsnummer, lineupdata::kMoor);
    // The first pairing's home team is "SSV Moor II", so SV Tell I's default in row 2 no longer
    // applies.
    EXPECT_EQ(dlg->HeimPassnrEdit[2]->text(), "");

    // Back to the manual discipline: the date is editable again.
    dlg->ComboBoxDisz->setCurrentIndex(1);
    emit dlg->ComboBoxDisz->activated(1);
    EXPECT_FALSE(dlg->WklModus());
    EXPECT_FALSE(dlg->EditWettkampfdatum->isReadOnly());
    // Back by hand, the current club number is reset to 0.
    EXPECT_EQ(Intdat.AktVereinsnummer, 0);
}

TEST_F(LineupDialogs, ClassChangeKeepsTheMatchWithinRangeAndPairingSetsTheTeams)
{
    // Discipline 0: leader mode with class 0 and its three matches.
    Oeffnen(-2);
    auto klasse = [&](int pos) {
        dlg->ComboBoxKlasse->setCurrentIndex(pos);
        emit dlg->ComboBoxKlasse->activated(pos);
    };
    // The third match (index 2) of class 0 is chosen the way a user would, by index plus
    // activated.
    dlg->ComboBoxWettkampfnr->setCurrentIndex(2);
    emit dlg->ComboBoxWettkampfnr->activated(2);
    EXPECT_EQ(dlg->EditWettkampfdatum->text(), "07.12.2026");
    EXPECT_EQ(dlg->EditHeimmannschaft->text(), "SV Tell I");

    klasse(1);  // Bezirksliga has two matches
    // Bezirksliga has only indices 0 and 1, so the chosen index 2 is lowered to the last one, 1,
    // and its date and pairings follow.
    EXPECT_EQ(dlg->ComboBoxWettkampfnr->currentIndex(), 1);
    EXPECT_EQ(dlg->EditWettkampfdatum->text(), "09.11.2026");
    EXPECT_EQ(dlg->EditHeimmannschaft->text(), "SG Adler II");
    klasse(2);  // Gauliga has none
    EXPECT_EQ(dlg->ComboBoxWettkampfnr->count(), 0);
    // With no match the index is -1 and date, pairings and home team are emptied.
    EXPECT_EQ(dlg->ComboBoxWettkampfnr->currentIndex(), -1);
    EXPECT_EQ(dlg->EditWettkampfdatum->text(), "");
    EXPECT_EQ(dlg->ListBoxPaarungen->count(), 0);
    EXPECT_EQ(dlg->EditHeimmannschaft->text(), "");
    klasse(0);
    // From -1 the index goes up to 0, the first match of the class.
    EXPECT_EQ(dlg->ComboBoxWettkampfnr->currentIndex(), 0);
    EXPECT_EQ(dlg->ListBoxPaarungen->count(), 3);

    // The user clicks the second pairing: names, clubs and the home team's defaults.
    VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES (0, 'SV Tell I', 1001, 'Meier, Hans', 0);");
    dlg->GastNameEdit[4]->setText("weg");
    // Changing the current row alone is enough; no signal has to be emitted by hand for the list.
    dlg->ListBoxPaarungen->setCurrentRow(1);
    EXPECT_EQ(dlg->EditHeimmannschaft->text(), "SV Tell I");
    EXPECT_EQ(dlg->EditGastmannschaft->text(), "SG Adler I");
    EXPECT_EQ(Intdat.HeimVereinsnummer, lineupdata::kTell);
    EXPECT_EQ(Intdat.GastVereinsnummer, lineupdata::kAdler);
    EXPECT_EQ(dlg->HeimPassnrEdit[0]->text(), "1001");
    // Choosing a pairing clears the guest rows too, so "weg" is gone.
    EXPECT_EQ(dlg->GastNameEdit[4]->text(), "");
}

TEST_F(LineupDialogs, StoredLineUpsOpenWithTheirRowsAndSaveUnchanged)
{
    // One by hand in the discipline that has leader data now, one from the leader data.
    Aufstellung hand;
    // Discipline 0 has leader data, yet this line-up is stored as made by hand, since WklModus is
    // left unset.
    hand.Diszindex = 0;
    hand.Mklname = "Getippt";
    hand.Dgnr = "7";
    hand.Dgtermin = "1.1.2027";
    hand.Mschstaerke = "3";
    hand.Mschnameheim = "Eigene";
    hand.Mschnamegast = "Fremde";
    // The three fields are pass number, name and lane; row 0 has a name but no pass number, and
    // guest row 1 a ten-digit pass number.
    hand.Heim[0] = {"", "Ohne Pass", "3"};
    hand.Gast[1] = {"9876543210", "Lang", "4"};
    const int tHand = SaveMannschaftsaufstellung(hand, -2).Tindex;

    // A copy of the hand-made line-up, so both stored line-ups share the same rows and the loop
    // can check them alike.
    Aufstellung wkl = hand;
    wkl.WklModus = true;
    wkl.Mklname = "Kreisliga";
    wkl.Mklindex = 0;
    wkl.Dgindex = 1;
    wkl.Dgnr = "2";
    wkl.Paarindex = 0;
    wkl.Sortflag = 1;
    wkl.Mschnameheim = "Gespeichert Heim";
    // Both are saved under -2, so each gets a new Tindex.
    const int tWkl = SaveMannschaftsaufstellung(wkl, -2).Tindex;
    // Taken after both saves, so opening and saving each again must write identical result rows.
    const SqlTable vorher = VereinDb.Query("SELECT * FROM Ergebnisse ORDER BY Tindex, Heimflag, Ergnr;");

    for (int t : {tHand, tWkl}) {
        SCOPED_TRACE(t);
        Oeffnen(t);
        // Each line-up opens in the mode it was stored in, whatever the discipline offers now.
        EXPECT_EQ(dlg->WklModus(), t == tWkl);
        EXPECT_EQ(dlg->HeimNameEdit[0]->text(), "Ohne Pass");
        EXPECT_EQ(dlg->HeimPassnrEdit[0]->text(), "");
        EXPECT_EQ(dlg->HeimScheibennrEdit[0]->text(), "3");
        EXPECT_EQ(dlg->GastPassnrEdit[1]->text(), "9876543210");
        EXPECT_EQ(dlg->EditWettkampfdatum->text(), "1.1.2027");
        EXPECT_EQ(dlg->EditMschstaerke->text(), "3");
        EXPECT_EQ(dlg->EditGastmannschaft->text(), "Fremde");
        if (t == tHand) {
            EXPECT_EQ(dlg->ComboBoxKlasse->currentText(), "Getippt");
            EXPECT_EQ(dlg->ComboBoxWettkampfnr->currentText(), "7");
        } else {
            // The stored home team name is kept although the selected pairing's home team differs.
            EXPECT_EQ(dlg->EditHeimmannschaft->text(), "Gespeichert Heim");
            EXPECT_EQ(dlg->ComboBoxWettkampfnr->currentIndex(), 1);
            EXPECT_EQ(dlg->ListBoxPaarungen->currentRow(), 0);
            EXPECT_TRUE(dlg->RadioButton1->isChecked());
        }
        // Leaving the fields and saving keeps every row.
        Fokus(dlg->EditHeimmannschaft);
        Fokus(dlg->EditGastmannschaft);
        Fokus(dlg->HeimNameEdit[5]);
        Verarbeiten();
        EXPECT_EQ(dlg->GastPassnrEdit[1]->text(), "9876543210");
        dlg->SpeichernF21Click();
        // Saving hides the dialog.
        EXPECT_FALSE(dlg->isVisible());
        // The dialog can still report its line-up after saving while hidden.
        const Aufstellung a = dlg->Aktuell();
        EXPECT_EQ(a.WklModus, t == tWkl);
    }
    EXPECT_EQ(VereinDb.Query("SELECT * FROM Ergebnisse ORDER BY Tindex, Heimflag, Ergnr;").rows, vorher.rows);
    // A line-up made by hand is stored with class index -1.
    EXPECT_EQ(VereinDb.Query("SELECT Mklindex FROM Mannschaft WHERE Tindex = ?;", {SqlInt(tHand)}).Int(0, 0), -1);
}

TEST_F(LineupDialogs, SaveWithADuplicateLaneKeepsTheDialogOpen)
{
    Oeffnen(-2);
    // "5" and "05" are different texts but the same lane on saving; the message quotes the later
    // field's text.
    dlg->HeimScheibennrEdit[0]->setText("5");
    dlg->GastScheibennrEdit[2]->setText("05");
    dlg->SpeichernF21Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Streifennr. 05 bereits vorhanden!");
    EXPECT_TRUE(dlg->isVisible());
    // The dialog stays open, the focus goes to the second of the two fields and nothing is
    // written.
    EXPECT_TRUE(WarteBis([&] { return dlg->GastScheibennrEdit[2]->hasFocus(); }));
    EXPECT_EQ(VereinDb.Query("SELECT COUNT(*) FROM Mannschaft;").Int(0, 0), 0);
}

TEST_F(LineupDialogs, TeamStrengthIsClampedAndMovesTheGap)
{
    Oeffnen(-2);
    // Each case is typed value, value shown after leaving, gap row: 0 is raised to 1, 99 is
    // lowered to 15, 6 stays.
    const std::tuple<const char*, const char*, int> faelle[] = {{"0", "1", 1}, {"99", "15", 15}, {"6", "6", 6}};
    for (const auto& [ein, aus, n] : faelle) {
        dlg->EditMschstaerke->setText(ein);
        Fokus(dlg->EditMschstaerke);
        // Leaving the field is what clamps the value and moves the gap.
        Fokus(dlg->EditHeimmannschaft);
        ASSERT_TRUE(WarteBis([&] { return dlg->EditMschstaerke->text() == aus; })) << ein;
        // The gap sits just before row index n: with n = 6, rows 5 and 6 are 24 pixels apart and
        // all others 19. With n = 15 no r equals 15, so all fourteen steps are 19.
        for (int r = 1; r < 15; ++r)
            EXPECT_EQ(dlg->HeimPassnrEdit[r]->y() - dlg->HeimPassnrEdit[r - 1]->y(), r == n ? 24 : 19) << ein << " " << r;
    }
    dlg->EditMschstaerke->setText("");
    Fokus(dlg->EditMschstaerke);
    Fokus(dlg->EditHeimmannschaft);
    // An empty strength is not clamped but refused with a message, and the field stays empty.
    ASSERT_TRUE(WarteBis([&] { return !boxes.Shown().empty(); }));
    EXPECT_EQ(boxes.Shown()[0].text.str(), Ansi("'' ist kein gültiger Integerwert"));
    EXPECT_EQ(dlg->EditMschstaerke->text(), "");
}

TEST_F(LineupDialogs, PickerSortsAndHandsTheShooterToTheFocusedRow)
{
    TPelkSchuetzenAnzeigenDlg* p = PelkSchuetzenAnzeigenDlg;
    // Checked before the picker is first shown: it is placed a twentieth of the screen's width
    // from the right edge and centred vertically; on a 1920-pixel screen x = 1920 − width − 96.
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(p->x(), s.width() - p->width() - s.width() / 20);
    EXPECT_EQ(p->y(), s.height() / 2 - p->height() / 2);

    Oeffnen(-2);
    // Row 1 is the pairing named in this line's comment; its home club is the one the picker
    // lists.
    dlg->ListBoxPaarungen->setCurrentRow(1);  // SV Tell I - SG Adler I
    dlg->SchtzenanzeigenF51Click();
    ASSERT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), QString::fromUtf8("Schützen SV Tell"));
    // Taking a shooter needs a selection.
    EXPECT_FALSE(p->ButtonUebernehmen->isEnabled());
    auto spalte0 = [&] {
        QStringList l;
        for (int i = 0; i < p->ListView1->topLevelItemCount(); ++i) l << p->ListView1->topLevelItem(i)->text(0);
        return l;
    };
    // The first column is sorted as numbers: as text "9" would come last, after "1001".
    EXPECT_EQ(spalte0(), (QStringList{"9", "10", "100", "1001"}));
    emit p->ListView1->header()->sectionClicked(0);
    // A click on the sorted column's header reverses its order.
    EXPECT_EQ(spalte0(), (QStringList{"1001", "100", "10", "9"}));
    p->ListView1->topLevelItem(2)->setSelected(true);  // pass number 10
    EXPECT_TRUE(p->ButtonUebernehmen->isEnabled());
    emit p->ListView1->header()->sectionClicked(1);
    EXPECT_EQ(spalte0(), (QStringList{"10", "9", "1001", "100"}));
    // The selected shooter stays selected after sorting by another column.
    EXPECT_EQ(p->ListView1->selectedItems().value(0)->text(0), "10");

    // Into the guest row that had the focus last: the guest club's list was loaded on entering it.
    Fokus(dlg->GastNameEdit[2]);
    EXPECT_EQ(Intdat.SchuetzenlisteVerein, lineupdata::kAdler);
    p->ListView1->topLevelItem(0)->setSelected(true);
    // The text of the selected entry is read, since which number heads the guest club's list is
    // not fixed here.
    const QString nr = p->ListView1->selectedItems().value(0)->text(0);
    // The shooter goes into the row whose field last had the focus, and the focus moves on to that
    // row's lane.
    p->ApplySchuetze();
    EXPECT_EQ(dlg->GastPassnrEdit[2]->text(), nr);
    EXPECT_EQ(dlg->GastNameEdit[2]->text(), nr == "2001" ? "Schmid, Lisa" : "Lang, Nummer");
    EXPECT_TRUE(WarteBis([&] { return dlg->GastScheibennrEdit[2]->hasFocus(); }));

    // Not into a field outside the grid; Enter with nothing selected does nothing.
    Fokus(dlg->EditGastmannschaft);
    // Emptied first, so any shooter written into a grid row would show.
    dlg->GastPassnrEdit[3]->clear();
    p->ApplySchuetze();
    EXPECT_EQ(dlg->GastPassnrEdit[3]->text(), "");
    p->ListView1->clearSelection();
    // Return with nothing selected neither takes anyone nor closes the picker.
    Taste(p->ListView1, Qt::Key_Return);
    EXPECT_TRUE(p->isVisible());

    // Closing remembers the open picker; the next pairing brings it back.
    dlg->Beenden1Click();
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(Konfigdaten.SchuetzenAnzeigeOffen, 1);
    Oeffnen(-2);
    EXPECT_TRUE(p->isVisible());
    // Escape in the picker hides only the picker, so the next closing stores 0.
    Taste(p->ListView1, Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    dlg->Beenden1Click();
    EXPECT_EQ(Konfigdaten.SchuetzenAnzeigeOffen, 0);
}

TEST_F(LineupDialogs, StoredLineUpsListOpensAndDeletes)
{
    // Tindex 0, 1 and 5; only Tindex 1 gets discipline 8, which the club does not have.
    for (int t : {0, 1, 5}) InsertTestMannschaft(t, t == 1 ? 8 : 0, "Heim" + std::to_string(t), "Gast");
    // The fields are home flag, pass number, name, lane and row: home row 0 of Tindex 5, which the
    // opened dialog shows.
    InsertTestErgebnis(5, {1, 1001, "Meier, Hans", "1", 0});
    TPelkMannschaftenDlg* m = PelkMannschaftenDlg;
    // 7 is past the three entries, so the list lowers it to the last position, 2.
    Intdat.AktMannschaftIndex = 7;
    m->show();
    Verarbeiten();
    ASSERT_EQ(m->ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(m->ListView1->topLevelItem(0)->text(3), "Heim5 - Gast");
    EXPECT_EQ(m->ListView1->topLevelItem(1)->text(0), "");  // discipline 8 does not exist
    EXPECT_EQ(Intdat.AktMannschaftIndex, 2);
    // The list is newest first, positions 0, 1, 2 holding Tindex 5, 1, 0, so position 2 holds
    // Tindex 0.
    EXPECT_EQ(m->GewaehlterTindex(), 0);

    // Opening the newest shows its rows in the line-up dialog.
    m->SelectPosition(0);
    // The dialog is opened with its own event loop, so a zero timer is how the test acts inside
    // it: it reads row 0 and closes the dialog, which lets Bearbeiten1Click return. QPointer
    // guards against the dialog being gone.
    QPointer<TPelkMannschaftsaufstellungDlg> d = dlg;
    QString gesehen;
    QTimer::singleShot(0, dlg, [d, &gesehen] {
        if (d) {
            gesehen = d->HeimNameEdit[0]->text();
            d->Beenden1Click();
        }
    });
    m->Bearbeiten1Click();
    EXPECT_EQ(gesehen, "Meier, Hans");

    // Deleting asks first; Cancel keeps, OK deletes that one line-up.
    m->SelectPosition(1);
    // Only the first question is answered with Cancel; the second deletion goes ahead.
    boxes.Answer(IDCANCEL);
    m->markiertenEintrag1Click();
    EXPECT_EQ(m->ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(boxes.Shown().back().caption, "Eintrag entfernen");
    m->markiertenEintrag1Click();
    // Position 1 held Tindex 1; afterwards positions 0 and 1 hold Tindex 5 and 0.
    ASSERT_EQ(m->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(VereinDb.Query("SELECT COUNT(*) FROM Mannschaft WHERE Tindex = 1;").Int(0, 0), 0);
    EXPECT_EQ(m->GewaehlterTindex(), 0);  // position 1 now holds Tindex 0

    m->SelectPosition(0);
    m->close();
    // Closing stores the selected position.
    EXPECT_EQ(Intdat.AktMannschaftIndex, 0);
    m->show();
    Verarbeiten();
    m->alleEintrge1Click();
    EXPECT_EQ(boxes.Shown().back().caption.str(), Ansi("Alle Einträge entfernen"));
    EXPECT_EQ(m->ListView1->topLevelItemCount(), 0);
    // With no entries left the position is -1 and opening is disabled.
    EXPECT_EQ(Intdat.AktMannschaftIndex, -1);
    EXPECT_FALSE(m->Bearbeiten1->isEnabled());
    m->Bearbeiten1Click();  // nothing selected: nothing opens
    EXPECT_FALSE(dlg->isVisible());
    m->Hilfe1Click();
    dlg->HilfeF11Click();
    // Each dialog asks for its own topic, in the order the buttons were clicked.
    EXPECT_EQ(hilfe, (std::vector<QString>{"PelkMschF3.html", "PelkMschAufstlg.html"}));
    m->close();
}

TEST_F(LineupDialogs, HandMadeLineUpKeepsItsModeInADisciplineWithLeaderData)
{
    Aufstellung hand;
    hand.Diszindex = 0;
    hand.Mklname = "Getippt";
    hand.Dgnr = "4";
    hand.Mschnameheim = "Eigene";
    hand.Heim[0] = {"1001", "Meier, Hans", "1"};
    // Saved under -2 as a new hand-made line-up in discipline 0.
    const int t = SaveMannschaftsaufstellung(hand, -2).Tindex;
    // The discipline's leader-data settings change after the line-up was stored; the stored mode
    // still decides.
    VereinDb.Exec("UPDATE Disznamen SET Kampfindex = 2, Mklindex = 1 WHERE Nr = 0;");

    Oeffnen(t);
    ASSERT_FALSE(dlg->WklModus());
    EXPECT_TRUE(dlg->ComboBoxKlasse->isEditable());
    // By hand the picker button is hidden, and its click does nothing.
    EXPECT_FALSE(dlg->SchtzenanzeigenF51->isVisible());
    dlg->SchtzenanzeigenF51Click();
    EXPECT_FALSE(PelkSchuetzenAnzeigenDlg->isVisible());
    // A match choice does not bring leader data into a hand-made line-up; the typed match number
    // stays.
    emit dlg->ComboBoxWettkampfnr->activated(0);
    EXPECT_EQ(dlg->ComboBoxWettkampfnr->currentText(), "4");
    EXPECT_EQ(dlg->HeimNameEdit[0]->text(), "Meier, Hans");

    // Esc in a field closes without saving.
    dlg->HeimNameEdit[0]->setText("Anders");
    // Escape closes without saving: the stored name is still the old one.
    Taste(dlg->HeimNameEdit[0], Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(VereinDb.Query("SELECT Sname FROM Ergebnisse;").Cell(0, 0), "Meier, Hans");

    Oeffnen(t);
    dlg->SpeichernF21Click();
    ASSERT_FALSE(dlg->isVisible());
    const SqlTable m = VereinDb.Query("SELECT Mklindex, Dgindex, Dgnr, Vrnrheim, Vrnrgast FROM Mannschaft;");
    // Class and match indices stay -1, the typed match number 4 is kept and the club numbers stay
    // 0.
    EXPECT_EQ(m.Int(0, 0), -1);
    EXPECT_EQ(m.Int(0, 1), -1);
    EXPECT_EQ(m.Int(0, 2), 4);
    EXPECT_EQ(m.Int(0, 3), 0);
    EXPECT_EQ(m.Int(0, 4), 0);
    // Saving leaves the discipline's own row unchanged.
    const SqlTable d = VereinDb.Query("SELECT Kampfindex, Mklindex FROM Disznamen WHERE Nr = 0;");
    EXPECT_EQ(d.Int(0, 0), 2);
    EXPECT_EQ(d.Int(0, 1), 1);
}

TEST(LineupWindows, CreatedAtStartAndResetAtTheEnd)
{
    // Not in the fixture, so the databases are made here and the windows come from the program's
    // start-up code.
    TestDatabases dbs;
    CreateWindows();
    ASSERT_NE(PelkMannschaftsaufstellungDlg, nullptr);
    ASSERT_NE(PelkMannschaftenDlg, nullptr);
    ASSERT_NE(PelkSchuetzenAnzeigenDlg, nullptr);
    // The print command hands the line-up as it stands to the report module.
    Aufstellung gedruckt;
    // The lambda holds a reference to a local, so the handler is reset right after use and never
    // called once this test has ended.
    TPelkMannschaftsaufstellungDlg::SetDruckHandler([&](QWidget*, const Aufstellung& a) { gedruckt = a; });
    PelkMannschaftsaufstellungDlg->GastNameEdit[3]->setText("Druck");
    PelkMannschaftsaufstellungDlg->DruckenF81Click();
    TPelkMannschaftsaufstellungDlg::SetDruckHandler({});
    EXPECT_EQ(gedruckt.Gast[3].Sname, "Druck");
    // The picker is shown and hidden so that DestroyWindows also meets a picker that has been
    // shown.
    PelkSchuetzenAnzeigenDlg->Anzeigen();
    PelkSchuetzenAnzeigenDlg->hide();
    DestroyWindows();
    // Destroying resets all three global pointers, so later code can tell the windows are gone.
    EXPECT_EQ(PelkMannschaftsaufstellungDlg, nullptr);
    EXPECT_EQ(PelkMannschaftenDlg, nullptr);
    EXPECT_EQ(PelkSchuetzenAnzeigenDlg, nullptr);
}

TEST_F(LineupDialogs, StoredLineUpTakesAnotherDisciplineUnderItsOwnIndex)
{
    // Discipline 8 is no longer in the club's list: the line-up still opens, by hand, and saves under it.
    InsertTestMannschaft(3, 8, "Alt Heim", "Alt Gast");
    // Home flag 0 and row 1 put Schmid, Lisa in guest row 1, lane 6.
    InsertTestErgebnis(3, {0, 2001, "Schmid, Lisa", "6", 1});
    Oeffnen(3);
    EXPECT_FALSE(dlg->WklModus());
    // No entry in the discipline box matches, so none is current, yet the line-up opens by hand
    // with its rows.
    EXPECT_EQ(dlg->ComboBoxDisz->currentIndex(), -1);
    EXPECT_EQ(dlg->GastNameEdit[1]->text(), "Schmid, Lisa");
    dlg->SpeichernF21Click();
    ASSERT_FALSE(dlg->isVisible());
    // Saving keeps the missing discipline's index 8.
    EXPECT_EQ(VereinDb.Query("SELECT Diszindex FROM Mannschaft WHERE Tindex = 3;").Int(0, 0), 8);

    // Choosing a discipline starts over as a new line-up of it; saving replaces the stored one.
    Oeffnen(3);
    dlg->ComboBoxDisz->setCurrentIndex(0);
    // Choosing a discipline starts a new line-up of it: leader mode, the first pairing's home team
    // and empty rows.
    emit dlg->ComboBoxDisz->activated(0);
    EXPECT_TRUE(dlg->WklModus());
    EXPECT_EQ(dlg->EditHeimmannschaft->text(), "SSV Moor II");
    EXPECT_EQ(dlg->GastNameEdit[1]->text(), "");
    dlg->HeimPassnrEdit[0]->setText("1001");
    dlg->SpeichernF21Click();
    ASSERT_FALSE(dlg->isVisible());
    const SqlTable m = VereinDb.Query("SELECT Tindex, Diszindex, Mschnameheim, Vrnrheim FROM Mannschaft;");
    ASSERT_EQ(m.RowCount(), 1);
    // Still one line-up under Tindex 3; the old one is replaced, not added to.
    EXPECT_EQ(m.Int(0, 0), 3);
    EXPECT_EQ(m.Int(0, 1), 0);
    EXPECT_EQ(m.Cell(0, 2), "SSV Moor II");
    EXPECT_EQ(m.Int(0, 3), lineupdata::kMoor);
    // Home flag 1, row 0 is the home row where 1001 was typed.
    EXPECT_EQ(VereinDb.Query("SELECT Passnr FROM Ergebnisse WHERE Tindex = 3 AND Heimflag = 1 AND Ergnr = 0;").Int(0, 0), 1001);
}

TEST_F(LineupDialogs, TabbingIntoAPairingListWithoutSelectionKeepsTheRows)
{
    // The stored pairing position no longer exists: no line is selected.
    InsertTestMannschaft(0, 0, "Alt Heim", "Alt Gast", 4, 0, 0);
    // Only three pairings exist, so position 7 selects none.
    VereinDb.Exec("UPDATE Mannschaft SET Paarindex = 7;");
    InsertTestErgebnis(0, {1, 1001, "Meier, Hans", "1", 0, 90, 900});
    Oeffnen(0);
    ASSERT_TRUE(dlg->WklModus());
    ASSERT_EQ(dlg->ListBoxPaarungen->count(), 3);
    ASSERT_EQ(dlg->ListBoxPaarungen->currentRow(), -1);
    // Tab as the reason, because entering the list by Tab must not pick a pairing and reset the
    // rows.
    dlg->ListBoxPaarungen->setFocus(Qt::TabFocusReason);
    Verarbeiten();
    EXPECT_EQ(dlg->HeimNameEdit[0]->text(), "Meier, Hans");
    EXPECT_EQ(dlg->EditHeimmannschaft->text(), "Alt Heim");
    // Saved without a pairing line: position -1 and the club numbers of the first pairing.
    dlg->SpeichernF21Click();
    ASSERT_FALSE(dlg->isVisible());
    const SqlTable m = VereinDb.Query("SELECT Paarindex, Vrnrheim, Mschnameheim FROM Mannschaft;");
    // With no pairing selected the line-up is saved at position -1, with the first pairing's home
    // club number and the stored home name.
    EXPECT_EQ(m.Int(0, 0), -1);
    EXPECT_EQ(m.Int(0, 1), lineupdata::kMoor);
    EXPECT_EQ(m.Cell(0, 2), "Alt Heim");
    // The result sum stored with the row survives opening and saving.
    EXPECT_EQ(VereinDb.Query("SELECT Ergsumme FROM Ergebnisse WHERE Sname = 'Meier, Hans';").Int(0, 0), 90);
}

// Digit fields refuse other characters by what they would hold, so every editing and moving key works.
TEST_F(LineupDialogs, DigitFieldsTakeEditingKeysAndRefuseOtherCharacters)
{
    // By hand, so the match number box can be typed into and the grid rows, defaults apart, are
    // empty.
    Konfigdaten.AktDisziplinIndex = 1;  // by hand: the match number is typed
    Oeffnen(-2);
    ASSERT_FALSE(dlg->WklModus());
    const struct {
        const char* name;
        QLineEdit* feld;
        QWidget* naechstes;  // where Tab goes
        QWidget* voriges;    // where Shift+Tab goes
    } felder[] = {
        {"pass number", dlg->GastPassnrEdit[2], dlg->GastNameEdit[2], dlg->GastScheibennrEdit[1]},
        {"team strength", dlg->EditMschstaerke, dlg->EditHeimmannschaft, dlg->RadioButton1},
        {"match number typed by hand", dlg->ComboBoxWettkampfnr->lineEdit(), dlg->EditWettkampfdatum, dlg->ComboBoxKlasse},
    };
    for (const auto& f : felder) {
        SCOPED_TRACE(f.name);
        QLineEdit* e = f.feld;
        ASSERT_NE(e, nullptr);
        e->clear();
        Fokus(e);
        // The letter, the minus and the blank are refused; only "1" stays.
        Tippen(e, "1a- ");
        EXPECT_EQ(e->text(), "1");
        Taste(e, Qt::Key_Home, Qt::NoModifier);
        Tippen(e, "2");
        // Home then "2" puts the digit in front: "21".
        EXPECT_EQ(e->text(), "21");
        Taste(e, Qt::Key_End, Qt::NoModifier);
        Taste(e, Qt::Key_Left, Qt::NoModifier);
        Taste(e, Qt::Key_Backspace, Qt::NoModifier, "\b");
        // End then Left leaves the cursor between 2 and 1, so Backspace removes the 2.
        EXPECT_EQ(e->text(), "1");
        // Each Ctrl key carries the ASCII control code Ctrl with that letter produces (A 0x01, C
        // 0x03, X 0x18, V 0x16), as a real keyboard event would.
        Taste(e, Qt::Key_A, Qt::ControlModifier, "\x01");
        EXPECT_EQ(e->selectedText(), "1");
        Taste(e, Qt::Key_C, Qt::ControlModifier, "\x03");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "1");
        Taste(e, Qt::Key_X, Qt::ControlModifier, "\x18");
        EXPECT_EQ(e->text(), "");
        QGuiApplication::clipboard()->setText("57");
        Taste(e, Qt::Key_V, Qt::ControlModifier, "\x16");
        EXPECT_EQ(e->text(), "57");
        QGuiApplication::clipboard()->setText("5b");
        Taste(e, Qt::Key_V, Qt::ControlModifier, "\x16");
        // A paste with a letter is refused as a whole, leaving "57".
        EXPECT_EQ(e->text(), "57");
        e->setText("1");  // a team strength or pass number the leader data do not know
        // A value the leader data do not know must not hold the focus or raise a message on Tab.
        TabTaste(true);
        EXPECT_EQ(Steuerelement(QApplication::focusWidget()), f.naechstes);
        Fokus(e);
        TabTaste(false);
        EXPECT_EQ(Steuerelement(QApplication::focusWidget()), f.voriges);
    }
    // None of the three fields raised a message.
    EXPECT_TRUE(boxes.Shown().empty());
}

// A paste into a field of the grid is taken only when its keys could have typed it, and only whole:
// a character they drop, or more than the field holds, is refused with a beep.
TEST_F(LineupDialogs, PastesIntoTheFieldsObeyTheirKeys)
{
    Konfigdaten.AktDisziplinIndex = 1;  // by hand: the match number is typed
    Oeffnen(-2);
    ASSERT_FALSE(dlg->WklModus());
    int beeps = 0;
    // Beeps are counted instead of sounded.
    services::setBeep([&] { ++beeps; });
    const struct {
        const char* name;
        QLineEdit* feld;
        const char* vorher;  // selected before the paste
        const char* eingefuegt;
        bool genommen;
    } faelle[] = {
        {"pass number", dlg->HeimPassnrEdit[3], "", "12345", true},
        {"pass number with a blank", dlg->HeimPassnrEdit[4], "", "12 3", false},
        {"pass number longer than the field", dlg->HeimPassnrEdit[5], "", "12345678901", false},
        {"team strength", dlg->EditMschstaerke, "4", "15", true},
        {"team strength longer than the field", dlg->EditMschstaerke, "4", "150", false},
        {"match number typed by hand", dlg->ComboBoxWettkampfnr->lineEdit(), "", "7", true},
        {"match number with a letter", dlg->ComboBoxWettkampfnr->lineEdit(), "", "7a", false},
        {"lane with letters", dlg->GastScheibennrEdit[3], "9", "A12", true},
        {"lane with a blank", dlg->GastScheibennrEdit[4], "", "1 2", false},
        {"lane with a star", dlg->GastScheibennrEdit[5], "", "*5", false},
        {"lane longer than the field", dlg->GastScheibennrEdit[6], "", "1234567890123", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_NE(f.feld, nullptr);
        // The text to be replaced is set and then selected with Ctrl+A, so the paste replaces it
        // and its length alone is judged.
        f.feld->setText(f.vorher);
        Fokus(f.feld);
        // Sent to whatever Fokus left focused, which for the match box is its line edit.
        Taste(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier, "\x01");
        // Reset after the focus moves, so only the paste can count.
        beeps = 0;
        QGuiApplication::clipboard()->setText(f.eingefuegt);
        Taste(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier, "\x16");
        // A refused paste leaves the text from before untouched, not a shortened part of the
        // clipboard.
        EXPECT_EQ(f.feld->text(), f.genommen ? f.eingefuegt : f.vorher);
        EXPECT_EQ(beeps, f.genommen ? 0 : 1);
    }
    services::setBeep({});
    // Refusals only beep; no message box appears.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{});
}

// The name is looked up on every way out of a pass-number field; only Tab and Enter go on to the lane.
TEST_F(LineupDialogs, LeavingAPassNumberFieldMovesOnToTheLaneOnlyForwards)
{
    const struct {
        const char* name;
        std::function<void(TPelkMannschaftsaufstellungDlg*)> verlassen;
        std::function<QWidget*(TPelkMannschaftsaufstellungDlg*)> danach;
    } wege[] = {
        {"Tab", [](auto*) { TabTaste(true); }, [](auto* d) { return d->HeimScheibennrEdit[1]; }},
        {"Enter", [](auto* d) { Taste(d->HeimPassnrEdit[1], Qt::Key_Return, Qt::NoModifier, "\r"); },
         [](auto* d) { return d->HeimScheibennrEdit[1]; }},
        {"Shift+Tab", [](auto*) { TabTaste(false); }, [](auto* d) { return d->HeimScheibennrEdit[0]; }},
        {"click into another pass number", [](auto* d) { Fokus(d->GastPassnrEdit[0]); },
         [](auto* d) { return d->GastPassnrEdit[0]; }},
        {"click on a team name", [](auto* d) { Fokus(d->EditGastmannschaft); }, [](auto* d) { return d->EditGastmannschaft; }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.name);
        // Opened anew for each way, so no earlier pass number or focus carries over.
        Oeffnen(-2);
        ASSERT_TRUE(dlg->WklModus());
        Fokus(dlg->HeimPassnrEdit[1]);
        Tippen(dlg->HeimPassnrEdit[1], "1001");
        // Whatever the way out, the name is looked up.
        w.verlassen(dlg);
        ASSERT_TRUE(WarteBis([&] { return dlg->HeimNameEdit[1]->text() == "Meier, Hans"; }));
        Verarbeiten();
        // Tab and Enter go on to row 1's lane, Shift+Tab back to row 0's lane, a click keeps its
        // target.
        EXPECT_EQ(QApplication::focusWidget(), w.danach(dlg));
        dlg->Beenden1Click();
    }
}

// A click that leaves a pass-number field is not taken away by the look-up or by its message.
TEST_F(LineupDialogs, AClickThatLeavesAPassNumberFieldKeepsItsClick)
{
    for (const bool doppelt : {false, true}) {
        SCOPED_TRACE(doppelt ? "duplicate pass number" : "known pass number");
        Oeffnen(-2);
        boxes.Clear();
        // Guest row 4 holds 1001 only in the duplicate case.
        dlg->GastPassnrEdit[4]->setText(doppelt ? "1001" : "");
        // Button 2 is checked first, so the click on button 1 visibly changes the choice.
        dlg->RadioButton2->setChecked(true);
        Fokus(dlg->HeimPassnrEdit[0]);
        Tippen(dlg->HeimPassnrEdit[0], "1001");
        // Only the press is sent; the release follows after the check below.
        MausDruecken(dlg->RadioButton1);
        Verarbeiten();
        // While the button is held nothing is checked yet.
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(dlg->HeimNameEdit[0]->text(), "");
        MausLoslassen(dlg->RadioButton1);
        EXPECT_TRUE(dlg->RadioButton1->isChecked());
        Verarbeiten();
        if (doppelt) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "Passnr. 1001 bereits vorhanden!");
            // A duplicate brings the message and takes the focus back, though the click has
            // already checked the button.
            EXPECT_TRUE(WarteBis([&] { return dlg->HeimPassnrEdit[0]->hasFocus(); }));
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_EQ(dlg->HeimNameEdit[0]->text(), "Meier, Hans");
            // A known number fills the name and the clicked button keeps the focus.
            EXPECT_TRUE(dlg->RadioButton1->hasFocus());
        }
        dlg->Beenden1Click();
    }
}

// With leader data a pass number typed over with one they do not know takes the name away.
TEST_F(LineupDialogs, UnknownPassNumberEmptiesTheNameOnlyWithLeaderData)
{
    const struct {
        const char* name;
        int disziplin;
        const char* getippt;  // nullptr: left unchanged
        const char* nameDanach;
    } faelle[] = {
        {"leader data, typed over with an unknown number", 0, "4711", ""},
        {"leader data, emptied", 0, "", ""},
        {"leader data, unknown number left unchanged", 0, nullptr, "Vorgabe"},
        {"leader data, typed over with a known number", 0, "2001", "Schmid, Lisa"},
        {"by hand, typed over with an unknown number", 1, "4711", "Vorgabe"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Konfigdaten.AktDisziplinIndex = f.disziplin;
        VereinDb.Exec("DELETE FROM Mschvorgabe;");
        VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES (?, ?, 555, 'Vorgabe', 3);",
                      {SqlInt(f.disziplin), SqlText(f.disziplin == 0 ? "SSV Moor II" : "SV Tell I")});
        Oeffnen(-2);
        ASSERT_EQ(dlg->WklModus(), f.disziplin == 0);
        ASSERT_EQ(dlg->HeimNameEdit[3]->text(), "Vorgabe");
        QLineEdit* pass = dlg->HeimPassnrEdit[3];
        Fokus(pass);
        if (f.getippt) {
            // Ctrl+A and Backspace empty the field first, so the typed text replaces the number.
            Taste(pass, Qt::Key_A, Qt::ControlModifier, "\x01");
            Taste(pass, Qt::Key_Backspace, Qt::NoModifier, "\b");
            Tippen(pass, f.getippt);
        }
        // Leaving the field starts the look-up.
        Fokus(dlg->GastNameEdit[9]);
        Verarbeiten();
        EXPECT_EQ(dlg->HeimNameEdit[3]->text().toStdString(), f.nameDanach);
        dlg->Beenden1Click();
    }
}

// Tab and Shift+Tab walk through every control and come back, from where the dialog puts the focus;
// Enter goes on like Tab.
TEST_F(LineupDialogs, TabShiftTabAndEnterReachEveryControl)
{
    const struct {
        const char* name;
        int disziplin;
        // Both cases know row 0 on each side; the defaults and the typed numbers below are the
        // same in both.
        std::vector<int> bekannteHeimzeilen, bekannteGastzeilen;  // rows whose pass number the leader data know
    } faelle[] = {
        {"leader data with the home team's default line-up", 0, {0}, {0}},
        {"by hand with typed pass numbers", 1, {0}, {0}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Konfigdaten.AktDisziplinIndex = f.disziplin;
        VereinDb.Exec("DELETE FROM Mschvorgabe;");
        VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES "
                      "(?1, ?2, 1001, 'Meier, Hans', 0), (?1, ?2, 4242, 'Ohne Daten', 1);",
                      {SqlInt(f.disziplin), SqlText(f.disziplin == 0 ? "SSV Moor II" : "SV Tell I")});
        Oeffnen(-2);
        ASSERT_EQ(dlg->WklModus(), f.disziplin == 0);
        ASSERT_EQ(dlg->HeimPassnrEdit[1]->text(), "4242");
        dlg->GastPassnrEdit[0]->setText("2001");
        // 2001 in guest row 0 is known; 77 in row 2 is not.
        dlg->GastPassnrEdit[2]->setText("77");
        Verarbeiten();
        // The walk starts where the dialog put the focus on opening, not at a chosen control.
        QWidget* start = Steuerelement(QApplication::focusWidget());
        ASSERT_NE(start, nullptr);
        ASSERT_EQ(start->window(), dlg);

        const std::set<QWidget*> alle = Bedienelemente(dlg);
        for (const bool vorwaerts : {true, false}) {
            SCOPED_TRACE(vorwaerts ? "Tab" : "Shift+Tab");
            std::set<QWidget*> erreicht = {start};
            bool zurueck = false;
            // A walk may take three times as many steps as there are controls, so one that cycles
            // without returning to the start still ends.
            for (std::size_t i = 0; i < 3 * alle.size() && !zurueck; ++i) {
                TabTaste(vorwaerts);
                QWidget* jetzt = Steuerelement(QApplication::focusWidget());
                zurueck = jetzt == start;
                erreicht.insert(jetzt);
            }
            EXPECT_TRUE(zurueck) << "the walk never came back to " << start->objectName().toStdString();
            std::set<QWidget*> erwartet = alle;
            // Forwards a known pass number fills the name and goes on to the lane.
            if (vorwaerts) {
                // Forwards, Tab from a known pass number skips that row's name, so those name
                // fields need not be reached.
                for (int r : f.bekannteHeimzeilen) erwartet.erase(dlg->HeimNameEdit[r]);
                for (int r : f.bekannteGastzeilen) erwartet.erase(dlg->GastNameEdit[r]);
            }
            for (QWidget* w : erwartet)
                EXPECT_TRUE(erreicht.count(w)) << "not reached: " << w->objectName().toStdString() << " "
                                               << w->metaObject()->className();
        }
        // Enter goes on like Tab, also out of the class and match boxes that can be typed into.
        Fokus(dlg->ComboBoxDisz);
        // In leader mode the class and match boxes are not editable, so both kinds of box are
        // passed through with Enter.
        for (QWidget* naechstes : {static_cast<QWidget*>(dlg->ComboBoxKlasse), static_cast<QWidget*>(dlg->ComboBoxWettkampfnr),
                                   static_cast<QWidget*>(dlg->EditWettkampfdatum)}) {
            Taste(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, "\r");
            Verarbeiten();
            EXPECT_EQ(Steuerelement(QApplication::focusWidget()), naechstes) << naechstes->objectName().toStdString();
        }
        // Walking through the rows neither changed nor emptied a name, the unknown 4242 included.
        EXPECT_EQ(dlg->HeimNameEdit[0]->text(), "Meier, Hans");
        EXPECT_EQ(dlg->HeimNameEdit[1]->text(), "Ohne Daten");
        EXPECT_EQ(dlg->GastNameEdit[0]->text(), "Schmid, Lisa");
        // No stop in either walk raised a message.
        EXPECT_TRUE(boxes.Shown().empty());
        dlg->Beenden1Click();
    }
}
