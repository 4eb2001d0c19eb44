// Keyboard paths and texts at the platform's real font metrics: the discipline list is left by Tab,
// long names show their start, lists and columns show what tells their entries apart, and no text
// of a window is cut or hidden under another control.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "lineup/PelkMannschaftsaufstellungDlg.h"
#include "lineup/PelkSchuetzenAnzeigenDlg.h"
#include "platform/TextFit.h"
#include "support/Eingabe.h"
#include "support/Fixtures.h"
#include "support/LineupLeaderData.h"
#include "support/TestDatabases.h"
#include "ui/PelkDiszBezDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QHelpEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

void Zeigen(QWidget* w)
{
    w->show();
    w->activateWindow();
    QApplication::processEvents();
}

TEST(Tastatur, DisziplinlisteWirdMitTabVerlassen)
{
    TestDatabases dbs;
    VereinDb.Exec("INSERT INTO Disznamen (Nr, Bezeichnung) VALUES (1, 'Luftpistole'), (2, 'Zimmerstutzen');");
    TPelkDiszBezDlg dlg;
    Zeigen(&dlg);
    QTableWidget* liste = dlg.ListViewDisziplinen;
    ASSERT_EQ(QApplication::focusWidget(), liste);
    liste->setCurrentCell(0, 0);

    Taste(liste, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_NE(QApplication::focusWidget(), liste);
    EXPECT_EQ(liste->currentRow(), 0);
    liste->setFocus();
    Taste(liste, Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    EXPECT_NE(QApplication::focusWidget(), liste);

    // From a name being edited in place: the name is taken and the list is left.
    liste->setFocus();
    liste->setCurrentCell(1, 0);
    liste->editItem(liste->item(1, 0));
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText("Luftpistole Auflage");
    Taste(editor, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::processEvents();
    EXPECT_EQ(liste->item(1, 0)->text(), "Luftpistole Auflage");
    QWidget* jetzt = QApplication::focusWidget();
    EXPECT_TRUE(jetzt && jetzt != liste && !liste->isAncestorOf(jetzt));
}

// A team name longer than its field shows its beginning once the program has filled it.
TEST(Texte, LangerNameZeigtSeinenAnfang)
{
    TestDatabases dbs;
    Konfigdaten.Vereinsname = Ansi("Feuerschützengesellschaft Weißenbach-Oberndorf e.V. 1868");
    TPelkMannschaftsaufstellungDlg dlg;
    Zeigen(&dlg);
    QLineEdit* heim = dlg.EditHeimmannschaft;
    ASSERT_TRUE(heim->text().startsWith(QString::fromUtf8("Feuerschützengesellschaft")));
    ASSERT_GT(heim->fontMetrics().horizontalAdvance(heim->text()), heim->width());
    ASSERT_NE(QApplication::focusWidget(), heim);
    heim->grab();
    EXPECT_EQ(heim->cursorPosition(), 0);
    dlg.hide();
}

// The lowest row of dark pixels of a field's text.
int Grundlinie(QLineEdit* e)
{
    const QImage bild = e->grab().toImage();
    for (int y = bild.height() - 3; y > 2; --y)
        for (int x = 3; x < bild.width() - 3; ++x)
            if (qGray(bild.pixel(x, y)) < 100) return y;
    return -1;
}

// A name beginning with "Ü" stands on the same line as the others in the low grid fields.
TEST(Texte, UmlautAmAnfangStehtAufDerselbenLinie)
{
    TestDatabases dbs;
    TPelkMannschaftsaufstellungDlg dlg;
    Zeigen(&dlg);
    QLineEdit* a = dlg.HeimNameEdit[0];
    QLineEdit* b = dlg.HeimNameEdit[1];
    a->setText(QString::fromUtf8("Überall, Eva"));
    b->setText("Bauer, Karl");
    const int la = Grundlinie(a), lb = Grundlinie(b);
    ASSERT_GT(lb, 0);
    EXPECT_EQ(la, lb);
    dlg.hide();
}

struct Kuerzung {
    const char* name;
    const char* text;
    std::vector<const char*> bleibt;  // parts that must stay readable
};

void PrintTo(const Kuerzung& k, std::ostream* os) { *os << k.name; }

class Kuerzen : public testing::TestWithParam<Kuerzung> {};

TEST_P(Kuerzen, BehaeltDenUnterscheidendenTeil)
{
    const QFontMetrics fm(QApplication::font());
    const QString text = QString::fromUtf8(GetParam().text);
    const int breite = fm.horizontalAdvance(text) * 3 / 5;
    const QString kurz = CutToWidth(fm, text, breite);
    EXPECT_LE(fm.horizontalAdvance(kurz), breite);
    for (const char* teil : GetParam().bleibt) EXPECT_TRUE(kurz.contains(QString::fromUtf8(teil))) << kurz.toStdString();
    EXPECT_EQ(CutToWidth(fm, text, fm.horizontalAdvance(text)), text);
}

INSTANTIATE_TEST_SUITE_P(
    Texte, Kuerzen,
    testing::Values(
        Kuerzung{"PaarungBehaeltBeideMannschaftsnummern",
                 "Feuerschützengesellschaft Weißenbach e.V. I - Feuerschützengesellschaft Weißenbach e.V. II",
                 {"Feuersch", " I - ", "e.V. II"}},
        Kuerzung{"KurzerHeimnameBleibtGanz", "SV Tell I - Feuerschützengesellschaft Weißenbach e.V. III",
                 {"SV Tell I - ", " III"}},
        Kuerzung{"DisziplinBehaeltAnfangUndEnde", "Zimmerstutzen männlich 50 m Auflage Senioren", {"Zimmer", "Senioren"}},
        Kuerzung{"WettkampfzeileBehaeltKlasseUndDurchgang",
                 "Luftgewehr Schüler 2026/2027, Klasse: Kreisoberliga Süd, Durchgang Nr.3, Schützengesellschaft Hubertus "
                 "Oberammergau I - Schützengesellschaft Hubertus von 1888 Oberammergau-Unterammergau und Umgebung e.V. Abtlg. II",
                 {"Luftgewehr Schüler 2026/2027, Klasse: Kreisoberliga Süd, Durchgang Nr.3, Schützen", " I - Schützen", " Abtlg. II"}}),
    [](const testing::TestParamInfo<Kuerzung>& i) { return std::string(i.param.name); });

// The picker tells two shooters of the same name apart by their whole birth date.
TEST(Texte, SchuetzenauswahlZeigtDasGanzeGeburtsdatum)
{
    TestDatabases dbs;
    FillLineupLeaderData();
    WklDb.Exec("INSERT INTO Schuetzen (Passnr, VrNr, Name, Gebdat) VALUES "
               "(1002, 1, 'Meier-Oberhuber, Hans-Joachim Maximilian', '17.11.1999'), "
               "(1003, 1, 'Meier-Oberhuber, Hans-Joachim Maximilian', '02.01.1980');");
    Intdat.AktVereinsnummer = lineupdata::kTell;  // the club the picker lists when shown
    TPelkSchuetzenAnzeigenDlg picker(nullptr);
    Zeigen(&picker);
    QApplication::processEvents();
    QTreeWidget* l = picker.ListView1;
    const QFontMetrics fm = l->fontMetrics();
    ASSERT_GE(l->topLevelItemCount(), 6);
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        for (int c : {0, 2}) EXPECT_GT(l->columnWidth(c), fm.horizontalAdvance(l->topLevelItem(i)->text(c)));
    int summe = 0;
    for (int c = 0; c < 3; ++c) summe += l->columnWidth(c);
    EXPECT_LE(summe, l->viewport()->width());  // no sideways scrolling
    picker.hide();
}

// A pairing too long for the list is cut in the middle of each team and shown whole as tool tip.
TEST(Texte, LangePaarungZeigtSichGanzAlsTooltip)
{
    TestDatabases dbs;
    FillLineupLeaderData();
    WklDb.Exec("UPDATE Vereine_gau SET Name = ? WHERE Nummer = ?;",
               {SqlText(Ansi("Feuerschützengesellschaft Weißenbach-Oberndorf")), SqlInt(lineupdata::kMoor)});
    TPelkMannschaftsaufstellungDlg dlg;
    Zeigen(&dlg);
    QListWidget* liste = dlg.ListBoxPaarungen;
    ASSERT_TRUE(liste->isVisible());
    QListWidgetItem* lang = nullptr;
    for (int i = 0; i < liste->count() && !lang; ++i)
        if (liste->fontMetrics().horizontalAdvance(liste->item(i)->text()) > liste->viewport()->width()) lang = liste->item(i);
    ASSERT_NE(lang, nullptr);
    EXPECT_FALSE(liste->horizontalScrollBar()->isVisible());
    const QPoint p = liste->visualItemRect(lang).center();
    QHelpEvent hilfe(QEvent::ToolTip, p, liste->viewport()->mapToGlobal(p));
    QApplication::sendEvent(liste->viewport(), &hilfe);
    EXPECT_EQ(QToolTip::text(), lang->text());
    QToolTip::hideText();
    dlg.hide();
}

// The discipline choice drops down as wide as its longest name.
TEST(Texte, AuswahllisteSoBreitWieIhrInhalt)
{
    TestDatabases dbs;
    VereinDb.Exec("UPDATE Disznamen SET Bezeichnung = ? WHERE Nr = 1;", {SqlText(Ansi("Zimmerstutzen männlich 50 m Auflage"))});
    TPelkMannschaftsaufstellungDlg dlg;
    Zeigen(&dlg);
    QComboBox* disz = dlg.ComboBoxDisz;
    ASSERT_GE(disz->count(), 2);
    QApplication::processEvents();
    EXPECT_GT(disz->view()->minimumWidth(), disz->view()->fontMetrics().horizontalAdvance(disz->itemText(1)));
    disz->setCurrentIndex(1);
    EXPECT_EQ(disz->toolTip(), disz->itemText(1));  // the box is narrower than the name
    dlg.hide();
}
}

// A status-line label shows its text whole as long as it can: smaller or narrower letters on one
// line, two lines where the label is high enough, and only below a readable size cut in the middle.
TEST(Texte, AngepassteZeileZeigtDenTextGanzSolangeEsGeht)
{
    const QString text = QString::fromUtf8("2 Sch\xc3\xbcsse des Datensatzes nicht \xc3\xbc" "bernommen, bitte von Hand eingeben");
    QFont schrift = QApplication::font();
    schrift.setPixelSize(11);
    const int breit = QFontMetrics(schrift).horizontalAdvance(text);
    const int zeile = QFontMetrics(schrift).height();
    const struct {
        const char* name;
        int breite, hoehe;
        bool ganz, zweiZeilen, kleiner;
    } faelle[] = {
        {"room enough", breit + 20, zeile + 4, true, false, false},
        {"one line, narrower", breit * 4 / 5, zeile + 4, true, false, true},
        {"high enough for two lines", breit * 3 / 5, 2 * zeile + 8, true, true, false},
        {"too narrow for any", breit / 6, zeile + 4, false, false, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        FitLabel l(text);
        l.setFont(schrift);
        l.setAlignment(Qt::AlignCenter);
        l.resize(f.breite, f.hoehe);
        const FitLabel::Fit fit = l.Fitted();
        EXPECT_EQ(fit.text == text, f.ganz) << fit.text.toStdString();
        EXPECT_EQ(fit.wrapped, f.zweiZeilen);
        const int px = QFontInfo(fit.font).pixelSize();
        EXPECT_GE(px, kLesbarePixel);
        EXPECT_EQ(px < 11 || fit.font.stretch() < QFont::Unstretched, f.kleiner);
        if (!f.ganz) {
            EXPECT_TRUE(fit.text.contains(QChar(0x2026)));
        }
    }
}
