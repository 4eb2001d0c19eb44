// The output dialog: its list, selection, labels and menu states, and the print data.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "reports/DruckDaten.h"
#include "reports/AusgabeMatch.h"
#include "reports/PelkAusgabeDlg.h"
#include "shell/Startup.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <filesystem>
#include <gtest/gtest.h>

namespace {
// The fixture's databases are rebuilt for each test by gtest, so every test starts from the same
// line-ups and results.
class ReportsDialog : public testing::Test {
protected:
    TestDatabases m_db;

    // Line-ups 1 (league, strength 2), 2 (discipline without a row) and 3 (set up by hand).
    void DreiMannschaften()
    {
        // The arguments run Tindex, discipline, home name, guest name, strength, sort flag and
        // class index. A class index of -1 marks a match set up by hand.
        InsertTestMannschaft(1, 0, "Erste Heim", "Erste Gast", 2, 0, 5);
        InsertTestMannschaft(2, 7, "Zweite Heim", "Zweite Gast", 2, 0, 5);
        InsertTestMannschaft(3, 1, "Dritte Heim", "Dritte Gast", 2, 1, -1);
        // Only match 1 gets results: home 95 + 90 = 185 and guest 80, the totals the sheet shows
        // in row 3.
        InsertTestErgebnis(1, {1, 11, "Anna", "1", 0, 95});
        InsertTestErgebnis(1, {1, 12, "Bert", "2", 1, 90});
        InsertTestErgebnis(1, {0, 21, "Gabi", "3", 0, 80});
    }
    static std::string Zelle(const TPelkAusgabeDlg& d, MatchSheet::Side s, MatchSheet::Column c, int r)
    {
        return d.SheetLabel(s, c, r)->text().toStdString();
    }
};

TEST_F(ReportsDialog, ListKeepsEachLineupSoSelectionActsOnTheRightMatch)
{
    DreiMannschaften();
    Intdat.AktMannschaftIndex = 2;  // the third line-up in descending order: Tindex 1
    TPelkAusgabeDlg dlg;
    dlg.FormShow();

    // In descending order the list positions 0, 1 and 2 hold Tindex 3, 2 and 1. Tindex 2 is left
    // out, so position 2 (Tindex 1) becomes combo row 1.
    ASSERT_EQ(dlg.ComboBoxGegner->count(), 2);  // line-up 2 has no discipline row and no line
    // Discipline 1 reads "Luftpistole", and the class is empty because no class name was stored
    // for match 3.
    EXPECT_EQ(dlg.ComboBoxGegner->itemText(0).toStdString(),
              "Luftpistole 2007/2008, Klasse: , Durchgang Nr.1, Dritte Heim - Dritte Gast");
    EXPECT_EQ(dlg.ComboBoxGegner->currentIndex(), 1);
    EXPECT_EQ(dlg.AktTindex(), 1);
    EXPECT_EQ(dlg.Labelmnameheim->text().toStdString(), "Erste Heim");
    EXPECT_EQ(dlg.Labelmnamegast->text().toStdString(), "Erste Gast");
    // `Label1` joins three rows with "\n"; the class row is empty for the same reason.
    EXPECT_EQ(dlg.Label1->text().toStdString(), "Rundenwettkampf Testbezirk, Luftgewehr\nKlasse \nWettkampf Nr. 1 am 01.10.2026");
    EXPECT_EQ(dlg.StaticText1->text().toStdString(), " ");
    EXPECT_TRUE(dlg.Speichernunter1->isEnabled());

    // The labels show the sheet that the commands read.
    EXPECT_EQ(Zelle(dlg, MatchSheet::Heim, MatchSheet::Name, 0), "Anna");
    // Totals are right-aligned in four characters: " 185" and "  80".
    EXPECT_EQ(Zelle(dlg, MatchSheet::Heim, MatchSheet::Ergebnis, 3), " 185");
    EXPECT_EQ(dlg.ErgebnisLabels.Text(MatchSheet::Heim, MatchSheet::Ergebnis, 3).str(), " 185");
    EXPECT_EQ(Zelle(dlg, MatchSheet::Gast, MatchSheet::Ergebnis, 3), "  80");
    // `FormShow` also fills the shared `Intdat.ErgAusgabeGross` with the same names and totals
    // that the labels show.
    EXPECT_EQ(Intdat.ErgAusgabeGross.Mschnameheim.str(), "Erste Heim");
    EXPECT_EQ(Intdat.ErgAusgabeGross.Summeheim.str(), " 185");
    EXPECT_EQ(Intdat.ErgAusgabeGross.Summegast.str(), "  80");

    // Choosing the first line: the hand-made match 3; the shared index counts every line-up.
    dlg.ComboBoxGegner->setCurrentIndex(0);
    // The handler is called directly after the index is set, and maps combo row 0 back to list
    // position 0.
    dlg.ComboBoxGegnerChange();
    EXPECT_EQ(dlg.AktTindex(), 3);
    EXPECT_EQ(Intdat.AktMannschaftIndex, 0);
    EXPECT_EQ(dlg.Labelmnameheim->text().toStdString(), "Dritte Heim");
    // Match 3 was inserted with sort flag 1, which gives this text; match 1 has flag 0 and shows "
    // ".
    EXPECT_EQ(dlg.StaticText1->text().toStdString(), "Mannschaft sortiert nach den besten Ringergebnissen");
    EXPECT_FALSE(dlg.Speichernunter1->isEnabled());  // set up by hand: no report file

    dlg.ComboBoxGegner->setCurrentIndex(1);
    dlg.ComboBoxGegnerChange();
    // Combo row 1 maps back to position 2, skipping the line-up without a combo line at position
    // 1.
    EXPECT_EQ(Intdat.AktMannschaftIndex, 2);
}

// The value the report units take: the chosen line-up, the names and sheet shown, and whether
// the mail writes and attaches a report file (only for a match of the leader's data).
TEST_F(ReportsDialog, ALongTeamNameKeepsItsEndAndShowsWholeAsToolTip)
{
    // The name is stored through `Ansi`, and the tooltip is compared with the same bytes read
    // through `fromLatin1`.
    const std::string gast = Ansi("Schützengesellschaft Hubertus von 1888 Oberammergau-Unterammergau und Umgebung e.V. Abtlg. II");
    InsertTestMannschaft(1, 0, "SV Tell I", gast, 2, 0, 5);
    Intdat.AktMannschaftIndex = 0;
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    const QLabel* l = dlg.Labelmnamegast;
    // The shown text keeps its first word and its last words and still fits the label's contents
    // width, so the shortening falls in the middle.
    EXPECT_TRUE(l->text().startsWith(QString::fromUtf8("Schützengesellschaft"))) << l->text().toStdString();
    EXPECT_TRUE(l->text().endsWith(" Abtlg. II")) << l->text().toStdString();
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
    EXPECT_EQ(l->toolTip(), QString::fromLatin1(gast.c_str()));
    EXPECT_EQ(dlg.Labelmnameheim->text(), "SV Tell I");
    // A name that fits gets no tooltip.
    EXPECT_EQ(dlg.Labelmnameheim->toolTip(), "");
}

TEST_F(ReportsDialog, MatchValueCarriesTheShownMatchAndTheAttachRule)
{
    DreiMannschaften();
    struct Fall { int aktIndex; int32_t tindex; const char* heim; const char* gast; bool anhaengen; };
    // Index 2 gives the league match 1, which attaches its report file. Index 0 gives the
    // hand-made match 3, which does not. Index 99 is past the end and gives Tindex -1 with empty
    // names.
    for (const Fall& f : {Fall{2, 1, "Erste Heim", "Erste Gast", true}, Fall{0, 3, "Dritte Heim", "Dritte Gast", false},
                          Fall{99, -1, "", "", false}}) {
        SCOPED_TRACE(f.aktIndex);
        Intdat.AktMannschaftIndex = f.aktIndex;
        TPelkAusgabeDlg dlg;
        dlg.FormShow();
        const AusgabeMatch m = dlg.Match();
        EXPECT_EQ(m.Tindex, f.tindex);
        EXPECT_EQ(m.Mschnameheim.str(), f.heim);
        EXPECT_EQ(m.Mschnamegast.str(), f.gast);
        EXPECT_EQ(m.MeldedateiAnhaengen, f.anhaengen);
        // The archive name is the same in all three cases, even when no match is loaded.
        EXPECT_EQ(m.Archivname.str(), "Archiv");
        for (int side = 0; side < MatchSheet::Seiten; ++side)
            for (int col = 0; col < MatchSheet::Spalten; ++col)
                for (int row = 0; row < MatchSheet::Zeilen; ++row) {
                    const auto s = MatchSheet::Side(side);
                    const auto c = MatchSheet::Column(col);
                    // Every cell of the returned value must equal the label the dialog shows,
                    // across all sides, columns and rows; the first mismatch stops the case and
                    // prints its coordinates.
                    ASSERT_EQ(m.ErgebnisLabels.Text(s, c, row).str(), Zelle(dlg, s, c, row)) << side << col << row;
                }
    }
}

// A '<' in a name is text, not markup: the label needs the width of every character.
TEST_F(ReportsDialog, NamesWithMarkupCharactersShowAsTyped)
{
    const std::string name = "SG <b>Nord</b>";
    InsertTestMannschaft(1, 0, name, "Gast", 2, 0, 5);
    InsertTestErgebnis(1, {1, 11, name, "1", 0, 95});
    Intdat.AktMannschaftIndex = 0;
    TPelkAusgabeDlg dlg;
    dlg.FormShow();
    for (QLabel* l : {dlg.Labelmnameheim, dlg.SheetLabel(MatchSheet::Heim, MatchSheet::Name, 0)}) {
        ASSERT_EQ(l->text().toStdString(), name);
        // If the label rendered the name as rich text, the tags would vanish and the size hint
        // could be narrower than the raw text.
        EXPECT_GE(l->sizeHint().width(), QFontMetrics(l->font()).horizontalAdvance(QString::fromStdString(name)));
    }
}

TEST_F(ReportsDialog, SelectionWithoutALineShowsNoMatch)
{
    DreiMannschaften();
    for (int index : {1, 3, 99}) {  // the line-up without a line, then beyond the end
        Intdat.AktMannschaftIndex = index;
        TPelkAusgabeDlg dlg;
        dlg.FormShow();
        EXPECT_EQ(dlg.ComboBoxGegner->currentIndex(), -1) << index;
        EXPECT_EQ(dlg.AktTindex(), -1) << index;
        // With no match the sheet still shows its placeholders: dashes in the first home result
        // cell and "   0" in the guest result cells.
        EXPECT_EQ(Zelle(dlg, MatchSheet::Heim, MatchSheet::Ergebnis, 0), "----------");
        EXPECT_EQ(Zelle(dlg, MatchSheet::Gast, MatchSheet::Ergebnis, 1), "   0");
        EXPECT_EQ(Zelle(dlg, MatchSheet::Heim, MatchSheet::Name, 3), "");
        EXPECT_EQ(dlg.Labelmnameheim->text().toStdString(), "");
        // Save and upload need a shown match, so both stay disabled.
        EXPECT_FALSE(dlg.Speichernunter1->isEnabled()) << index;
        EXPECT_FALSE(dlg.Uploaden1->isEnabled()) << index;
    }
}

TEST_F(ReportsDialog, MenuCommandsAndTeilerItems)
{
    DreiMannschaften();
    Intdat.AktMannschaftIndex = 2;
    // The FTP fields are filled for both passes; with them set and the league match shown, upload
    // is enabled.
    Intdat.FtpBenutzer = "u";
    Intdat.FtpPasswort = "p";
    Intdat.FtpHost = "h";
    for (int teiler : {0, 1}) {
        // Only this setting changes between the two passes, so it alone decides whether the four
        // scoring actions are visible.
        Konfigdaten.TeilerwertungAktiv = static_cast<uint8_t>(teiler);
        TPelkAusgabeDlg dlg;
        dlg.show();  // showing it runs FormShow
        for (QAction* a : {dlg.N1, dlg.Teilerwertung1, dlg.N2, dlg.Teilerwertungspeichernunter1})
            EXPECT_EQ(a->isVisible(), teiler == 1) << a->text().toStdString();
        EXPECT_TRUE(dlg.Speichernunter1->isEnabled());
        EXPECT_TRUE(dlg.Uploaden1->isEnabled());
        EXPECT_TRUE(dlg.Ende->isEnabled());
        for (QAction* a : {dlg.ErgebnismeldungandenWettkampfleiter1, dlg.Ergebnisliste1, dlg.Ergebnisgrafik1})
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        EXPECT_EQ(dlg.Teilerwertung1->isEnabled(), teiler == 1);  // a hidden action is also disabled
        EXPECT_TRUE(dlg.alsEMailversenden2->isEnabled());
    }
    // The F6 shortcut is checked on a dialog that is never shown, so it must already be set when
    // the dialog is constructed.
    EXPECT_EQ(TPelkAusgabeDlg().Groanzeige1->shortcut(), QKeySequence(Qt::Key_F6));
}

TEST_F(ReportsDialog, CreatedAfterTheMainWindowWithItsArchiveFolder)
{
    // `CreateWindows` sets the global `PelkAusgabeDlg` and makes the "Archiv" folder under the
    // working directory; `DestroyWindows` resets the pointer to null.
    CreateWindows();
    ASSERT_NE(PelkAusgabeDlg, nullptr);
    EXPECT_EQ(PelkAusgabeDlg->windowTitle().toStdString(), "Ausgabe");
    EXPECT_EQ(PelkAusgabeDlg->Archivname.str(), "Archiv");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(Intdat.Arbeitsverzeichnis.str()) / "Archiv"));
    DestroyWindows();
    EXPECT_EQ(PelkAusgabeDlg, nullptr);
}

TEST_F(ReportsDialog, PrintDataOfAMatch)
{
    // Tindex 4 has discipline 1, strength 3, sort flag 1 and class index 6; the UPDATEs that
    // follow fill the remaining match and discipline fields.
    InsertTestMannschaft(4, 1, "Heim", "Gast", 3, 1, 6);
    VereinDb.Exec("UPDATE Mannschaft SET Mklname = 'Kreisklasse', Dgindex = 2, Dgnr = 5, Paarindex = 7 WHERE Tindex = 4;");
    VereinDb.Exec("UPDATE Disznamen SET Druckername = 'Laser', AnzKpMeldung = 3, AnzKpmGrafik = 4, AnzKpoGrafik = 5, "
                  "WklNr = 2, AnzSerien = 6, Zehntelflag = 1 WHERE Nr = 1;");
    const _druck_daten d = GetDruckDaten(4);
    EXPECT_EQ(d.Bezeichnung.str(), "Luftpistole");
    EXPECT_EQ(d.Druckername.str(), "Laser");
    EXPECT_EQ(d.Mschnameheim.str(), "Heim");
    EXPECT_EQ(d.Mschnamegast.str(), "Gast");
    EXPECT_EQ(d.Mklname.str(), "Kreisklasse");
    EXPECT_EQ(d.Dgtermin.str(), "01.10.2026");
    // `Scheibentypindex` 3 and `Htmlflag` 0 are not set here, so they come from the test
    // database's discipline row.
    EXPECT_EQ((std::vector<int>{d.AnzKpMeldung, d.AnzKpmGrafik, d.AnzKpoGrafik, d.Diszindex, d.Wklnr, d.Mklindex, d.Dgindex,
                                d.Paarindex, d.Mschstaerke, d.Dgnr, d.Tindex, d.Sortflag, d.AnzSerien, d.Zehntelflag,
                                d.Scheibentypindex, d.Htmlflag}),
              (std::vector<int>{3, 4, 5, 1, 2, 6, 2, 7, 3, 5, 4, 1, 6, 1, 3, 0}));

    // 100 * 2.55 is 254.99... in double precision: v = 1.
    // Outside 10..100 (a leader's file may bring any value) each part is still one byte: 101 gives v = -2, 0xFE.
    const struct { int grauwert; int32_t farbe; } grau[] = {
        {50, 0x808080}, {100, 0x010101}, {10, 0xE6E6E6}, {33, 0xABABAB}, {0, 0xFFFFFF}, {101, 0xFEFEFE}};
    // The table fits 255 - Trunc(grauwert * 2.55) repeated in each of the three bytes. For
    // example, 33 * 2.55 = 84.15 truncates to 84, and 255 - 84 = 171 = 0xAB.
    for (const auto& g : grau) {
        VereinDb.Exec("UPDATE Disznamen SET GrauwertGrafik = ? WHERE Nr = 1;", {SqlInt(g.grauwert)});
        EXPECT_EQ(GetDruckDaten(4).Grauwert, g.farbe) << g.grauwert;
    }
    const _druck_daten keine = GetDruckDaten(99);  // no match: discipline 0's row still answers
    EXPECT_EQ(keine.Tindex, 99);
    EXPECT_EQ(keine.Mschnameheim.str(), "");
    VereinDb.Exec("DELETE FROM Disznamen;");
    // With no discipline rows at all, the grey falls back to 0x808080 (the value for 50) and the
    // discipline name is empty.
    EXPECT_EQ(GetDruckDaten(4).Grauwert, 0x808080);
    EXPECT_EQ(GetDruckDaten(4).Bezeichnung.str(), "");
}
}
