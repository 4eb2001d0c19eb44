// The print commands of the output dialog and F8 of the line-up dialog, printing onto the
// recording canvas.
#include "app/Intdat.h"
#include "data/Database.h"
#include "lineup/PelkMannschaftsaufstellungDlg.h"
#include "platform/PrinterSetup.h"
#include "platform/RecordingCanvas.h"
#include "reports/Druckbefehl.h"
#include "reports/Mannschaftsaufstellungsdruck.h"
#include "reports/PelkAusgabeDlg.h"
#include "support/DruckMatch.h"
#include "support/Fixtures.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {
// The printer name and three copy counts of discipline row Nr 0; the defaulted == lets a test
// compare the whole row at once.
struct DiszZeile {
    std::string Druckername;
    int AnzKpMeldung, AnzKpoGrafik, AnzKpmGrafik;
    bool operator==(const DiszZeile&) const = default;
};

// Reads row Nr 0 and assumes it exists, as the fixture data provides.
DiszZeile LiesDisziplin()
{
    const SqlTable t = VereinDb.Query("SELECT Druckername, AnzKpMeldung, AnzKpoGrafik, AnzKpmGrafik FROM Disznamen WHERE Nr = 0;");
    return {t.Cell(0, 0).str(), int(t.Int(0, 1)), int(t.Int(0, 2)), int(t.Int(0, 3))};
}

// Printers "Buero", "Keller" (default) and "Halle"; the print dialog answers from the test.
struct Druckumgebung {
    // Shared with the canvas factory, so every canvas a print command opens records into this one
    // recording.
    std::shared_ptr<PrintRecording> rec = std::make_shared<PrintRecording>();
    std::vector<PrintJob> dialoge;                   // the job each dialog was shown with
    // Confirms the job unchanged by default; tests replace it to alter the printer or copies, or
    // to cancel by returning false.
    std::function<bool(PrintJob&)> antwort = [](PrintJob&) { return true; };
    // The handler reads this list at call time through this, so clearing it before a command runs
    // means that no printer is installed.
    QStringList drucker{"Buero", "Keller", "Halle"};
    // Keeps the message boxes shown so tests can check their count and texts.
    ScriptedMessageBoxes boxes;

    // Every handler captures this, so the object must stay where it is for as long as the handlers
    // are installed.
    Druckumgebung()
    {
        SetInstalledPrintersHandler([this] { return drucker; });
        SetDefaultPrinterHandler([] { return QString("Keller"); });
        SetPrintDialogHandler([this](PrintJob& job) {
            dialoge.push_back(job);
            return antwort(job);
        });
        SetPrintCanvasFactory(RecordingCanvas::Factory(rec));
    }
    // Clears all four handlers so later tests get the program's own behaviour back.
    ~Druckumgebung()
    {
        SetInstalledPrintersHandler({});
        SetDefaultPrinterHandler({});
        SetPrintDialogHandler({});
        SetPrintCanvasFactory({});
    }
};

// Members are destroyed in reverse order, so the dialog goes first while the print handlers and
// the match are still in place.
struct Ausgabe : testing::Test {
    DruckMatch match;
    Druckumgebung druck;
    std::unique_ptr<TPelkAusgabeDlg> dlg;

    // The current team index must be set before the dialog is built; the ASSERT checks that the
    // dialog then works on the fixture's match.
    void Oeffnen()
    {
        Intdat.AktMannschaftIndex = 0;
        dlg = std::make_unique<TPelkAusgabeDlg>();
        dlg->show();
        ASSERT_EQ(dlg->AktTindex(), DruckMatch::Tindex);
    }
};

}  // namespace

// Member pointers pick, per case, which dialog action to trigger and which column of DiszZeile
// should receive the copies.
struct BefehlFall {
    const char* name;
    QAction* TPelkAusgabeDlg::*aktion;
    const char* titel;
    int DiszZeile::*spalte;
    int vorgabe;  // copies the discipline holds (fixture: 2, 3, 4)
    // Number of pages the command must print.
    std::size_t seiten;
};

class Druckbefehle : public Ausgabe, public testing::WithParamInterface<BefehlFall> {};

// The dialog must be shown with the discipline's stored printer and that command's stored copies;
// the answer changes them to Halle and 5, the job runs with these, and afterwards the row holds
// Halle and 5 in that one column only.
TEST_P(Druckbefehle, CopiesFromAndBackIntoTheCommandsOwnColumnWithThePrinterChosen)
{
    const BefehlFall& f = GetParam();
    Oeffnen();
    druck.antwort = [](PrintJob& job) {
        job.printer = "Halle";
        job.copies = 5;
        return true;
    };
    const DiszZeile vorher = LiesDisziplin();
    (dlg.get()->*f.aktion)->trigger();
    ASSERT_EQ(druck.dialoge.size(), 1u);
    EXPECT_EQ(druck.dialoge[0].printer, "Buero");
    EXPECT_EQ(druck.dialoge[0].copies, f.vorgabe);
    EXPECT_EQ(druck.dialoge[0].title, QString::fromUtf8(f.titel));
    EXPECT_TRUE(druck.rec->Completed());
    EXPECT_EQ(druck.rec->job.printer, "Halle");
    EXPECT_EQ(druck.rec->job.copies, 5);
    EXPECT_EQ(druck.rec->pages.size(), f.seiten);
    EXPECT_TRUE(druck.boxes.Shown().empty());
    DiszZeile erwartet = vorher;
    erwartet.Druckername = "Halle";
    // Only the command's own column changes; the other counts keep their earlier values.
    erwartet.*f.spalte = 5;
    EXPECT_EQ(LiesDisziplin(), erwartet);
}

// The graphic and the Teilerwertung share the column AnzKpmGrafik with 4 copies; only the graphic
// prints three pages.
INSTANTIATE_TEST_SUITE_P(
    Befehle, Druckbefehle,
    testing::Values(BefehlFall{"Meldung", &TPelkAusgabeDlg::ErgebnismeldungandenWettkampfleiter1,
                               "Ergebnismeldung SV Mühlheim 1-SG Weißenstein 2", &DiszZeile::AnzKpMeldung, 2, 1},
                    BefehlFall{"Liste", &TPelkAusgabeDlg::Ergebnisliste1, "Ergebnisliste SV Mühlheim 1-SG Weißenstein 2",
                               &DiszZeile::AnzKpoGrafik, 3, 1},
                    BefehlFall{"Grafik", &TPelkAusgabeDlg::Ergebnisgrafik1, "Ergebnisgrafik SV Mühlheim 1-SG Weißenstein 2",
                               &DiszZeile::AnzKpmGrafik, 4, 3},
                    BefehlFall{"Teiler", &TPelkAusgabeDlg::Teilerwertung1, "Teilerwertung SV Mühlheim 1-SG Weißenstein 2",
                               &DiszZeile::AnzKpmGrafik, 4, 1}),
    [](const auto& fall) { return std::string(fall.param.name); });

// A stored printer that is no longer installed is replaced by the default Keller in the dialog,
// and confirming stores Keller in the row.
TEST_F(Ausgabe, ARememberedPrinterNoLongerInstalledGivesTheDefaultWhichIsStored)
{
    VereinDb.Exec("UPDATE Disznamen SET Druckername = 'Abgebaut' WHERE Nr = 0;");
    Oeffnen();
    dlg->Ergebnisliste1->trigger();
    ASSERT_EQ(druck.dialoge.size(), 1u);
    EXPECT_EQ(druck.dialoge[0].printer, "Keller");
    EXPECT_EQ(LiesDisziplin().Druckername, "Keller");
}

// The answer changes copies to 9 but cancels, so no job begins and the row keeps its values.
TEST_F(Ausgabe, CancellingTheDialogPrintsAndStoresNothing)
{
    Oeffnen();
    druck.antwort = [](PrintJob& job) {
        job.copies = 9;
        return false;
    };
    const DiszZeile vorher = LiesDisziplin();
    dlg->ErgebnismeldungandenWettkampfleiter1->trigger();
    EXPECT_EQ(druck.rec->begun, 0);
    EXPECT_EQ(LiesDisziplin(), vorher);
    EXPECT_TRUE(druck.boxes.Shown().empty());
}

// A PDF answer with no printer leaves Buero stored but still writes its one copy into the list's
// column: 2, 1, 4 from 2, 3, 4.
TEST_F(Ausgabe, APdfFileKeepsTheDisciplinesPrinterAndStoresTheCopies)
{
    Oeffnen();
    druck.antwort = [](PrintJob& job) {
        job.printer.clear();
        job.pdfFile = "liste.pdf";
        job.copies = 1;
        return true;
    };
    dlg->Ergebnisliste1->trigger();
    EXPECT_TRUE(druck.rec->Completed());
    EXPECT_EQ(LiesDisziplin(), (DiszZeile{"Buero", 2, 1, 4}));
}

// With no printer installed the command shows one message and neither opens the dialog nor begins
// a job.
TEST_F(Ausgabe, WithoutAnyPrinterTheCommandSaysSo)
{
    druck.drucker.clear();
    Oeffnen();
    const DiszZeile vorher = LiesDisziplin();
    dlg->Ergebnisgrafik1->trigger();
    EXPECT_TRUE(druck.dialoge.empty());
    EXPECT_EQ(druck.rec->begun, 0);
    EXPECT_EQ(druck.boxes.Texts(), std::vector<std::string>{"Kein Drucker installiert."});
    EXPECT_EQ(LiesDisziplin(), vorher);
}

// The busy cursor is up while a long print runs and comes back on every way out, also when the
// print throws; a print without it leaves the cursor alone.
TEST(Sanduhr, IsUpWhileThePrintRunsAndGoneAfterAnException)
{
    // Each pass records the cursor at the moment the print function runs and then throws, so the
    // cursor is checked both during the print and after the exception has left DruckAusfuehren.
    Druckumgebung druck;
    for (const bool sanduhr : {true, false}) {
        SCOPED_TRACE(sanduhr ? "with busy cursor" : "without");
        std::optional<Qt::CursorShape> waehrend;
        const auto werfen = [&](PrintCanvas&) -> int {
            waehrend = QApplication::overrideCursor() ? std::optional(QApplication::overrideCursor()->shape()) : std::nullopt;
            throw std::runtime_error("Drucker weg");
        };
        // The arguments after the printer are title, copies and whether to show the busy cursor.
        EXPECT_THROW(DruckAusfuehren(nullptr, "Buero", "Test", 1, sanduhr, werfen), std::runtime_error);
        EXPECT_EQ(waehrend, sanduhr ? std::optional(Qt::WaitCursor) : std::nullopt);
        // The override stack must be empty again; the loop below only clears any leftover so the
        // next pass starts clean.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
}

// One failure case: the recording step made to fail and the case's name.
struct FehlerFall {
    const char* name;
    PrintRecording::Step step;
};

class DruckFehler : public Ausgabe, public testing::WithParamInterface<FehlerFall> {};

// failAt is set before the dialog opens, and the graphic is used because its three pages reach
// NewPage as well as BeginDoc and EndDoc; each failure must give one error message, leave the row
// as it was and remove the busy cursor.
TEST_P(DruckFehler, AFailedPrintIsReportedAbortedAndNotStored)
{
    druck.rec->failAt = GetParam().step;
    Oeffnen();
    druck.antwort = [](PrintJob& job) {
        job.printer = "Halle";
        return true;
    };
    const DiszZeile vorher = LiesDisziplin();
    dlg->Ergebnisgrafik1->trigger();  // the graphic has three pages: every step is taken
    EXPECT_FALSE(druck.rec->Completed());
    // A failed BeginDoc leaves nothing to abort; later failures abort the running job once.
    EXPECT_EQ(druck.rec->aborted, GetParam().step == PrintRecording::Begin ? 0 : 1);
    EXPECT_EQ(druck.boxes.Texts(), std::vector<std::string>{"Fehler beim Drucken."});
    EXPECT_EQ(LiesDisziplin(), vorher);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Schritte, DruckFehler,
                         testing::Values(FehlerFall{"Beginnen", PrintRecording::Begin},
                                         FehlerFall{"NeueSeite", PrintRecording::NeuSeite},
                                         FehlerFall{"Beenden", PrintRecording::Ende}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// SQL that moves the fixture out of range, and the start of the message expected in reply.
struct BereichFall {
    const char* name;
    const char* sql;
    const char* meldung;  // beginning of the message
};

class DruckBereich : public Ausgabe, public testing::WithParamInterface<BereichFall> {};

// Each of the three commands must refuse before any dialog or job, with exactly one message; the
// boxes are cleared before each command so the count applies to that command alone.
TEST_P(DruckBereich, SeriesAndTeamStrengthOutsideTheirRangeAreRefused)
{
    VereinDb.Exec(GetParam().sql);
    Oeffnen();
    for (QAction* a : {dlg->ErgebnismeldungandenWettkampfleiter1, dlg->Ergebnisliste1, dlg->Ergebnisgrafik1}) {
        druck.boxes.Clear();
        a->trigger();
        ASSERT_EQ(druck.boxes.Shown().size(), 1u) << a->text().toStdString();
        // Only the message's beginning is compared, in the Ansi encoding the boxes keep.
        EXPECT_EQ(druck.boxes.Texts()[0].substr(0, Ansi(GetParam().meldung).size()), Ansi(GetParam().meldung));
    }
    EXPECT_TRUE(druck.dialoge.empty());
    EXPECT_EQ(druck.rec->begun, 0);
}

// Series counts of 0 and 7 and team strengths of 0 and 16 are each refused with their own message.
INSTANTIATE_TEST_SUITE_P(
    Bereiche, DruckBereich,
    testing::Values(BereichFall{"KeineSerie", "UPDATE Disznamen SET AnzSerien = 0;", "Die Disziplin \"Luftgewehr Schüler\" hat 0 Serien"},
                    BereichFall{"SiebenSerien", "UPDATE Disznamen SET AnzSerien = 7;", "Die Disziplin \"Luftgewehr Schüler\" hat 7 Serien"},
                    BereichFall{"StaerkeNull", "UPDATE Mannschaft SET Mschstaerke = 0;", "Die Mannschaftsstärke dieser Aufstellung ist 0"},
                    BereichFall{"StaerkeSechzehn", "UPDATE Mannschaft SET Mschstaerke = 16;", "Die Mannschaftsstärke dieser Aufstellung ist 16"}),
    [](const auto& fall) { return std::string(fall.param.name); });

// F8 prints through the handler installed here; the dialog's title is built from the two team
// edits and it offers one copy, and the recorded page holds the name typed into the first home
// row.
TEST_F(Ausgabe, F8InTheLineUpDialogPrintsTheSheetAndStoresThePrinter)
{
    TPelkMannschaftsaufstellungDlg::SetDruckHandler(DruckeMannschaftsaufstellung);
    druck.antwort = [](PrintJob& job) {
        job.printer = "Halle";
        job.copies = 3;
        return true;
    };
    TPelkMannschaftsaufstellungDlg aufst;
    aufst.SetTindex(-2);
    aufst.show();
    ASSERT_TRUE(aufst.DruckenF81->isEnabled());
    aufst.EditHeimmannschaft->setText("Heim");
    aufst.EditGastmannschaft->setText(QString::fromUtf8("Gäste"));
    aufst.HeimNameEdit[0]->setText(QString::fromUtf8("Jörg"));
    aufst.DruckenF81->trigger();
    ASSERT_EQ(druck.dialoge.size(), 1u);
    EXPECT_EQ(druck.dialoge[0].title, QString::fromUtf8("Mannschaftsaufstellung Heim- Gäste"));
    EXPECT_EQ(druck.dialoge[0].copies, 1);
    EXPECT_TRUE(druck.rec->Completed());
    EXPECT_NE(druck.rec->pages.at(0).FindText(QString::fromUtf8("Jörg")), nullptr);
    // Halle is stored as the discipline's printer, while the three copy counts stay 2, 3 and 4.
    EXPECT_EQ(LiesDisziplin(), (DiszZeile{"Halle", 2, 3, 4}));
    aufst.hide();
    TPelkMannschaftsaufstellungDlg::SetDruckHandler({});
}
