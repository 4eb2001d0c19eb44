// The capture windows are created with the others and go away cleanly, also while shown.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgNameDlg.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "capture/PelkRingEditDlg.h"
#include "ErfassungsFixture.h"
#include "shell/Startup.h"
#include "support/DisagSimulator.h"
#include "support/Fixtures.h"
#include "platform/TextFit.h"
#include "support/TestDatabases.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(ErfassungFenster, CreatedAtStartAndDestroyedWhileShown)
{
    TestDatabases dbs;
    ScriptedMessageBoxes boxen;
    DisagSimulator maschine;
    Konfigdaten.ComNr = maschine.PortName().str();
    InsertTestMannschaft(1, 0, "Heim", "Gast");
    InsertTestErgebnis(1, {1, 1, "A", "4", 0});
    CreateWindows();
    ASSERT_NE(ErgRingeDlg, nullptr);
    ASSERT_NE(ErgScheibeDlg, nullptr);
    ASSERT_NE(ErgNameDlg, nullptr);
    ASSERT_NE(PelkRingEditDlg, nullptr);
    ErgRingeDlg->show();
    QApplication::processEvents();
    EXPECT_TRUE(ErgScheibeDlg->isVisible());  // the default discipline shows the picture and the name
    EXPECT_TRUE(ErgNameDlg->isVisible());
    DestroyWindows();
    EXPECT_EQ(ErgRingeDlg, nullptr);
    EXPECT_EQ(ErgScheibeDlg, nullptr);
    EXPECT_EQ(ErgNameDlg, nullptr);
    EXPECT_EQ(PelkRingEditDlg, nullptr);
    EXPECT_TRUE(boxen.Shown().empty());
}

// Every text of the entry window fits its place and no control covers another's text.
TEST(ErfassungFenster, EntryWindowTextsAreNotCutOff)
{
    TestDatabases dbs;
    TErgRingeDlg dlg;
    for (QAbstractButton* b : dlg.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(b)) continue;  // buttons centre their text
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    }
    const QRect label = dlg.Label1->geometry();
    EXPECT_LE(label.left() + dlg.Label1->sizeHint().width(), dlg.ComboBoxStreifennr->x());
    EXPECT_LE(dlg.ComboBoxStreifennr->geometry().right(), 320);
    // The description's three lines fit the box under the match list.
    EXPECT_LE(3 * dlg.Label2->fontMetrics().lineSpacing(), dlg.Label2->height());
    EXPECT_LE(dlg.ButtonErgLoeschen->sizeHint().width(), dlg.ButtonErgLoeschen->width() + 8);
    // The widest values fit their fields inside frame and margins.
    auto passt = [](const QLineEdit* e, const QString& t) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
        const int innen = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - 4;
        return e->fontMetrics().horizontalAdvance(t) < innen;
    };
    EXPECT_TRUE(passt(dlg.RingEdits[0], "10.9"));
    EXPECT_TRUE(passt(dlg.SerienEdits[0], "109.0"));
    EXPECT_TRUE(passt(dlg.GesamtEdit, "654.0"));
    EXPECT_TRUE(dlg.SerienEdits[0]->font().bold());
    // The longest status text fits the status line.
    EXPECT_LT(dlg.StatusPanel0->fontMetrics().horizontalAdvance("Bitte Scheibe zum bedrucken in Maschine einlegen!"),
              dlg.StatusBar1->width() - 8);
}

// Every status text the window shows is readable whole at its narrowest (four series and less):
// no letter touches the edges of the status line, none is cut. (Shown, the window opens the
// configured port, which does not exist: its box is answered.)
TEST(ErfassungFenster, EveryStatusTextIsShownWholeAtTheNarrowestWidth)
{
    TestDatabases dbs;
    ScriptedMessageBoxes boxen;
    TErgRingeDlg dlg;
    dlg.show();
    QApplication::processEvents();
    ASSERT_EQ(dlg.width(), 330);
    const char* const texte[] = {
        "Scheibe einlegen!",
        "Bitte warten...",
        "Maschine bereit zur Scheibeneingabe !",
        "Verbindung zur Maschine wird gepr\xc3\xbc" "ft ...",
        "Bitte Scheibe zum bedrucken in Maschine einlegen!",
        "Keine Verbindung zur Maschine, F10 = Reset",
        "Die Maschine antwortet nicht, bitte Verbindung pr\xc3\xbc" "fen",
        "Schuss 100 nicht lesbar, bitte von Hand eingeben",
        "2 Sch\xc3\xbcsse des Datensatzes nicht \xc3\xbc" "bernommen, bitte von Hand eingeben",
        "999 Sch\xc3\xbcsse des Datensatzes nicht \xc3\xbc" "bernommen, bitte von Hand eingeben",
    };
    auto* label = dynamic_cast<FitLabel*>(dlg.StatusPanel0);
    for (const char* t : texte) {
        const QString text = QString::fromUtf8(t);
        SCOPED_TRACE(t);
        dlg.StatusPanel0->setText(text);
        const QImage bild = dlg.StatusPanel0->grab().toImage();
        // The ink of the letters: dark pixels on the silver line.
        int links = bild.width(), rechts = -1, oben = bild.height(), unten = -1;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (qGray(bild.pixel(x, y)) < 96) {
                    links = std::min(links, x);
                    rechts = std::max(rechts, x);
                    oben = std::min(oben, y);
                    unten = std::max(unten, y);
                }
        ASSERT_GE(rechts, 0);
        EXPECT_GT(links, 0);
        EXPECT_LT(rechts, bild.width() - 1);
        EXPECT_GT(oben, 0);
        EXPECT_LT(unten, bild.height() - 1);
        const FitLabel::Fit fit = label ? label->Fitted() : FitLabel::Fit{};
        EXPECT_EQ(fit.text, text);
        EXPECT_GE(QFontInfo(fit.font).pixelSize(), kLesbarePixel);
    }
}

// Machine shots that found no field are named in a line above the status line: at the narrowest
// width every value shows whole while they fit a few lines; more are cut to the first ones, "…"
// and the newest, with the whole list as tool tip.
TEST(ErfassungFenster, TheLineOfShotsWithoutAFieldShowsThemWholeAboveTheStatusLine)
{
    TestDatabases dbs;
    ScriptedMessageBoxes boxen;
    TErgRingeDlg dlg;
    dlg.show();
    QApplication::processEvents();
    ASSERT_EQ(dlg.width(), 330);
    const int hoehe = dlg.height();
    dlg.Zehntelflag = 1;   // the widest values
    // No lane is loaded: every shot of a record finds no field.
    auto satz = [&](int schuesse) {
        MaschinenDatensatz d;
        d.maschTyp = 1;
        d.text = RikaSatz(std::vector<std::array<std::string, 4>>(std::size_t(schuesse), {"109", "30.0", "1", "1"}));
        dlg.MaschinenWarteschlange.Push(d);
        QApplication::processEvents();
    };
    auto ganzSichtbar = [&](const QString& text) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(dlg.MeldungOhneFeld->isVisible());
        EXPECT_EQ(dlg.LabelOhneFeld->text(), text);
        const QRect label = dlg.LabelOhneFeld->geometry(), knopf = dlg.ButtonOhneFeldSchliessen->geometry();
        const QRect noetig = dlg.LabelOhneFeld->fontMetrics().boundingRect(QRect(0, 0, label.width(), 10000),
                                                                           int(Qt::AlignLeft | Qt::TextWordWrap), text);
        EXPECT_LE(noetig.height(), label.height());
        EXPECT_LE(noetig.width(), label.width());
        EXPECT_LT(label.right(), knopf.left());
        EXPECT_TRUE(dlg.MeldungOhneFeld->rect().contains(knopf));
        EXPECT_TRUE(dlg.MeldungOhneFeld->rect().contains(label));
        EXPECT_EQ(dlg.StatusBar1->geometry().top(), dlg.MeldungOhneFeld->geometry().bottom() + 1);
        EXPECT_EQ(dlg.height(), hoehe + dlg.MeldungOhneFeld->height());
    };
    satz(1);
    ganzSichtbar("Kein freies Feld mehr: Schuss 10.9 nicht gespeichert");
    EXPECT_TRUE(dlg.LabelOhneFeld->toolTip().isEmpty());
    satz(11);
    QStringList zwoelf(12, "10.9");
    ganzSichtbar(QString::fromUtf8("Kein freies Feld mehr: 12 Sch\xc3\xbcsse nicht gespeichert: ") + zwoelf.join(", "));
    EXPECT_TRUE(dlg.LabelOhneFeld->toolTip().isEmpty());
    satz(60);
    const QString alle = QString::fromUtf8("Kein freies Feld mehr: 72 Sch\xc3\xbcsse nicht gespeichert: ") + QStringList(72, "10.9").join(", ");
    const QString gezeigt = dlg.LabelOhneFeld->text();
    EXPECT_TRUE(gezeigt.endsWith(QString::fromUtf8(", \xe2\x80\xa6, 10.9")));
    ganzSichtbar(gezeigt);
    EXPECT_EQ(dlg.LabelOhneFeld->toolTip(), alle);
    // Closed: the window has its height again.
    dlg.ButtonOhneFeldSchliessen->click();
    EXPECT_FALSE(dlg.MeldungOhneFeld->isVisible());
    EXPECT_EQ(dlg.height(), hoehe);
}
