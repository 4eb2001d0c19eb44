// Select all, copy, cut and paste in the ring fields of the results window: the editing keys work,
// a pasted value obeys the rules of the typed keys, and leaving the field stores it as a typed one.
#include "ErfassungsFixture.h"

#include "app/Intdat.h"
#include "capture/ErgRingeDlg.h"
#include "support/Eingabe.h"
#include "support/MachineSimulator.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <optional>

namespace {
// Ringwert and Ringwert_z of shot ergnr of lane 12 of match 5.
std::optional<std::pair<int, int>> Gespeichert(int ergnr)
{
    // The match and lane are fixed to what Neu builds, so only Ergnr varies; it is bound as a
    // parameter, while the lane is matched as the text '12'.
    const SqlTable r =
        VereinDb.Query("SELECT Ringwert, Ringwert_z FROM Schuss WHERE Tindex = 5 AND Streifennr = '12' AND Ergnr = ?;", {SqlInt(ergnr)});
    // No row gives nullopt, so the tests can tell a shot that was never stored apart from a stored
    // 0, which reads back as {0, 0}.
    if (r.Empty()) return std::nullopt;
    // Only the first row is read.
    return std::pair{int(r.Int(0, 0)), int(r.Int(0, 1))};
}

// Sends the key with Ctrl held, plus any extra modifiers, to whichever widget has the focus now,
// so a test needs no pointer to the field.
void Strg(Qt::Key key, const char* text, Qt::KeyboardModifiers mehr = Qt::NoModifier)
{
    Taste(QApplication::focusWidget(), key, Qt::ControlModifier | mehr, text);
}

// Goes through the system clipboard and a Ctrl+V key press instead of setText, so the field's own
// paste handling and filtering run.
void Einfuegen(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    Strg(Qt::Key_V, "\x16");
}
}

// Each table case calls Neu first, so no case sees the shots, beeps or boxes of the one before.
class RingfelderBearbeiten : public ErfassungsTest {
protected:
    // Match 5 of discipline 0 (four series) with lane 12, empty but for the shots given; shown.
    void Neu(int zehntel, const std::vector<std::array<int, 3>>& schuesse = {})
    {
        // Hidden first so that Zeigen at the end shows the window again on the rebuilt rows.
        ErgRingeDlg->hide();
        // Every table the setup writes is emptied, so a previous case leaves no row behind.
        for (const char* t : {"Schuss", "Teiler", "Disznamen", "Mannschaft", "Ergebnisse"})
            VereinDb.Exec(AnsiString::Format("DELETE FROM %s;", t));
        Disziplin(0, 4, zehntel);
        InsertTestMannschaft(5, 0, "SV Heim I", "SV Gast II");
        InsertTestErgebnis(5, {1, 1001, "Meier, Anna", "12", 0});
        // Each entry is {Ergnr, Ringwert, Ringwert_z}; for example {0, 7, 73} stores shot 0 as
        // 7.3.
        for (const auto& s : schuesse) Schuss(5, "12", s[0], s[1], s[2]);
        // Index 0 picks the only line-up and its only lane, "12".
        Intdat.AktMannschaftIndex = 0;
        Intdat.AktStreifenIndex = 0;
        boxen.Clear();
        // Reset so that each case counts only its own beeps and boxes.
        beeps = 0;
        Zeigen();
    }
};

TEST_F(RingfelderBearbeiten, SelectAllAndTypingReplacesTheValue)
{
    // Each case gives the stored shot, its text as shown, the keys typed over it, the text after
    // typing and the pair stored on leaving.
    const struct {
        const char* name;
        int zehntel;
        int ringwert, ringwert_z;
        const char* gezeigt;
        const char* getippt;
        const char* danach;
        std::pair<int, int> gespeichert;
    } faelle[] = {
        {"whole rings", 0, 7, 70, "7", "9", "9", {9, 90}},
        {"tenths", 1, 7, 73, "7.3", "9,5", "9.5", {9, 95}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Neu(f.zehntel, {{0, f.ringwert, f.ringwert_z}});
        Klicke(0);
        // Stops the case if the stored shot is not shown as expected; for example 73 tenths shows
        // as "7.3".
        ASSERT_EQ(Feld(0), f.gezeigt);
        // Ctrl+A has to select the whole text, or the typed value would not replace it: "9,5"
        // typed over "7.3" becomes "9.5".
        Strg(Qt::Key_A, "\x01");
        EXPECT_EQ(ErgRingeDlg->RingEdits[0]->selectedText(), f.gezeigt);
        Tippe(f.getippt);
        EXPECT_EQ(Feld(0), f.danach);
        Enter();
        // "9.5" is stored as Ringwert 9 and Ringwert_z 95; the whole ring 9 is stored as 9 and 90.
        EXPECT_EQ(Gespeichert(0), f.gespeichert);
        // Enter stores the value and moves on to the next field without any box.
        EXPECT_EQ(FokusFeld(), 1);
        EXPECT_TRUE(boxen.Shown().empty());
    }
}

TEST_F(RingfelderBearbeiten, CopiedFromOneFieldAndPastedIntoAnotherIsStoredOnLeaving)
{
    const struct {
        const char* name;
        int zehntel;
        int ringwert, ringwert_z;
        const char* gezeigt;
    } faelle[] = {{"whole rings", 0, 9, 90, "9"}, {"tenths", 1, 9, 95, "9.5"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Neu(f.zehntel, {{0, f.ringwert, f.ringwert_z}});
        Klicke(0);
        Strg(Qt::Key_A, "\x01");
        Strg(Qt::Key_C, "\x03");
        // The copy holds the text as shown, for example "9.5", not the stored 95.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), f.gezeigt);
        Klicke(1);
        Strg(Qt::Key_V, "\x16");
        EXPECT_EQ(Feld(1), f.gezeigt);
        // Pasting alone writes nothing; only leaving the field stores the value.
        EXPECT_EQ(Gespeichert(1), std::nullopt) << "stored before the field was left";
        Enter();
        // The pasted text is stored exactly as the copied field was, for example "9.5" as {9, 95}.
        EXPECT_EQ(Gespeichert(1), (std::pair{f.ringwert, f.ringwert_z}));
        // Two equal shots: 9 + 9 = 18 in whole rings and 9.5 + 9.5 = 19.0 in tenths; trimmed,
        // because the sum field pads its text.
        EXPECT_EQ(ErgRingeDlg->GesamtEdit->text().trimmed(), f.zehntel ? "19.0" : "18");
        // Cut empties the field, which stores 0 as emptying it by keys does.
        Klicke(0);
        Strg(Qt::Key_A, "\x01");
        Strg(Qt::Key_X, "\x18");
        EXPECT_EQ(Feld(0), "");
        // Cutting leaves the removed text on the clipboard.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), f.gezeigt);
        Enter();
        // The row stays and holds 0; it is not deleted, so the result is not nullopt.
        EXPECT_EQ(Gespeichert(0), (std::pair{0, 0}));
        EXPECT_EQ(beeps, 0);
        EXPECT_TRUE(boxen.Shown().empty());
    }
}

TEST_F(RingfelderBearbeiten, APastedValueObeysTheRulesOfTheKeys)
{
    const struct {
        const char* name;
        int zehntel;
        const char* eingefuegt;
        const char* gezeigt;                            // right after the paste
        std::optional<std::pair<int, int>> gespeichert;  // after leaving the field
        bool abgewiesen;                                // "Ungültiger Ringwert" on leaving
    } faelle[] = {
        {"comma becomes a point", 1, "9,5", "9.5", std::pair{9, 95}, false},
        {"the highest tenths value", 1, "10.9", "10.9", std::pair{10, 109}, false},
        {"a letter", 1, "9a", "", std::nullopt, false},
        {"a point without tenths", 0, "9.5", "", std::nullopt, false},
        {"a blank before the value", 0, " 9", "", std::nullopt, false},
        {"a line break after the value", 0, "9\n", "", std::nullopt, false},
        {"longer than the field", 1, "10.95", "", std::nullopt, false},
        {"12, which no target gives, as typed", 0, "12", "12", std::nullopt, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // No shot is stored, so the window opens with field 0 focused.
        Neu(f.zehntel);
        ASSERT_EQ(FokusFeld(), 0);
        Einfuegen(QString::fromLatin1(f.eingefuegt));
        EXPECT_EQ(Feld(0), f.gezeigt);
        // A paste the keys could not have typed is refused whole, with a beep.
        EXPECT_EQ(beeps, *f.gezeigt ? 0 : 1);
        Enter();
        // Lets queued events run before the stored row and the boxes are checked.
        ProcessEventsFor(std::chrono::milliseconds(20));
        // A refused paste leaves the field empty, and leaving an empty field with no stored shot
        // writes nothing; "12" is shown but refused on leaving, so nothing is stored either.
        EXPECT_EQ(Gespeichert(0), f.gespeichert);
        EXPECT_EQ(boxen.Texts(), f.abgewiesen ? std::vector<std::string>{"Ung\xfcltiger Ringwert"} : std::vector<std::string>{});
        if (f.abgewiesen) {
            // After the refusal the field is emptied, ready for a new value.
            EXPECT_EQ(Feld(0), "");
        }
    }
}

TEST_F(RingfelderBearbeiten, ShiftWithTheArrowsSelectsInsideTheFieldAndThePlainArrowsMoveInTheGrid)
{
    // Shot 3 of a tenths lane is stored as 10.4.
    Neu(1, {{3, 10, 104}});
    Klicke(3);
    // End puts the cursor after "10.4"; two Shift+Left then select ".4", and one Shift+Right
    // narrows the selection to "4".
    Taste(Qt::Key_End);
    ::Taste(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    ::Taste(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(FokusFeld(), 3);
    EXPECT_EQ(ErgRingeDlg->RingEdits[3]->selectedText(), ".4");
    ::Taste(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(FokusFeld(), 3);
    EXPECT_EQ(ErgRingeDlg->RingEdits[3]->selectedText(), "4");
    // Without Shift the arrows move in the grid: Right goes ten fields on, into the next series.
    Taste(Qt::Key_Right);
    EXPECT_EQ(FokusFeld(), 13);
    Taste(Qt::Key_Left);
    EXPECT_EQ(FokusFeld(), 3);
}
