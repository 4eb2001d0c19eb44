// Help pages and window, about box.
#include "mainwin_helpers.h"
#include "support/Fixtures.h"

#include "app/Konfig.h"
#include "platform/Help.h"
#include "ui/PelkInfoDlg.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Help pages are read straight from the source tree. The fixture below points the help lookup at
// the same directory, so every test here sees one set of pages.
const QString kHilfe = QStringLiteral(PELK_SOURCE_DIR "/help");
// Each topic listed here must exist, contain a <title>, be longer than 400 characters, and have
// every plain link resolve to a file in the help directory.
const QStringList kThemen = {"PelkInhalt.html",      "PelkAusgabe.html",          "PelkErgebnisse.html",
                             "PelkEinstellungen.html", "PelkMschAufstlg.html",     "PelkMschF3.html",
                             "PelkWettkampfleiter.html", "PelkGaunameSaisonDisz.html", "PelkMschLeiter.html"};

// Returns an empty string when the file cannot be opened, so a missing page and an empty page both
// fail the ASSERT_FALSE in the loop below.
QString Lies(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(MainWinHelpPages, EveryTopicHasAPageAndEveryLinkLeadsToOne)
{
    for (const QString& thema : kThemen) {
        const QString text = Lies(QDir(kHilfe).filePath(thema));
        ASSERT_FALSE(text.isEmpty()) << thema.toStdString();
        EXPECT_TRUE(text.contains("<title>")) << thema.toStdString();
        EXPECT_GT(text.size(), 400) << thema.toStdString();
        // The capture must be followed directly by the closing quote, so links with an anchor are
        // not checked: href="PelkAusgabe.html" matches, while href="PelkAusgabe.html#x" and
        // href="#x" do not.
        const QRegularExpression link("href=\"([^\"#]+)\"");
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const QString ziel = it.next().captured(1);
            EXPECT_TRUE(QFile::exists(QDir(kHilfe).filePath(ziel))) << thema.toStdString() << " -> " << ziel.toStdString();
        }
    }
}

class MainWinHelpWindow : public testing::Test {
protected:
    ScriptedMessageBoxes boxes;
    void SetUp() override { SetHelpDirectory(kHilfe); }
    // Deleting the window here keeps one test's help window from being found by the next. In
    // MissingPageIsReported no window exists, and deleting a null pointer does nothing.
    void TearDown() override
    {
        delete CurrentHelpWindow();
        SetHelpDirectory(QString());
    }
};

TEST_F(MainWinHelpWindow, ShowsTheTopicOverTheCallingWindow)
{
    QWidget fenster;
    fenster.show();
    ShowHelpTopic(&fenster, "PelkWettkampfleiter.html");
    QWidget* hilfe = CurrentHelpWindow();
    ASSERT_NE(hilfe, nullptr);
    EXPECT_TRUE(hilfe->isVisible());
    // The help window is made a child of the widget that asked for it.
    EXPECT_EQ(hilfe->parentWidget(), &fenster);
    auto* browser = hilfe->findChild<QTextBrowser*>("HelpBrowser");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(QString::fromUtf8("Zuständig für"))) << browser->toPlainText().toStdString();

    // The next topic appears in the same window; another caller gets it over himself.
    ShowHelpTopic(&fenster, "PelkInhalt.html");
    EXPECT_EQ(CurrentHelpWindow(), hilfe);
    EXPECT_TRUE(browser->toPlainText().contains(QString::fromUtf8("Der übliche Ablauf")));
    QWidget anderes;
    anderes.show();
    ShowHelpTopic(&anderes, "PelkAusgabe.html");
    ASSERT_NE(CurrentHelpWindow(), nullptr);
    EXPECT_EQ(CurrentHelpWindow()->parentWidget(), &anderes);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(MainWinHelpWindow, MissingPageIsReported)
{
    QWidget fenster;
    ShowHelpTopic(&fenster, "Gibtsnicht.html");
    EXPECT_EQ(CurrentHelpWindow(), nullptr);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Fehler");
    EXPECT_NE(boxes.Shown()[0].text.str().find("nicht gefunden"), std::string::npos);
}

TEST(MainWinInfoDlg, ShowsLogoVersionAndTheCurrentClub)
{
    QFile logo(":/ui/pelkora_logo.jpg");
    // Only the open below needs the resources, so the QFile can be built before this call but must
    // not be opened before it.
    PelkoraLogo();  // registers the resources
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(logo.read(3) == QByteArray("\xFF\xD8\xFF", 3));  // a JPEG picture

    Konfigdaten.Vereinsname = Ansi("SV Grünwald");
    TPelkInfoDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Pelkora - Info");
    ASSERT_FALSE(dlg.Image1->pixmap().isNull());
    EXPECT_EQ(dlg.Image1->pixmap().size(), QSize(160, 180));
    dlg.show();
    EXPECT_EQ(dlg.Label1->text(), QString::fromUtf8("Pelkora.exe\n Version 032016\nSoftware zur Erfassung von "
                                                    "Rundenwettkampfergebnissen\nauf Vereinsebene.\n\nAnwender:\nSV Grünwald"));
    // The label is filled again on each show, so a changed club name appears without building a
    // new dialog.
    dlg.hide();
    Konfigdaten.Vereinsname = "SG Hubertus";
    dlg.show();
    EXPECT_TRUE(dlg.Label1->text().endsWith("\nAnwender:\nSG Hubertus"));
}
}
