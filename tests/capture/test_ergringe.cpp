// The results-entry window on a real club database: loading a lane, typing, correction, deletion.
#include "ErfassungsFixture.h"

#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgNameDlg.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include "capture/Scheibenzeichnung.h"

namespace {
// Ring values and correction mark of one stored Schuss row.
struct Zeile {
    int ringwert, ringwert_z, kflag;
};

// Returns nullopt when the lane has no shot with this Ergnr.
std::optional<Zeile> SchussZeile(int tindex, const char* streifen, int ergnr)
{
    const SqlTable r = VereinDb.Query("SELECT Ringwert, Ringwert_z, Kflag FROM Schuss WHERE Tindex = ? AND Streifennr = ? AND Ergnr = ?;",
                                      {SqlInt(tindex), SqlText(streifen), SqlInt(ergnr)});
    if (r.Empty()) return std::nullopt;
    return Zeile{int(r.Int(0, 0)), int(r.Int(0, 1)), int(r.Int(0, 2))};
}

std::pair<int, int> TeilerZeile(int tindex, const char* streifen, int ergnr)
{
    const SqlTable r = VereinDb.Query("SELECT Teilerwert, Gflag FROM Teiler WHERE Tindex = ? AND Streifennr = ? AND Ergnr = ?;",
                                      {SqlInt(tindex), SqlText(streifen), SqlInt(ergnr)});
    // {-1, -1} marks a missing Teiler row, apart from the {0, 0} that a typed shot writes.
    return r.Empty() ? std::pair{-1, -1} : std::pair{int(r.Int(0, 0)), int(r.Int(0, 1))};
}

std::pair<int, int> Ergsumme(int tindex, const char* streifen)
{
    // Expects the lane's Ergebnisse row to exist, as InsertTestErgebnis creates it; row 0 is read
    // without an empty check.
    const SqlTable r = VereinDb.Query("SELECT Ergsumme, Ergsumme_z FROM Ergebnisse WHERE Tindex = ? AND Streifennr = ?;",
                                      {SqlInt(tindex), SqlText(streifen)});
    return {int(r.Int(0, 0)), int(r.Int(0, 1))};
}

// Counts every stored shot of the lane, wherever it lies in the grid.
int AnzahlSchuesse(int tindex, const char* streifen)
{
    return int(VereinDb.Query("SELECT COUNT(*) FROM Schuss WHERE Tindex = ? AND Streifennr = ?;", {SqlInt(tindex), SqlText(streifen)})
                   .Int(0, 0));
}
}

// Sets up the line-ups and results only; each test calls Zeigen itself once its shots are stored.
class ErgRingeTest : public ErfassungsTest {
protected:
    // One match (Tindex 5) of discipline 0 with a home shooter on lane 12 and a guest on lane 3.
    void Aufstellung(int anzSerien, int zehntel)
    {
        // Series hold ten fields each: with four series the grid has 40 fields, 0 to 39.
        Disziplin(0, anzSerien, zehntel);
        InsertTestMannschaft(5, 0, "SV Heim I", "SV Gast II");
        InsertTestErgebnis(5, {1, 1001, "Meier, Anna", "12", 0});
        InsertTestErgebnis(5, {0, 2002, "Schulz, Bernd", "3", 0});
        Intdat.AktMannschaftIndex = 0;
        Intdat.AktStreifenIndex = 0;  // lanes in descending order: "12", then "3"
    }
};

TEST_F(ErgRingeTest, NextShotPositionAfterLoadingALane)
{
    struct Fall {
        const char* name;
        std::vector<int> gespeichert;  // Ergnr of stored shots
        int akt, naechster;
    };
    // Each case lists the stored Ergnr and the expected current (grey) shot and next free field;
    // for example 0 to 38 stored gives current 38 and next 39, while a full lane wraps both to 0.
    const Fall faelle[] = {
        {"no shot", {}, 0, 0},
        {"one shot", {0}, 0, 1},
        {"39 of 40", [] { std::vector<int> v; for (int i = 0; i < 39; ++i) v.push_back(i); return v; }(), 38, 39},
        {"full lane", [] { std::vector<int> v; for (int i = 0; i < 40; ++i) v.push_back(i); return v; }(), 0, 0},
        {"shot beyond the grid counts as complete", {0, 1, 45}, 0, 0},
    };
    Aufstellung(4, 0);
    Zeigen();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Hide, replace the shots, then show again, so the lane is loaded anew for each case.
        ErgRingeDlg->hide();
        VereinDb.Exec("DELETE FROM Schuss;");
        for (int e : f.gespeichert) Schuss(5, "12", e, 9, 90);
        Zeigen();
        EXPECT_EQ(ErgRingeDlg->Streifennr, "12");
        EXPECT_EQ(ErgRingeDlg->AktSchussIndex, f.akt);
        EXPECT_EQ(ErgRingeDlg->SchussIndex, f.naechster);
        // The focus goes to the next free field and the grey mark to the current shot.
        EXPECT_EQ(FokusFeld(), f.naechster);
        EXPECT_EQ(GrauesFeld(), f.akt);
    }
}

TEST_F(ErgRingeTest, TypingASeriesWithEnterStoresEachShotAndMovesTheGreyField)
{
    Aufstellung(2, 0);
    Zeigen();
    ASSERT_EQ(FokusFeld(), 0);
    ASSERT_EQ(ErgRingeDlg->ComboBoxStreifennr->currentText(), "12");
    // The sum of these ten values is 88, and all ten fall into the first series of the two.
    const int werte[10] = {9, 10, 8, 10, 7, 9, 10, 6, 9, 10};
    int summe = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GrauesFeld(), i);
        Tippe(QString::number(werte[i]));
        Enter();
        summe += werte[i];
        EXPECT_EQ(FokusFeld(), i + 1);
        EXPECT_EQ(GrauesFeld(), i + 1);
        const auto z = SchussZeile(5, "12", i);
        ASSERT_TRUE(z);
        EXPECT_EQ(z->ringwert, werte[i]);
        // In a whole-ring lane Ringwert_z is always ten times the typed value.
        EXPECT_EQ(z->ringwert_z, werte[i] * 10);
        EXPECT_EQ(z->kflag, 0);
        // A typed shot also writes a Teiler row of {0, 0}.
        EXPECT_EQ(TeilerZeile(5, "12", i), (std::pair{0, 0}));
        EXPECT_EQ(Ergsumme(5, "12"), (std::pair{summe, summe * 10}));
        // The sums follow the fields on each entry.
        EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), QString::asprintf("%4d", summe));
    }
    EXPECT_EQ(ErgRingeDlg->SerienEdits[0]->text(), "88");
    // The second series stays empty while none of its fields holds a value.
    EXPECT_EQ(ErgRingeDlg->SerienEdits[1]->text(), "");
    EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), "  88");
    // The lane now has a result: its list entry is marked and stays selected.
    EXPECT_EQ(ErgRingeDlg->ComboBoxStreifennr->currentText(), "* 12");
    EXPECT_EQ(AnzahlSchuesse(5, "12"), 10);
    // The picture highlights the focused field's shot.
    EXPECT_EQ(ErgScheibeDlg->AusgewaehlterSchuss, 10);
}

TEST_F(ErgRingeTest, LeavingAFieldNobodyTypedIntoKeepsTheStoredShot)
{
    Aufstellung(1, 0);
    // A machine shot: 9 rings at position 120, -40 with Kflag 1.
    Schuss(5, "12", 0, 9, 90, 120, -40, 1);
    Zeigen();
    // The field shows something other than the stored shot without the user typing (a machine
    // record it could not read leaves its field empty).
    ErgRingeDlg->RingEdits[0]->setText("");
    Klicke(0);
    Enter();
    // Enter leaves field 0 and moves on to field 1.
    ASSERT_EQ(FokusFeld(), 1);
    const auto z = SchussZeile(5, "12", 0);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->ringwert, 9);
    // Ringwert 9 and Kflag 1 are kept, so the empty field wrote nothing.
    EXPECT_EQ(z->kflag, 1);
}

TEST_F(ErgRingeTest, TheSumsCountTheLastFieldOfTheLane)
{
    Aufstellung(1, 0);
    // Nine shots in a one-series lane of ten fields, so the focus starts on field 9, the last one.
    for (int i = 0; i < 9; ++i) Schuss(5, "12", i, 9, 90);
    Zeigen();
    ASSERT_EQ(FokusFeld(), 9);
    Tippe("10");
    Enter();  // the lane's last field is left; no ring field is entered after it
    EXPECT_TRUE(SchussZeile(5, "12", 9));
    // 9 × 9 + 10 = 91, counted although no ring field follows the last one.
    EXPECT_EQ(ErgRingeDlg->SerienEdits[0]->text(), "91");
    EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), "  91");
}

TEST_F(ErgRingeTest, ARingValueNoTargetGivesIsRefused)
{
    // A whole-ring lane takes at most 10 and a tenths lane at most 10.9; a tenths value needs a
    // point and exactly one decimal.
    const struct {
        const char* name;
        int zehntel;
        const char* getippt;
        bool gespeichert;
    } faelle[] = {
        {"whole 10", 0, "10", true},      {"whole 11", 0, "11", false},     {"whole 99", 0, "99", false},
        {"tenths 10.9", 1, "10.9", true}, {"tenths 11.0", 1, "11.0", false}, {"tenths 87 without point", 1, "87", false},
        {"tenths with a second place", 1, "9.48", false}, {"tenths with two points", 1, "9..4", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Every case rebuilds the tables, because the tenths setting of the discipline changes
        // from case to case.
        ErgRingeDlg->hide();
        VereinDb.Exec("DELETE FROM Schuss;");
        VereinDb.Exec("DELETE FROM Disznamen;");
        VereinDb.Exec("DELETE FROM Mannschaft;");
        VereinDb.Exec("DELETE FROM Ergebnisse;");
        Aufstellung(1, f.zehntel);
        boxen.Clear();
        Zeigen();
        ASSERT_EQ(FokusFeld(), 0);
        Tippe(f.getippt);
        Enter();
        // Lets queued events run so that the refusal box has been shown before it is checked.
        ProcessEventsFor(std::chrono::milliseconds(20));
        EXPECT_EQ(SchussZeile(5, "12", 0).has_value(), f.gespeichert);
        if (f.gespeichert) {
            EXPECT_TRUE(boxen.Shown().empty());
            continue;
        }
        ASSERT_EQ(boxen.Shown().size(), 1u);
        EXPECT_EQ(boxen.Shown()[0].text, "Ung\xfcltiger Ringwert");
        // Nothing is counted; the field is offered again for the right value.
        EXPECT_EQ(Feld(0), "");
        EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), "");
        // The focus returns to field 0 only after events have run, so the test waits for it.
        ASSERT_TRUE(ProcessEventsUntil([&] { return FokusFeld() == 0; }));
        EXPECT_EQ(Ergsumme(5, "12").first, 0);
    }
}

TEST_F(ErgRingeTest, TenthsAreTypedWithCommaOrPointAndStoredDigitExact)
{
    Aufstellung(4, 1);
    Zeigen();
    // The comma becomes a point and the letter is dropped.
    Tippe("9,7x");
    EXPECT_EQ(Feld(0), "9.7");
    Enter();
    Tippe("10.2");
    Enter();
    auto z = SchussZeile(5, "12", 0);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->ringwert, 9);
    EXPECT_EQ(z->ringwert_z, 97);
    z = SchussZeile(5, "12", 1);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->ringwert_z, 102);
    // 9.7 + 10.2 = 19.9; Ergsumme holds the whole part 19 and Ergsumme_z holds 199.
    EXPECT_EQ(ErgRingeDlg->SerienEdits[0]->text(), "19.9");
    EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), "19.9");
    EXPECT_EQ(Ergsumme(5, "12"), (std::pair{19, 199}));
    // Entering a field that holds a value does not select it.
    Klicke(0);
    Enter();
    EXPECT_EQ(FokusFeld(), 1);
    EXPECT_EQ(GrauesFeld(), 1);
    EXPECT_FALSE(ErgRingeDlg->RingEdits[1]->hasSelectedText());
    // Tab moves one field on, as Enter does, and the grey mark follows.
    Taste(Qt::Key_Tab);
    EXPECT_EQ(FokusFeld(), 2);
    EXPECT_EQ(GrauesFeld(), 2);
}

TEST_F(ErgRingeTest, WholeRingLaneDropsThePoint)
{
    Aufstellung(4, 0);
    Zeigen();
    Tippe("9.5");
    EXPECT_EQ(Feld(0), "95");  // at most two characters: 9 and 5, the point is dropped
    // Cleared by hand, so that only the letter filter is tested next.
    ErgRingeDlg->RingEdits[0]->clear();
    Tippe("a8");
    // The letter is dropped and only the digit is kept.
    EXPECT_EQ(Feld(0), "8");
}

TEST_F(ErgRingeTest, LeavingAFieldWritesOnlyAChange)
{
    Aufstellung(4, 1);
    // A machine shot of 9.8 with a position and Kflag 1, and a Teiler row from the machine (1234,
    // flag 1).
    Schuss(5, "12", 0, 9, 98, 120, -40, 1);
    VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (5, '12', 0, 1234, 1);");
    Zeigen();
    // The focus starts on field 1, since shot 0 is stored.
    ASSERT_EQ(FokusFeld(), 1);
    // The machine's own text with its leading blank reads back as the stored value.
    ErgRingeDlg->RingEdits[0]->setText(" 9.8");
    Klicke(0);
    Enter();  // leave field 0 unchanged
    // The Teiler row is unchanged, so leaving the field wrote nothing.
    EXPECT_EQ(TeilerZeile(5, "12", 0), (std::pair{1234, 1}));
    // Typing 0 into a field without a stored shot writes nothing.
    Tippe("0");
    Enter();
    EXPECT_FALSE(SchussZeile(5, "12", 1));
    // Changing the machine shot by hand keeps its position, drops its mark and its Teiler value.
    Klicke(0);
    // The old text is removed so that "8.0" replaces it rather than being added to it.
    Leeren();
    Tippe("8.0");
    Enter();
    // No Tindex or lane filter is needed, since only shot 0 of lane 12 is stored here.
    const SqlTable r = VereinDb.Query("SELECT Ringwert, Ringwert_z, x, y, Kflag FROM Schuss WHERE Ergnr = 0;");
    EXPECT_EQ(r.Int(0, 0), 8);
    EXPECT_EQ(r.Int(0, 1), 80);
    EXPECT_EQ(r.Int(0, 2), 120);
    EXPECT_EQ(r.Int(0, 3), -40);
    EXPECT_EQ(r.Int(0, 4), 0);
    // The Teiler row is reset to {0, 0}, not deleted.
    EXPECT_EQ(TeilerZeile(5, "12", 0), (std::pair{0, 0}));
    // Emptying the field stores 0.
    Klicke(0);
    Leeren();
    Enter();
    const auto z = SchussZeile(5, "12", 0);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->ringwert_z, 0);
    // The lane's only shot is now 0, so its sums drop to 0.
    EXPECT_EQ(Ergsumme(5, "12"), (std::pair{0, 0}));
    // With a zero sum the lane's list entry loses its "* " mark.
    EXPECT_EQ(ErgRingeDlg->ComboBoxStreifennr->currentText(), "12");
}

TEST_F(ErgRingeTest, ArrowKeysStayInsideTheVisibleGrid)
{
    Aufstellung(4, 0);
    Zeigen();
    struct Fall {
        int von, taste, nach;
    };
    // In the four-column grid Right adds 10, Left subtracts 10 and Up subtracts 1; a move that
    // would leave the grid keeps the field, as 3 Left, 0 Up and 33 Right show; Return goes from 9
    // to 10, the start of the next series.
    const Fall faelle[] = {
        {3, Qt::Key_Right, 13}, {13, Qt::Key_Left, 3},  {3, Qt::Key_Left, 3},    {0, Qt::Key_Up, 0},
        {5, Qt::Key_Up, 4},     {33, Qt::Key_Right, 33}, {9, Qt::Key_Return, 10},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.von);
        Klicke(f.von);
        // Only Return carries a text with its key event; the arrows carry none.
        Taste(f.taste, f.taste == Qt::Key_Return ? "\r" : "");
        EXPECT_EQ(FokusFeld(), f.nach);
        EXPECT_EQ(GrauesFeld(), f.nach);
    }
}

TEST_F(ErgRingeTest, LeavingTheLastFieldClearsTheGreyMark)
{
    Aufstellung(4, 0);
    Zeigen();
    Klicke(39);
    EXPECT_EQ(GrauesFeld(), 39);
    Tippe("7");
    // The focus moves to a control outside the ring fields, which counts as leaving field 39.
    ErgRingeDlg->ComboBoxGegner->setFocus();
    EXPECT_EQ(GrauesFeld(), -1);
    // After the last field both indices wrap back to 0.
    EXPECT_EQ(ErgRingeDlg->SchussIndex, 0);
    EXPECT_EQ(ErgRingeDlg->AktSchussIndex, 0);
    EXPECT_TRUE(SchussZeile(5, "12", 39));
    // The whole picture is drawn, whatever the radio group shows.
    EXPECT_EQ(ErgRingeDlg->BereichVon, 0);
}

TEST_F(ErgRingeTest, AnotherWindowTakingTheFocusIsNotLeavingTheField)
{
    Aufstellung(4, 0);
    Zeigen();
    Klicke(39);
    Tippe("8");
    // A separate top-level widget takes the activation away from the results window.
    QWidget anderes;
    anderes.show();
    QApplication::setActiveWindow(&anderes);
    Ereignisse();
    ASSERT_NE(QApplication::activeWindow(), ErgRingeDlg);
    // Losing the focus through deactivation stores nothing and keeps the indices and the grey
    // mark.
    EXPECT_FALSE(SchussZeile(5, "12", 39));
    EXPECT_EQ(ErgRingeDlg->SchussIndex, 39);
    EXPECT_EQ(GrauesFeld(), 39);
    QApplication::setActiveWindow(ErgRingeDlg);
    Ereignisse();
    // Activated again, the focus is back on the same field, still unsaved.
    EXPECT_EQ(FokusFeld(), 39);
    EXPECT_EQ(GrauesFeld(), 39);
    EXPECT_FALSE(SchussZeile(5, "12", 39));
    Enter();  // now the user leaves it
    EXPECT_TRUE(SchussZeile(5, "12", 39));
}

// No window is active (as after a box without a window manager): keys and clicks still reach the
// window through the pointer and its fields show them. What the user typed is stored as he moves
// on, and the field he moves to is entered, as in an active window.
TEST_F(ErgRingeTest, TypedValuesAreStoredAlsoWhileTheWindowIsNotActive)
{
    struct Weiter {
        const char* name;
        std::function<void(QWindow*, int naechstes)> weiter;
    };
    // Four ways of moving on; the click receives the index of the field to move to.
    const Weiter wege[] = {
        {"Return", [](QWindow* w, int) { QTest::keyClick(w, Qt::Key_Return); }},
        {"Tab", [](QWindow* w, int) { QTest::keyClick(w, Qt::Key_Tab); }},
        {"Down", [](QWindow* w, int) { QTest::keyClick(w, Qt::Key_Down); }},
        {"click", [](QWindow* w, int naechstes) {
             QLineEdit* feld = ErgRingeDlg->RingEdits[static_cast<std::size_t>(naechstes)];
             // Clicks at x 4, halfway down the target field, mapped to window coordinates because
             // the event is sent to the QWindow.
             QTest::mouseClick(w, Qt::LeftButton, {}, feld->mapTo(ErgRingeDlg, QPoint(4, feld->height() / 2)));
         }},
    };
    Aufstellung(2, 0);
    for (const Weiter& w : wege) {
        SCOPED_TRACE(w.name);
        ErgRingeDlg->hide();
        VereinDb.Exec("DELETE FROM Schuss;");
        Zeigen();
        ASSERT_EQ(FokusFeld(), 0);
        // No window is active from here on.
        QApplication::setActiveWindow(nullptr);
        Ereignisse();
        ASSERT_FALSE(ErgRingeDlg->isActiveWindow());
        QWindow* fenster = ErgRingeDlg->windowHandle();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            // Keys go to the QWindow and not to a widget, as they would arrive while nothing is
            // active.
            QTest::keyClick(fenster, Qt::Key_8);
            EXPECT_EQ(Feld(i), "8");
            w.weiter(fenster, i + 1);
            Ereignisse();
            EXPECT_EQ(ErgRingeDlg->focusWidget(), ErgRingeDlg->RingEdits[static_cast<std::size_t>(i + 1)]);
            const auto z = SchussZeile(5, "12", i);
            ASSERT_TRUE(z);
            EXPECT_EQ(z->ringwert, 8);
            // The field moved to is the current shot and the machine's next place.
            EXPECT_EQ(GrauesFeld(), i + 1);
            EXPECT_EQ(ErgRingeDlg->SchussIndex, i + 1);
        }
        // Five shots of 8 make 40, or 400 in tenths.
        EXPECT_EQ(Ergsumme(5, "12"), (std::pair{40, 400}));
        EXPECT_EQ(ErgRingeDlg->GesamtEdit->text().trimmed(), "40");
        // Keys the field filters are filtered there too.
        QTest::keyClick(fenster, Qt::Key_A);
        // The letter is filtered, so field 5 stays empty.
        EXPECT_EQ(Feld(5), "");
    }
    EXPECT_TRUE(boxen.Shown().empty());
}

TEST_F(ErgRingeTest, ClosingTheWindowKeepsAValueTypedIntoTheFocusedField)
{
    Aufstellung(4, 1);
    Zeigen();
    ASSERT_EQ(FokusFeld(), 0);
    Tippe("9,3");
    // Esc closes the window, and the value "9,3" typed into the focused field is stored as 93.
    Taste(Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(ErgRingeDlg->isVisible());
    const auto z = SchussZeile(5, "12", 0);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->ringwert_z, 93);
    EXPECT_EQ(Ergsumme(5, "12"), (std::pair{9, 93}));
    // Shown again, the lane goes on after the kept shot.
    Zeigen();
    EXPECT_EQ(Feld(0), "9.3");
    // The focus goes to the field after the kept shot.
    EXPECT_EQ(FokusFeld(), 1);
}

TEST_F(ErgRingeTest, CorrectionConfirmsOrChangesTheMachineValue)
{
    Aufstellung(4, 1);
    Schuss(5, "12", 2, 9, 95, 10, 10, 1);
    Zeigen();
    // Two equal texts that match the stored 9.5 write nothing.
    ErgRingeDlg->CorrectSchuss(2, "9.5", "9.5");
    EXPECT_EQ(SchussZeile(5, "12", 2)->kflag, 1);  // unchanged: nothing written
    // Differing texts store the first one unmarked: 9.8 becomes {9, 98} with Kflag 0.
    ErgRingeDlg->CorrectSchuss(2, "9.8", "9.5");
    auto z = SchussZeile(5, "12", 2);
    EXPECT_EQ(z->ringwert, 9);
    EXPECT_EQ(z->ringwert_z, 98);
    EXPECT_EQ(z->kflag, 0);
    // The correction adds no Teiler row.
    EXPECT_EQ(TeilerZeile(5, "12", 2).first, -1);  // no Teiler row
    // Equal texts that differ from the stored 9.8 are written with Kflag 1.
    ErgRingeDlg->CorrectSchuss(2, "10.1", "10.1");
    z = SchussZeile(5, "12", 2);
    EXPECT_EQ(z->ringwert_z, 101);
    EXPECT_EQ(z->kflag, 1);
    // The lane's sum is this one shot: 10.1 gives {10, 101}.
    EXPECT_EQ(Ergsumme(5, "12"), (std::pair{10, 101}));
}

TEST_F(ErgRingeTest, ACorrectionThatCannotBeWrittenStaysShownAndIsStoredWhenTheFieldIsLeft)
{
    Aufstellung(4, 1);
    Schuss(5, "12", 2, 9, 95, 10, 10, 1);
    VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (5, '12', 2, 300, 1);");
    Zeigen();
    // The trigger is created after Zeigen, so loading still works and every later update of Schuss
    // fails.
    VereinDb.Exec("CREATE TRIGGER sperre BEFORE UPDATE ON Schuss BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;");
    ErgRingeDlg->CorrectSchuss(2, "9.8", "9.5");
    ASSERT_EQ(boxen.Shown().size(), 1u);
    EXPECT_EQ(boxen.Shown()[0].caption, "Fehler");
    EXPECT_EQ(Feld(2), "9.8");
    // The shown correction is kept while the stored shot is still 9.5.
    EXPECT_EQ(SchussZeile(5, "12", 2)->ringwert_z, 95);
    // Leaving the field tries again; while the database refuses, the value stays shown.
    Klicke(2);
    Enter();
    // The retry fails again, with a second error box.
    EXPECT_EQ(boxen.Shown().size(), 2u);
    EXPECT_EQ(Feld(2), "9.8");
    EXPECT_EQ(SchussZeile(5, "12", 2)->ringwert_z, 95);
    // With the trigger gone the next time the field is left succeeds.
    VereinDb.Exec("DROP TRIGGER sperre;");
    Klicke(2);
    Enter();
    // Stored as the correction would have been: unmarked, the machine's Teiler row kept.
    const auto z = SchussZeile(5, "12", 2);
    EXPECT_EQ(z->ringwert_z, 98);
    EXPECT_EQ(z->kflag, 0);
    EXPECT_EQ(TeilerZeile(5, "12", 2), (std::pair{300, 1}));
    EXPECT_EQ(Ergsumme(5, "12"), (std::pair{9, 98}));
    // A successful write adds no box.
    EXPECT_EQ(boxen.Shown().size(), 2u);
}

TEST_F(ErgRingeTest, DeletingALaneAsksAndDeletesOnlyOnOk)
{
    Aufstellung(4, 0);
    for (int i = 0; i < 5; ++i) Schuss(5, "12", i, 9, 90);
    Schuss(5, "3", 0, 7, 70);
    VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (5, '12', 0, 300, 1);");
    // The sum is set by hand, so that its reset to 0 can be seen.
    VereinDb.Exec("UPDATE Ergebnisse SET Ergsumme = 45, Ergsumme_z = 450 WHERE Streifennr = '12';");
    Zeigen();
    ASSERT_EQ(ErgRingeDlg->ComboBoxStreifennr->currentText(), "* 12");

    // The answer is set before the question is asked; with Cancel nothing is deleted.
    boxen.Answer(IDCANCEL);
    Klicke(2);
    // F6 asks the deletion question from any field.
    Taste(Qt::Key_F6);
    ASSERT_EQ(boxen.Shown().size(), 1u);
    EXPECT_EQ(boxen.Shown()[0].text, Ansi("Ergebnisse der Scheibennr. 12 wirklich löschen?"));
    EXPECT_EQ(boxen.Shown()[0].caption, Ansi("Ergebnisse löschen"));
    EXPECT_EQ(boxen.Shown()[0].flags, unsigned(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(AnzahlSchuesse(5, "12"), 5);
    EXPECT_EQ(Feld(4), "9");

    boxen.Answer(IDOK);
    // The handler is called directly, now with OK as the preset answer.
    ErgRingeDlg->ButtonErgLoeschenClick();
    EXPECT_EQ(AnzahlSchuesse(5, "12"), 0);
    EXPECT_EQ(TeilerZeile(5, "12", 0).first, -1);
    EXPECT_EQ(Ergsumme(5, "12"), (std::pair{0, 0}));
    EXPECT_EQ(AnzahlSchuesse(5, "3"), 1);  // the other lane stays
    EXPECT_EQ(Feld(4), "");
    EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), "");
    // The emptied lane's list entry loses its "* " mark.
    EXPECT_EQ(ErgRingeDlg->ComboBoxStreifennr->currentText(), "12");
    EXPECT_EQ(FokusFeld(), 0);
    // Focus and grey mark go back to field 0 of the emptied lane.
    EXPECT_EQ(GrauesFeld(), 0);
}

TEST_F(ErgRingeTest, AFailedDeletionKeepsAndShowsTheStoredShots)
{
    Aufstellung(4, 0);
    for (int i = 0; i < 3; ++i) Schuss(5, "12", i, 9, 90);
    VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (5, '12', 0, 300, 1);");
    // Only deletes from Teiler are blocked, yet afterwards all three shots remain.
    VereinDb.Exec("CREATE TRIGGER sperre BEFORE DELETE ON Teiler BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;");
    Zeigen();
    boxen.Answer(IDOK);
    ErgRingeDlg->ButtonErgLoeschenClick();
    ASSERT_EQ(boxen.Shown().size(), 2u);  // the question, then the SQL error
    EXPECT_EQ(boxen.Shown()[1].caption, "Fehler");
    EXPECT_EQ(AnzahlSchuesse(5, "12"), 3);
    EXPECT_EQ(Feld(2), "9");
    // 3 × 9 = 27; the fields and sums are shown again as stored.
    EXPECT_EQ(ErgRingeDlg->SerienEdits[0]->text(), "27");
    // The next free field follows the three kept shots.
    EXPECT_EQ(ErgRingeDlg->SchussIndex, 3);
}

TEST_F(ErgRingeTest, WindowsStayOnTopAndOnlyTheChosenMachineIsOpened)
{
    for (QWidget* w : std::initializer_list<QWidget*>{ErgRingeDlg, ErgScheibeDlg, ErgNameDlg})
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << w->objectName().toStdString();
    Aufstellung(4, 0);
    // Machine type 1 sets the title and is the only port opened.
    Konfigdaten.MaschTyp = 1;
    Zeigen();
    EXPECT_EQ(ErgRingeDlg->windowTitle(), "Ergebniseingabe Rika SAG");
    EXPECT_EQ(ErgRingeDlg->Awm->title(), "Rika SAG");
    EXPECT_TRUE(ErgRingeDlg->Awm->isEnabled());
    EXPECT_TRUE(ErgRingeDlg->Info->isEnabled());
    EXPECT_TRUE(ErgRingeDlg->ResetF10->isEnabled());
    EXPECT_TRUE(ErgRingeDlg->RikaCom1.Connected());
    EXPECT_FALSE(ErgRingeDlg->Rm3WinCom1.Connected());
    EXPECT_FALSE(ErgRingeDlg->SamCom1.Connected());
    EXPECT_TRUE(boxen.Shown().empty());
    // Esc closes the window and the machine's port.
    Taste(Qt::Key_Escape);
    EXPECT_FALSE(ErgRingeDlg->isVisible());
    EXPECT_FALSE(ErgRingeDlg->RikaCom1.Connected());
}

TEST_F(ErgRingeTest, ListsKeepTheirLineUpWhenADisciplineIsMissing)
{
    Aufstellung(4, 0);
    // A newer line-up whose discipline row is gone is not listed, and must not shift the others.
    InsertTestMannschaft(9, 7, "Ohne", "Disziplin");
    InsertTestErgebnis(9, {1, 3003, "Fremd", "12", 0});
    Intdat.AktMannschaftIndex = 0;
    Zeigen();
    ASSERT_EQ(ErgRingeDlg->ComboBoxGegner->count(), 1);
    EXPECT_EQ(ErgRingeDlg->ComboBoxGegner->currentText(), "SV Heim I - SV Gast II");
    // The match entered stays 5, and the typed shot goes to it and not to match 9.
    EXPECT_EQ(ErgRingeDlg->Tindex, 5);
    Tippe("9");
    Enter();
    EXPECT_TRUE(SchussZeile(5, "12", 0));
    EXPECT_FALSE(SchussZeile(9, "12", 0));
}

TEST_F(ErgRingeTest, RememberedPositionsAreClampedAndStored)
{
    Disziplin(0, 3, 0);
    for (int t = 1; t <= 3; ++t) {
        InsertTestMannschaft(t, 0, AnsiString::Format("Heim %d", t).str(), "Gast");
        InsertTestErgebnis(t, {1, 100 + t, "A", "1", 0});
    }
    InsertTestErgebnis(1, {0, 200, "B", "2", 1});
    // Both remembered indices lie beyond their lists and are clamped to the last entries.
    Intdat.AktMannschaftIndex = 7;
    Intdat.AktStreifenIndex = 5;
    Zeigen();
    // The last of the three entries holds Tindex 1, and the last lane entry is "1".
    EXPECT_EQ(ErgRingeDlg->ComboBoxGegner->currentIndex(), 2);
    EXPECT_EQ(ErgRingeDlg->Tindex, 1);
    EXPECT_EQ(ErgRingeDlg->Streifennr, "1");
    EXPECT_EQ(ErgRingeDlg->width(), 330);  // 12 + 147 + 71 = 230, raised to 330
    ErgRingeDlg->close();
    // Closing writes the clamped indices back.
    EXPECT_EQ(Intdat.AktMannschaftIndex, 2);
    EXPECT_EQ(Intdat.AktStreifenIndex, 1);
    EXPECT_FALSE(ErgRingeDlg->isVisible());

    Disziplin(0, 6, 0);
    Zeigen();
    // Six series widen the window to 377 and show fields 0 to 59, while field 60 stays hidden.
    EXPECT_EQ(ErgRingeDlg->width(), 377);
    EXPECT_TRUE(ErgRingeDlg->RingEdits[59]->isVisibleTo(ErgRingeDlg));
    EXPECT_FALSE(ErgRingeDlg->RingEdits[60]->isVisibleTo(ErgRingeDlg));
}

TEST_F(ErgRingeTest, StoredShotsAreShownAsTheLaneCounts)
{
    Aufstellung(4, 1);
    // Shots 9.5 and 10.0 of a tenths lane; switched to whole rings, the same rows show as 9 and 10
    // with a sum of 19.
    Schuss(5, "12", 0, 9, 95);
    Schuss(5, "12", 1, 10, 100);
    Zeigen();
    EXPECT_EQ(Feld(0), "9.5");
    EXPECT_EQ(Feld(1), "10.0");
    EXPECT_EQ(ErgRingeDlg->SerienEdits[0]->text(), "19.5");
    ErgRingeDlg->hide();
    Disziplin(0, 4, 0);
    Zeigen();
    EXPECT_EQ(Feld(0), "9");
    EXPECT_EQ(Feld(1), "10");
    EXPECT_EQ(ErgRingeDlg->GesamtEdit->text(), "  19");
    EXPECT_TRUE(ErgRingeDlg->Label2->text().contains("Wettkampf Nr. 1 am 01.10.2026"));
    EXPECT_EQ(ErgRingeDlg->LabelPnr->text(), "Passnr: 1001");
}

TEST_F(ErgRingeTest, NameWindowShowsShooterAndTeam)
{
    Aufstellung(4, 0);
    // Rebuilt with further flags, so that the name window is shown.
    Disziplin(0, 4, 0, 0, 1, 1);
    Zeigen();
    ASSERT_TRUE(ErgNameDlg->isVisible());
    EXPECT_EQ(ErgNameDlg->Label1->text(), "Meier, Anna, SV Heim I");
    // List index 1 is lane "3", the guest shooter.
    ErgRingeDlg->ComboBoxStreifennrChange(1);
    EXPECT_EQ(ErgRingeDlg->Streifennr, "3");
    EXPECT_EQ(ErgNameDlg->Label1->text(), "Schulz, Bernd, SV Gast II");
    // For lane "99" no shooter is found, and the name part is empty.
    ErgRingeDlg->ShowSchuetzenName(5, "99");
    EXPECT_EQ(ErgNameDlg->Label1->text(), ", SV Gast II");
    // Hidden: nothing changes; ticking the box fills it.
    ErgRingeDlg->CheckBoxName->click();
    EXPECT_FALSE(ErgNameDlg->isVisible());
    // While the window is hidden its label is not updated.
    ErgRingeDlg->ShowSchuetzenName(5, "12");
    EXPECT_EQ(ErgNameDlg->Label1->text(), ", SV Gast II");
    ErgRingeDlg->CheckBoxName->click();
    EXPECT_TRUE(ErgNameDlg->isVisible());
    EXPECT_EQ(ErgNameDlg->Label1->text(), "Schulz, Bernd, SV Gast II");
    // Closing the name window unticks the box, and the choice is stored with the discipline.
    ErgNameDlg->close();
    EXPECT_FALSE(ErgRingeDlg->CheckBoxName->isChecked());
    ErgRingeDlg->close();
    // The unticked box is stored as 0.
    EXPECT_EQ(VereinDb.Query("SELECT ShowNameFlag FROM Disznamen WHERE Nr = 0;").Int(0, 0), 0);
}

TEST_F(ErgRingeTest, NameWindowLettersFillItsHeight)
{
    ErgNameDlg->show();
    ErgNameDlg->resize(400, 80);
    Ereignisse();
    // The font's pixel size follows the window height of 80.
    EXPECT_EQ(ErgNameDlg->Label1->font().pixelSize(), 80);
}

TEST_F(ErgRingeTest, SeriesPictureShowsOnlyTheFocusedSeries)
{
    Aufstellung(4, 0);
    Disziplin(0, 4, 0, 0, 0, 1, 1);  // target picture shown, "Schussbild 10er Serie"
    SetDefaultSchussfarben();
    Konfigdaten.FarbeUebrigeSchuesse = 0x00FF00;
    Konfigdaten.Ringfarben[9] = 0x0000FF;
    // Shots 0 to 9, the first series, lie on the left, shots 10 and 11 on the right and shot 12
    // (9.3) in the centre, so the current series is the second one.
    for (int i = 0; i < 10; ++i) Schuss(5, "12", i, 8, 80, -248 * 6, 0, 1);
    Schuss(5, "12", 10, 8, 80, 248 * 6, 0, 1);
    Schuss(5, "12", 11, 8, 80, 248 * 6, 0, 1);
    Schuss(5, "12", 12, 9, 93, 0, 0, 1);
    Zeigen();
    ASSERT_TRUE(ErgScheibeDlg->isVisible());
    const int W = ErgScheibeDlg->width();
    // Reads the colour in the middle of the square of a shot mark at x in the drawn picture,
    // without the alpha byte.
    auto pixel = [&](int x) {
        const QPoint p = SchussMarkenQuadrat(0, W, x, 0).center();
        return ErgScheibeDlg->Bild().pixel(p) & 0xFFFFFF;
    };
    EXPECT_EQ(ErgRingeDlg->AktSchussIndex, 12);
    EXPECT_EQ(ErgScheibeDlg->AusgewaehlterSchuss, 12);
    EXPECT_NE(pixel(-248 * 6), 0x00FF00u);  // first series not drawn
    EXPECT_EQ(pixel(248 * 6), 0x00FF00u);
    // Ringfarben[9] was set to 0x0000FF and shows as pixel 0xFF0000, so the stored colour and the
    // QImage pixel use a different byte order.
    EXPECT_EQ(pixel(0), 0xFF0000u);  // the current shot in the colour of 9
    // The whole picture, chosen by the user.
    ErgRingeDlg->RadioSchussbildGesamt->click();
    EXPECT_EQ(pixel(-248 * 6), 0x00FF00u);
    // The choice belongs to the discipline and is stored when the window closes.
    ErgRingeDlg->close();
    // Column 0 of this query is SchussbildFlag, 0 after the whole picture was chosen;
    // ShowScheibeFlag stays 1.
    EXPECT_EQ(VereinDb.Query("SELECT SchussbildFlag, ShowScheibeFlag FROM Disznamen WHERE Nr = 0;").Int(0, 0), 0);
    EXPECT_EQ(VereinDb.Query("SELECT ShowScheibeFlag FROM Disznamen WHERE Nr = 0;").Int(0, 0), 1);
    EXPECT_FALSE(ErgScheibeDlg->isVisible());
}
