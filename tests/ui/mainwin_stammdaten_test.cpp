// Competition-leader and discipline dialogs on a real club database.
#include "mainwin_helpers.h"
#include "support/Eingabe.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include "app/Konfig.h"
#include "platform/Services.h"
#include "ui/PelkDiszBezDlg.h"
#include "ui/PelkWklDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace {
// One Wettkampfleiter row as SetzeLeiter writes it. Name and place are converted with Ansi before
// storing.
struct Leiter {
    int nr;
    const char* name;
    const char* ort;
};

// Replaces every leader row. Rows are inserted in the given order, and Nr values may repeat or
// leave gaps: the tests use {0, 2, 2} and {0, 1, 5}.
void SetzeLeiter(std::initializer_list<Leiter> leiter)
{
    VereinDb.Exec("DELETE FROM Wettkampfleiter");
    for (const auto& l : leiter)
        VereinDb.Exec("INSERT INTO Wettkampfleiter (Nr, Name, Ort) VALUES (?, ?, ?)",
                      {SqlInt(l.nr), SqlText(Ansi(l.name)), SqlText(Ansi(l.ort))});
}

// Reads the leader Nr stored with discipline disz, which the dialog writes when a discipline is
// selected for a leader.
int WklNrVon(int disz) { return int(VereinDb.Query("SELECT WklNr FROM Disznamen WHERE Nr = ?", {SqlInt(disz)}).Int(0, 0)); }

// (Nr, Name, Ort) of every leader row in the order of the table.
std::vector<std::tuple<int, std::string, std::string>> LeiterZeilen()
{
    std::vector<std::tuple<int, std::string, std::string>> z;
    // rowid order is insertion order. Comparing whole vectors therefore shows both what each row
    // holds and which row was changed or removed.
    const SqlTable t = VereinDb.Query("SELECT Nr, Name, Ort FROM Wettkampfleiter ORDER BY rowid");
    for (int r = 0; r < t.RowCount(); ++r) z.emplace_back(int(t.Int(r, 0)), t.Cell(r, 1).str(), t.Cell(r, 2).str());
    return z;
}

// Members are destroyed in reverse order, so the dialog goes before the databases, the message-box
// script and the help recorder it may still use.
class MainWinWklDlg : public testing::Test {
protected:
    TestDatabases dbs;
    ScriptedMessageBoxes boxes;
    RecordedHelp help;
    std::unique_ptr<TPelkWklDlg> dlg;

    void Oeffnen()
    {
        dlg = std::make_unique<TPelkWklDlg>();
        dlg->show();
        // Lets the events caused by show be delivered before the test reads fields or buttons.
        QApplication::processEvents();
    }
    // Selects by list position, not by leader Nr; the tests below rely on the two differing.
    void Waehle(int position) { dlg->ListBoxWklAdressen->setCurrentRow(position); }
};

TEST_F(MainWinWklDlg, EditOfTheDefaultLeaderIsSavedToHisRow)
{
    // The default leader has Nr 1 although he stands at list position 0.
    Oeffnen();
    // The only leader is shown at once, and with a single leader Entfernen stays disabled.
    EXPECT_EQ(dlg->EditName->text(), "Wettkampfleiter1");
    EXPECT_FALSE(dlg->ButtonEntfernen->isEnabled());
    dlg->EditName->setText(QString::fromUtf8("Jürgen Huber"));
    dlg->EditPlz->setText("95028");
    dlg->EditOrt->setText("Hof");
    // The edits are checked only after the field is left, which is when the dialog writes them to
    // the row of Nr 1.
    Verlassen(dlg->EditOrt);
    EXPECT_EQ(LeiterZeilen(), (std::vector<std::tuple<int, std::string, std::string>>{{1, Ansi("Jürgen Huber"), "Hof"}}));
    EXPECT_EQ(VereinDb.Query("SELECT Plz FROM Wettkampfleiter").Cell(0, 0), "95028");
    EXPECT_EQ(dlg->ListBoxWklAdressen->item(0)->text(), QString::fromUtf8("Jürgen Huber"));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(MainWinWklDlg, LeadersOfTheSameNameKeepTheirOwnAddresses)
{
    // Two leaders with the same name. A change made at position 1 must reach the Birkenfeld row
    // and leave the Ahorn row alone, so the row cannot be found by name.
    SetzeLeiter({{0, "Meier", "Ahorn"}, {1, "Meier", "Birkenfeld"}});
    Oeffnen();
    EXPECT_EQ(dlg->EditOrt->text(), "Ahorn");
    Waehle(1);
    EXPECT_EQ(dlg->EditOrt->text(), "Birkenfeld");
    dlg->EditOrt->setText("Coburg");
    Verlassen(dlg->EditOrt);
    EXPECT_EQ(LeiterZeilen(), (std::vector<std::tuple<int, std::string, std::string>>{{0, "Meier", "Ahorn"}, {1, "Meier", "Coburg"}}));
}

TEST_F(MainWinWklDlg, NewLeaderGetsHisListPositionAsNr)
{
    SetzeLeiter({{0, "A", "a"}, {1, "B", "b"}, {2, "C", "c"}});
    // Every discipline belongs to leader Nr 0, so both appear selected while position 0 is
    // current.
    VereinDb.Exec("UPDATE Disznamen SET WklNr = 0");
    Oeffnen();
    EXPECT_EQ(dlg->ListBoxDisz->selectedItems().size(), 2);
    // With three leaders, the new one gets Nr 3 (its list position) but the name "Wettkampfleiter
    // 4". It starts with a blank place and no disciplines, and Neu stays disabled until the name
    // field is left.
    dlg->ButtonNeu->click();
    EXPECT_EQ(std::get<0>(LeiterZeilen().back()), 3);
    EXPECT_EQ(std::get<1>(LeiterZeilen().back()), "Wettkampfleiter 4");
    EXPECT_EQ(dlg->ListBoxWklAdressen->count(), 4);
    EXPECT_EQ(dlg->ListBoxWklAdressen->currentRow(), 3);
    EXPECT_EQ(dlg->EditName->text(), "Wettkampfleiter 4");
    EXPECT_EQ(dlg->EditOrt->text(), " ");
    EXPECT_TRUE(dlg->ListBoxDisz->selectedItems().isEmpty());
    EXPECT_FALSE(dlg->ButtonNeu->isEnabled());
    EXPECT_TRUE(dlg->ButtonEntfernen->isEnabled());
    Verlassen(dlg->EditName);
    EXPECT_TRUE(dlg->ButtonNeu->isEnabled());
}

TEST_F(MainWinWklDlg, NewLeaderNeverDuplicatesAnImportedNr)
{
    // By list position the new leader would get Nr 1, which the default leader already holds, so
    // Nr 2 is expected instead.
    Oeffnen();  // default leader Nr 1 at position 0
    dlg->ButtonNeu->click();
    const auto z = LeiterZeilen();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(std::get<0>(z[1]), 2);
    EXPECT_EQ(std::get<1>(z[1]), "Wettkampfleiter 2");
}

TEST_F(MainWinWklDlg, DisciplinesGetTheLeadersNrAndKeepItWhenDeselected)
{
    // The leader at position 2 has Nr 5, so selecting a discipline there must store 5, not 2.
    SetzeLeiter({{0, "A", "a"}, {1, "B", "b"}, {5, "C", "c"}});
    VereinDb.Exec("UPDATE Disznamen SET WklNr = 0");
    Oeffnen();
    Waehle(2);
    EXPECT_TRUE(dlg->ListBoxDisz->selectedItems().isEmpty());
    dlg->ListBoxDisz->item(1)->setSelected(true);
    EXPECT_EQ(WklNrVon(1), 5);  // the Nr the printouts look the leader up by
    EXPECT_EQ(WklNrVon(0), 0);
    // Deselecting writes nothing back. Discipline 1 keeps Nr 5 and is shown selected again when
    // position 2 is chosen, while discipline 0 stays with position 0.
    dlg->ListBoxDisz->item(1)->setSelected(false);
    EXPECT_EQ(WklNrVon(1), 5);
    Waehle(0);
    ASSERT_EQ(dlg->ListBoxDisz->selectedItems().size(), 1);
    EXPECT_EQ(dlg->ListBoxDisz->row(dlg->ListBoxDisz->selectedItems()[0]), 0);
    Waehle(2);
    ASSERT_EQ(dlg->ListBoxDisz->selectedItems().size(), 1);
    EXPECT_EQ(dlg->ListBoxDisz->row(dlg->ListBoxDisz->selectedItems()[0]), 1);
}

TEST_F(MainWinWklDlg, RemovingTheLastLeaderMovesHisDisciplinesToTheFirst)
{
    SetzeLeiter({{0, "A", "a"}, {1, "B", "b"}, {2, "C", "c"}});
    VereinDb.Exec("UPDATE Disznamen SET WklNr = 2 WHERE Nr = 0");
    VereinDb.Exec("UPDATE Disznamen SET WklNr = 1 WHERE Nr = 1");
    Oeffnen();
    // Entfernen is enabled only at position 2 here; positions 0 and 1 keep it disabled.
    EXPECT_FALSE(dlg->ButtonEntfernen->isEnabled());
    Waehle(1);
    EXPECT_FALSE(dlg->ButtonEntfernen->isEnabled());
    Waehle(2);
    ASSERT_TRUE(dlg->ButtonEntfernen->isEnabled());
    // Leader Nr 2 is removed. Discipline 0, which pointed to Nr 2, moves to Nr 0, the first
    // leader, while discipline 1 keeps Nr 1. Selection then moves to position 1.
    dlg->ButtonEntfernen->click();
    EXPECT_EQ(LeiterZeilen(), (std::vector<std::tuple<int, std::string, std::string>>{{0, "A", "a"}, {1, "B", "b"}}));
    EXPECT_EQ(WklNrVon(0), 0);
    EXPECT_EQ(WklNrVon(1), 1);
    EXPECT_EQ(dlg->ListBoxWklAdressen->count(), 2);
    EXPECT_EQ(dlg->ListBoxWklAdressen->currentRow(), 1);
    EXPECT_EQ(dlg->EditName->text(), "B");
}

TEST_F(MainWinWklDlg, RemovalTouchesOnlyItsRowWhenAnotherSharesTheNr)
{
    // Two rows share Nr 2. Removing position 2 deletes only the C row, and discipline 1 still
    // points to Nr 2, which B keeps.
    SetzeLeiter({{0, "A", "a"}, {2, "B", "b"}, {2, "C", "c"}});
    VereinDb.Exec("UPDATE Disznamen SET WklNr = 2 WHERE Nr = 1");
    Oeffnen();
    Waehle(2);
    EXPECT_EQ(dlg->EditName->text(), "C");
    dlg->ButtonEntfernen->click();
    EXPECT_EQ(LeiterZeilen(), (std::vector<std::tuple<int, std::string, std::string>>{{0, "A", "a"}, {2, "B", "b"}}));
    EXPECT_EQ(WklNrVon(1), 2);
}

TEST_F(MainWinWklDlg, TheOnlyLeaderCannotBeRemoved)
{
    Oeffnen();
    Waehle(0);
    EXPECT_FALSE(dlg->ButtonEntfernen->isEnabled());
    // Calling the handler directly bypasses the disabled button, so this checks that the handler
    // itself refuses to remove the last leader.
    dlg->ButtonEntfernenClick();
    EXPECT_EQ(LeiterZeilen().size(), 1u);
}

TEST_F(MainWinWklDlg, KeysEnterEscAndF1)
{
    Oeffnen();
    dlg->EditName->setFocus();
    // Return moves focus to the next edit instead of closing the dialog.
    TasteDruecken(dlg->EditName, Qt::Key_Return);
    EXPECT_EQ(dlg->focusWidget(), dlg->EditStrasse);
    EXPECT_TRUE(dlg->isVisible());
    TasteDruecken(dlg->EditStrasse, Qt::Key_F1);
    ASSERT_EQ(help.calls.size(), 1u);
    // The help request names the dialog as the widget to show help over.
    EXPECT_EQ(help.calls[0].first, dlg.get());
    EXPECT_EQ(help.calls[0].second, "PelkWettkampfleiter.html");
    // A change still in its edit is not lost by Esc.
    dlg->EditStrasse->setText("Hauptstrasse 1");
    // setText does not emit textEdited, so the signal is sent by hand to imitate typing. Esc must
    // then store the pending change before the dialog hides.
    emit dlg->EditStrasse->textEdited(dlg->EditStrasse->text());
    TasteDruecken(dlg->EditStrasse, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(VereinDb.Query("SELECT Strasse FROM Wettkampfleiter").Cell(0, 0), "Hauptstrasse 1");
}

// ---- district, season and disciplines -------------------------------------------------------

class MainWinDiszBezDlg : public testing::Test {
protected:
    TestDatabases dbs;
    ScriptedMessageBoxes boxes;
    RecordedHelp help;
    std::unique_ptr<TPelkDiszBezDlg> dlg;

    // A fixed day makes anything the dialog derives from today repeatable. TearDown passes an
    // empty function so later tests do not inherit it.
    void SetUp() override { services::setToday([] { return QDate(2026, 3, 1); }); }
    void TearDown() override { services::setToday({}); }

    void Oeffnen()
    {
        dlg = std::make_unique<TPelkDiszBezDlg>();
        dlg->show();
        QApplication::processEvents();
    }
    QStringList Liste() const
    {
        QStringList l;
        // Column 0 texts in row order, as the user sees them.
        for (int r = 0; r < dlg->ListViewDisziplinen->rowCount(); ++r) l << dlg->ListViewDisziplinen->item(r, 0)->text();
        return l;
    }
    void WaehleZeile(int r) { dlg->ListViewDisziplinen->selectRow(r); }
    static void NeueDisziplin(int nr, const char* name)
    {
        // A discipline assigned to leader Nr 0.
        VereinDb.Exec("INSERT INTO Disznamen (Nr, Bezeichnung, WklNr) VALUES (?, ?, 0)", {SqlInt(nr), SqlText(name)});
    }
    // A line-up with one shooter, one shot and one Teiler value.
    static void Aufstellung(int tindex, int disz)
    {
        // The line-up, its result, its shot and its Teiler row all carry the same Tindex, so
        // Tindizes can show which line-ups a removal left behind.
        InsertTestMannschaft(tindex, disz, "SV A I", "SV B I");
        InsertTestErgebnis(tindex, TestShooter{1, 1000 + tindex, "Huber", "1", 0});
        InsertTestSchussUndTeiler(tindex, "1");
    }
    static std::vector<int> Tindizes(const char* table)
    {
        std::vector<int> v;
        // DISTINCT because a table may hold several rows of one Tindex.
        const SqlTable t = VereinDb.Query(AnsiString("SELECT DISTINCT Tindex FROM ") + table + " ORDER BY Tindex");
        for (int r = 0; r < t.RowCount(); ++r) v.push_back(int(t.Int(r, 0)));
        return v;
    }
};

TEST_F(MainWinDiszBezDlg, EmptiedNameIsStoredAsDisziplinN)
{
    Oeffnen();
    EXPECT_EQ(Liste(), QStringList({"Luftgewehr", "Luftpistole"}));
    dlg->ListViewDisziplinen->item(0, 0)->setText(QString::fromUtf8("Luftgewehr Aufgelegt Ü50"));
    // Emptying a name and then closing with reject still saves the list. The empty entry at Nr 1
    // is stored as "Disziplin 2".
    dlg->ListViewDisziplinen->item(1, 0)->setText("");
    dlg->reject();
    const SqlTable t = VereinDb.Query("SELECT Nr, Bezeichnung FROM Disznamen ORDER BY Nr");
    ASSERT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.Cell(0, 1).str(), Ansi("Luftgewehr Aufgelegt Ü50"));
    EXPECT_EQ(t.Cell(1, 1), "Disziplin 2");
}

TEST_F(MainWinDiszBezDlg, NewEntryIsStoredAtOnceWithTheDefaults)
{
    Oeffnen();
    // The new entry is written before the dialog closes. With two rows present it becomes Nr 2, is
    // shown as "Disziplin 3", and becomes the current row.
    dlg->ButtonNeu->click();
    EXPECT_EQ(Liste(), QStringList({"Luftgewehr", "Luftpistole", "Disziplin 3"}));
    const SqlTable t = VereinDb.Query("SELECT Bezeichnung, Saisonname, WklNr, Mschstaerke, AnzSerien, Schproscheibe, "
                                      "Teilergrenze, Druckername, GrauwertGrafik, ShowMschFlag FROM Disznamen WHERE Nr = 2");
    ASSERT_EQ(t.RowCount(), 1);
    std::vector<std::string> zeile;
    for (const auto& c : t.rows[0]) zeile.push_back(c.str());
    EXPECT_EQ(zeile, (std::vector<std::string>{"Disziplin 3", "2026/2027", "0", "4", "4", "1", "50", " ", "50", "1"}));
    EXPECT_EQ(dlg->ListViewDisziplinen->currentRow(), 2);
}

TEST_F(MainWinDiszBezDlg, RemovalCascadesToTheLineUpsOfThatDisciplineOnly)
{
    // Discipline 2 owns line-ups 0, 2 and 3; line-up 1 belongs to discipline 0. The Mailversand
    // and Mschvorgabe rows of discipline 2 must survive the removal.
    NeueDisziplin(2, "Kleinkaliber");
    Aufstellung(0, 2);
    Aufstellung(1, 0);
    Aufstellung(2, 2);
    Aufstellung(3, 2);
    VereinDb.Exec("INSERT INTO Mailversand (Disznr, Mailadrempfaenger) VALUES (2, 'wkl@example.org')");
    VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES (2, 'SV A I', 1, 'Huber', 0)");
    // The removed discipline is the current one, so the current index must fall back to 1
    // afterwards.
    Konfigdaten.AktDisziplinIndex = 2;
    Oeffnen();
    WaehleZeile(1);
    // Row 1 of three cannot be removed; row 2 can.
    EXPECT_FALSE(dlg->ButtonEntfernen->isEnabled());
    WaehleZeile(2);
    ASSERT_TRUE(dlg->ButtonEntfernen->isEnabled());

    // The first click is answered No and must delete nothing. The second click has no scripted
    // answer queued, and the removal goes ahead.
    boxes.Answer(IDNO);
    dlg->ButtonEntfernen->click();
    EXPECT_EQ(Tindizes("Mannschaft"), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Disziplin entfernen");
    EXPECT_EQ(boxes.Shown()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes.Shown()[0].text.str(),
              Ansi("Mit dem Entfernen einer Disziplin werden alle zu dieser \nDisziplin gehörenden Klassen, Mannschaften samt "
                   "Ergebnissen\nund alle Einzelergebnisse, die in dieser Disziplin erzielt wurden, gelöscht. \nDisziplin "
                   "trotzdem entfernen ?"));

    dlg->ButtonEntfernen->click();
    // Only line-up 1, of discipline 0, remains in all four tables.
    for (const char* t : {"Mannschaft", "Ergebnisse", "Schuss", "Teiler"}) EXPECT_EQ(Tindizes(t), std::vector<int>{1}) << t;
    EXPECT_EQ(CountVerein("Disznamen", "Nr = 2"), 0);
    EXPECT_EQ(CountVerein("Mailversand"), 1);
    EXPECT_EQ(CountVerein("Mschvorgabe"), 1);
    EXPECT_EQ(Liste(), QStringList({"Luftgewehr", "Luftpistole"}));
    EXPECT_EQ(Konfigdaten.AktDisziplinIndex, 1);
    EXPECT_EQ(dlg->ListViewDisziplinen->currentRow(), 1);
    EXPECT_TRUE(dlg->ButtonEntfernen->isEnabled());

    // Closing afterwards does not bring the removed discipline back.
    dlg->reject();
    EXPECT_EQ(CountVerein("Disznamen"), 2);
}

TEST_F(MainWinDiszBezDlg, RemovalWithoutLineUpsRemovesOnlyItsRow)
{
    Aufstellung(0, 0);
    Oeffnen();
    WaehleZeile(1);
    dlg->ButtonEntfernen->click();
    EXPECT_EQ(CountVerein("Disznamen"), 1);
    EXPECT_EQ(Tindizes("Mannschaft"), std::vector<int>{0});
    EXPECT_EQ(Tindizes("Schuss"), std::vector<int>{0});
    // One discipline is left: it cannot be removed.
    WaehleZeile(0);
    EXPECT_FALSE(dlg->ButtonEntfernen->isEnabled());
}

TEST_F(MainWinDiszBezDlg, FailedDeleteRollsTheWholeRemovalBack)
{
    Aufstellung(0, 1);
    Aufstellung(1, 1);
    // The trigger makes every delete from Teiler fail. All four tables and the Disznamen row are
    // then expected unchanged, so the deletes of the whole removal must succeed or fail together.
    VereinDb.Exec("CREATE TRIGGER sperre BEFORE DELETE ON Teiler BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    Oeffnen();
    WaehleZeile(1);
    dlg->ButtonEntfernen->click();
    for (const char* t : {"Mannschaft", "Ergebnisse", "Schuss", "Teiler"}) EXPECT_EQ(Tindizes(t), (std::vector<int>{0, 1})) << t;
    EXPECT_EQ(CountVerein("Disznamen", "Nr = 1"), 1);
    // A failed removal shows three boxes: the question, the SQL error and the closing message.
    ASSERT_EQ(boxes.Shown().size(), 3u);  // question, the SQL error, the result
    EXPECT_EQ(boxes.Shown()[1].caption, "Fehler");
    EXPECT_EQ(boxes.Shown()[2].text.str(), Ansi("Die Disziplin konnte nicht entfernt werden.\nEs wurde nichts gelöscht."));
    EXPECT_EQ(Liste(), QStringList({"Luftgewehr", "Luftpistole"}));
}

TEST_F(MainWinDiszBezDlg, DisciplinesAreAddressedByTheirNrNotTheirRow)
{
    // Nr 1 has no name: the list shows Nr 0 and Nr 2 only.
    VereinDb.Exec("UPDATE Disznamen SET Bezeichnung = '' WHERE Nr = 1");
    NeueDisziplin(2, "Kleinkaliber");
    Aufstellung(0, 1);
    Aufstellung(1, 2);
    Oeffnen();
    EXPECT_EQ(Liste(), QStringList({"Luftgewehr", "Kleinkaliber"}));
    dlg->ListViewDisziplinen->item(1, 0)->setText("KK 50 m");
    dlg->reject();
    EXPECT_EQ(VereinDb.Query("SELECT Bezeichnung FROM Disznamen WHERE Nr = 2").Cell(0, 0), "KK 50 m");
    EXPECT_EQ(VereinDb.Query("SELECT Bezeichnung FROM Disznamen WHERE Nr = 1").Cell(0, 0), "");

    Oeffnen();
    WaehleZeile(1);
    dlg->ButtonEntfernen->click();
    // Line-up 1, of discipline 2, is gone; line-up 0, of the unnamed Nr 1, stays.
    EXPECT_EQ(Tindizes("Mannschaft"), std::vector<int>{0});
    EXPECT_EQ(CountVerein("Disznamen", "Nr = 1"), 1);
    EXPECT_EQ(CountVerein("Disznamen", "Nr = 2"), 0);

    // A new discipline takes a free Nr, never the unnamed one's.
    dlg->ButtonNeu->click();
    EXPECT_EQ(VereinDb.Query("SELECT Bezeichnung FROM Disznamen WHERE Nr = 1").Cell(0, 0), "");
    EXPECT_EQ(VereinDb.Query("SELECT Bezeichnung FROM Disznamen WHERE Nr = 2").Cell(0, 0), "Disziplin 2");
}

TEST_F(MainWinDiszBezDlg, EscStoresDistrictSeasonAndClubAndF1ShowsHelp)
{
    Konfigdaten.Vereinsname = Ansi("SV Grün-Weiß");
    Oeffnen();
    EXPECT_EQ(dlg->EditGauname->text(), "Testbezirk");
    EXPECT_EQ(dlg->EditSaison->text(), "2008/2009");
    EXPECT_EQ(dlg->EditVereinsname->text(), QString::fromUtf8("SV Grün-Weiß"));
    // The three edits limit the input to these lengths.
    EXPECT_EQ(dlg->EditGauname->maxLength(), 49);
    EXPECT_EQ(dlg->EditSaison->maxLength(), 29);
    EXPECT_EQ(dlg->EditVereinsname->maxLength(), 53);
    // The club's name has no other window: here it is entered.
    dlg->EditVereinsname->setText(QString::fromUtf8("SG Tell Großdorf 1921"));
    // F1 in any field of this dialog names the district and discipline page.
    TasteDruecken(dlg->EditGauname, Qt::Key_F1);
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0].second, "PelkGaunameSaisonDisz.html");
    dlg->EditGauname->setText(QString::fromUtf8("Bezirk Oberfranken-Süd"));
    dlg->EditSaison->setText("2026/2027");
    // Esc closes the dialog and stores all three fields in Konfigdaten, including the club name
    // typed before F1.
    TasteDruecken(dlg->EditSaison, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(Konfigdaten.Gauname, Ansi("Bezirk Oberfranken-Süd"));
    EXPECT_EQ(Konfigdaten.Saisonname, "2026/2027");
    EXPECT_EQ(Konfigdaten.Vereinsname, Ansi("SG Tell Großdorf 1921"));
}
}
