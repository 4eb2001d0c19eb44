// One print end to end through a real CUPS scheduler (a private one, see PrivaterCupsd).
#include "app/Intdat.h"
#include "data/Database.h"
#include "platform/PrinterSetup.h"
#include "reports/PelkAusgabeDlg.h"
#include "support/DruckMatch.h"
#include "support/Fixtures.h"
#include "support/PdfLesen.h"
#include "support/PrivaterCupsd.h"

#include <QAction>
#include <gtest/gtest.h>

TEST(Cups, TheReportToTheLeaderArrivesAtTheQueueNamedForTheDiscipline)
{
    PrivaterCupsd cups;
    ASSERT_TRUE(cups.Laeuft()) << cups.Fehler().toStdString();
    ASSERT_TRUE(cups.DruckerAnlegen("Vereinsdrucker"));
    ASSERT_TRUE(cups.DruckerAnlegen("Kellerdrucker"));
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
