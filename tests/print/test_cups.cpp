// One print end to end through a real CUPS scheduler (a private one, see PrivaterCupsd).
#include "app/Intdat.h"
#include "data/Database.h"
#include "platform/PrintCanvas.h"
#include "platform/PrinterSetup.h"
#include "reports/PelkAusgabeDlg.h"
#include "support/DruckMatch.h"
#include "support/Fixtures.h"
#include "support/PdfLesen.h"
#include "support/PrivaterCupsd.h"
#include "support/VolleLast.h"

#include <QAction>
#include <gtest/gtest.h>

TEST(Cups, TheReportToTheLeaderArrivesAtTheQueueNamedForTheDiscipline)
{
    PrivaterCupsd cups;
    ASSERT_TRUE(cups.Laeuft()) << cups.Fehler().toStdString();
    ASSERT_TRUE(cups.DruckerAnlegen("Vereinsdrucker")) << cups.Fehler().toStdString();
    ASSERT_TRUE(cups.DruckerAnlegen("Kellerdrucker")) << cups.Fehler().toStdString();
    // The printers the program offers are those of the scheduler.
    const QStringList drucker = InstalledPrinters();
    EXPECT_TRUE(drucker.contains("Vereinsdrucker")) << drucker.join(",").toStdString();
    EXPECT_TRUE(drucker.contains("Kellerdrucker"));

    DruckMatch m;
    VereinDb.Exec("UPDATE Disznamen SET Druckername = 'Vereinsdrucker' WHERE Nr = 0;");
    ScriptedMessageBoxes boxes;
    std::vector<PrintJob> gezeigt;
    SetPrintDialogHandler([&](PrintJob& job) {
        gezeigt.push_back(job);
        return true;  // the user confirms what the dialog shows
    });
    Intdat.AktMannschaftIndex = 0;
    TPelkAusgabeDlg dlg;
    dlg.show();
    dlg.ErgebnismeldungandenWettkampfleiter1->trigger();
    SetPrintDialogHandler({});

    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Texts().at(0);
    ASSERT_EQ(gezeigt.size(), 1u);
    EXPECT_EQ(gezeigt[0].printer, "Vereinsdrucker");
    const QStringList dokumente = cups.WarteAufDokumente(2);
    ASSERT_EQ(dokumente.size(), 2) << "the discipline's two copies";
    for (const QString& d : dokumente) {
        const PdfInhalt pdf = LiesPdf(d);
        ASSERT_TRUE(pdf.gelesen) << d.toStdString();
        EXPECT_EQ(pdf.seiten.size(), 1u);
        const QString text = pdf.text.simplified();
        for (const char* t : {"Jürgen Größ", "Schloßstraße 4", "SG Weißenstein 2", "Ärmel Straße 15", "Disziplin Luftgewehr Schüler"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    }
    const SqlTable z = VereinDb.Query("SELECT Druckername, AnzKpMeldung FROM Disznamen WHERE Nr = 0;");
    EXPECT_EQ(z.Cell(0, 0).str(), "Vereinsdrucker");
    EXPECT_EQ(z.Int(0, 1), 2);
}

// The scheduler is started while every core is busy and used at once: adding the queue must not
// run before it listens.
TEST(Cups, AQueueAddedRightAfterTheSchedulerStartedOnABusyMachinePrints)
{
    VolleLast last;
    PrivaterCupsd cups;
    ASSERT_TRUE(cups.Laeuft()) << cups.Fehler().toStdString();
    ASSERT_TRUE(cups.DruckerAnlegen("Lastdrucker")) << cups.Fehler().toStdString();
    {
        auto c = OpenPrintCanvas(PrintJob{"Lastdrucker", {}, 1, "Probe"});
        ASSERT_TRUE(c->BeginDoc());
        c->TextOut(200, 200, "Gedruckt unter Last");
        ASSERT_TRUE(c->EndDoc());
    }
    const QStringList dokumente = cups.WarteAufDokumente(1);
    ASSERT_EQ(dokumente.size(), 1);
    EXPECT_TRUE(LiesPdf(dokumente[0]).text.simplified().contains("Gedruckt unter Last"));
}

// A set-up step that fails says which command, what it printed and what the scheduler logged.
TEST(Cups, AFailedSetUpStepNamesTheCommandItsOutputAndTheSchedulersLog)
{
    PrivaterCupsd cups;
    ASSERT_TRUE(cups.Laeuft()) << cups.Fehler().toStdString();
    EXPECT_FALSE(cups.DruckerAnlegen("zwei Worte"));  // no blank in a queue's name
    const std::string f = cups.Fehler().toStdString();
    EXPECT_NE(f.find("lpadmin -p zwei Worte"), std::string::npos) << f;
    EXPECT_NE(f.find("--- output ---\nlpadmin:"), std::string::npos) << f;
    EXPECT_NE(f.find("log/error_log ---\n"), std::string::npos) << f;
    EXPECT_NE(f.find("Listening to"), std::string::npos) << f;
}
