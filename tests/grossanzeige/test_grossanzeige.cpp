// The large result display on a 1024x768 screen whose windows have no frame the platform reports
// (no window manager, or one that has not reported it yet): each match chosen in the output
// dialog sizes the display to its own two lines again, wholly inside the screen, without scroll
// bars, at the bottom edge.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "reports/Pelk32AusgabeGrossDlg.h"
#include "reports/PelkAusgabeDlg.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QRect Verfuegbar() { return QGuiApplication::primaryScreen()->availableGeometry(); }

const char* const kGast = "SG Nord";
const char* const kSummeHeim = "  93";
const char* const kSummeGast = "  92";

// A home team name whose line, at the largest letters that fit the screen's whole width, leaves
// less room than a window frame takes: the case where the frame was not counted.
std::string KnappLangerName()
{
    const std::string stamm = "Feuersch\xfctzengesellschaft Wei\xdf" "enbach ";
    const QSize ganz = Verfuegbar().size();
    for (int k = 0; k < 80; ++k) {
        const std::string name = stamm + std::string(k, 'e') + " I";
        const int breite = BerechneGrossanzeige({name, kGast, kSummeHeim, kSummeGast}, ganz).groesse.width();
        if (breite > ganz.width() - 8 && breite <= ganz.width()) return name;
    }
    return {};
}

class Grossanzeige : public testing::Test {
protected:
    TestDatabases m_db;
    ScriptedMessageBoxes m_boxen;

    void SetUp() override
    {
        const std::string lang = KnappLangerName();
        ASSERT_FALSE(lang.empty()) << "no name of the wanted width in this font";
        // Newest first: the long names (list position 0), then the short ones (1).
        InsertTestMannschaft(1, 0, "SV Nord", Ansi("SG Süd"), 1);
        InsertTestErgebnis(1, {1, 1, "A", "1", 0, 95});
        InsertTestErgebnis(1, {0, 2, "B", "2", 0, 94});
        InsertTestMannschaft(2, 0, lang, kGast, 1);
        InsertTestErgebnis(2, {1, 3, "C", "3", 0, 93});
        InsertTestErgebnis(2, {0, 4, "D", "4", 0, 92});
        Intdat.AktMannschaftIndex = 0;
        Konfigdaten.GrossanzeigeAus = 1;
        Pelk32AusgabeGrossDlg = new TPelk32AusgabeGrossDlg;
    }
    void TearDown() override
    {
        delete Pelk32AusgabeGrossDlg;
        Pelk32AusgabeGrossDlg = nullptr;
    }

    // As wide as the wider line + 120, 2.6 lines high, both lines whole, inside the available
    // area at its bottom edge.
    static void PasstZumInhalt(const char* schritt)
    {
        SCOPED_TRACE(schritt);
        QApplication::processEvents();
        const TPelk32AusgabeGrossDlg* d = Pelk32AusgabeGrossDlg;
        ASSERT_TRUE(d->isVisible());
        const GrossanzeigeLayout& l = d->Layout();
        const QFontMetrics fm(l.font);
        EXPECT_EQ(l.groesse, QSize(std::max(fm.horizontalAdvance(l.zeile1), fm.horizontalAdvance(l.zeile2)) + 120,
                                   static_cast<int>(fm.height() * 2.6)));
        EXPECT_EQ(d->findChild<QScrollArea*>(), nullptr);
        EXPECT_EQ(d->Image1->size(), l.groesse);
        EXPECT_EQ(d->size(), l.groesse);
        EXPECT_EQ(d->Image1->visibleRegion().boundingRect(), d->Image1->rect());
        const QRect f = d->frameGeometry();
        EXPECT_TRUE(Verfuegbar().contains(f)) << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
        EXPECT_EQ(f.bottom(), Verfuegbar().bottom());
    }
};

// Long names, F6, short names, long names again; F6 off and on; the output dialog opened again.
TEST_F(Grossanzeige, EachMatchChosenSizesTheDisplayToItsLinesAgain)
{
    TPelkAusgabeDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClick(&dlg, Qt::Key_F6);
    PasstZumInhalt("long names");
    EXPECT_EQ(Pelk32AusgabeGrossDlg->Layout().zeile2.toStdString(), std::string(kGast) + " : " + kSummeGast);
    const int lang = Pelk32AusgabeGrossDlg->width();
    EXPECT_GT(lang, Verfuegbar().width() - 8);

    dlg.ComboBoxGegner->setFocus();
    QTest::keyClick(dlg.ComboBoxGegner, Qt::Key_Down);
    ASSERT_EQ(dlg.AktTindex(), 1);
    PasstZumInhalt("short names");
    EXPECT_EQ(Pelk32AusgabeGrossDlg->Layout().zeile1.toStdString(), "SV Nord :   95");

    QTest::keyClick(dlg.ComboBoxGegner, Qt::Key_Up);
    ASSERT_EQ(dlg.AktTindex(), 2);
    PasstZumInhalt("long names again");
    EXPECT_EQ(Pelk32AusgabeGrossDlg->width(), lang);

    dlg.activateWindow();  // the offscreen platform activates every window it shows
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClick(&dlg, Qt::Key_F6);
    ASSERT_FALSE(Pelk32AusgabeGrossDlg->isVisible());
    QTest::keyClick(&dlg, Qt::Key_F6);
    PasstZumInhalt("F6 off and on");
    dlg.hide();
    dlg.show();
    PasstZumInhalt("output dialog opened again");
}
}
