// On a 1024x768 screen every window opens inside the available area, also with places that a
// configuration file brought from a 1280x1024 screen, and the stored places stay as they were.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgNameDlg.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "capture/PelkRingEditDlg.h"
#include "data/Database.h"
#include "lineup/PelkMannschaftenDlg.h"
#include "lineup/PelkMannschaftsaufstellungDlg.h"
#include "lineup/PelkSchuetzenAnzeigenDlg.h"
#include "platform/WindowPlacement.h"
#include "reports/Pelk32AusgabeGrossDlg.h"
#include "reports/Pelk32MannschaftsleiterDlg.h"
#include "reports/PelkAusgabeDlg.h"
#include "shell/Startup.h"
#include "support/Fixtures.h"
#include "support/LineupLeaderData.h"
#include "support/TestDatabases.h"
#include "ui/Datenschutz.h"
#include "ui/Form1.h"
#include "ui/Pelk32EinstellungenDlg.h"
#include "ui/PelkDiszBezDlg.h"
#include "ui/PelkInfoDlg.h"
#include "ui/PelkWklDlg.h"

#include <QApplication>
#include <QDialog>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {
QRect Verfuegbar() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Places of the results window and its companions as a 1280x1024 screen left them.
void GrosserBildschirmGespeichert()
{
    Konfigdaten.FensterErgRinge = {900, 560, 0, 0};
    Konfigdaten.FensterErgScheibe = {1000, 100, 900, 900};  // beyond the picture's largest size here
    Konfigdaten.FensterErgName = {300, 950, 950, 90};
}

class FensterUmgebung {
public:
    FensterUmgebung()
    {
        GrosserBildschirmGespeichert();
        FillLineupLeaderData();  // the line-up dialog with classes and pairings
        VereinDb.Exec("UPDATE Disznamen SET Bezeichnung = ? WHERE Nr = 1;",
                      {SqlText(Ansi("Zimmerstutzen männlich 50 m Auflage Senioren"))});
        InsertTestMannschaft(1, 0, Ansi("Feuerschützengesellschaft Weißenbach e.V. I"),
                             Ansi("Feuerschützengesellschaft Weißenbach e.V. II"));
        InsertTestErgebnis(1, {1, 1, "A", "4", 0});
        CreateWindows();
    }
    ~FensterUmgebung() { DestroyWindows(); }

private:
    TestDatabases m_dbs;
    ScriptedMessageBoxes m_boxen;
};

struct Fensterfall {
    const char* name;
    std::function<QWidget*()> fenster;
};

void PrintTo(const Fensterfall& f, std::ostream* os) { *os << f.name; }

class Fensterplatz : public testing::TestWithParam<Fensterfall> {};

// Windows without a stored place stood where the user last dragged them on the larger screen.
TEST_P(Fensterplatz, LiegtImVerfuegbarenBereich)
{
    FensterUmgebung u;
    QWidget* w = GetParam().fenster();
    ASSERT_NE(w, nullptr);
    if (w != ErgRingeDlg) w->move(1150, 900);
    w->show();
    QApplication::processEvents();
    ASSERT_TRUE(w->isVisible());
    QList<QWidget*> sichtbar{w};
    if (w == ErgRingeDlg) sichtbar << ErgScheibeDlg << ErgNameDlg;
    for (QWidget* f : sichtbar) {
        ASSERT_TRUE(f->isVisible()) << f->objectName().toStdString();
        EXPECT_TRUE(Verfuegbar().contains(f->frameGeometry()))
            << f->objectName().toStdString() << " at " << f->frameGeometry().x() << "," << f->frameGeometry().y() << " "
            << f->frameGeometry().width() << "x" << f->frameGeometry().height();
    }
    for (QWidget* f : sichtbar) f->hide();
}

// Problems of one window's texts: cut, hidden under another control or under a frame's title.
std::vector<std::string> TextFehler(QWidget* fenster)
{
    std::vector<std::string> fehler;
    auto name = [](const QWidget* w) {
        const QString t = w->property("text").toString();
        return (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName()).toStdString() +
               " \"" + t.toStdString() + "\"";
    };
    auto eingabe = [](const QWidget* w) {
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
               qobject_cast<const QAbstractSlider*>(w);
    };
    const QList<QWidget*> alle = fenster->findChildren<QWidget*>();
    // Lists cut what their width cannot hold rather than scroll sideways; a table of many columns
    // (the team leaders' addresses) scrolls as a spreadsheet does.
    for (QAbstractItemView* v : fenster->findChildren<QAbstractItemView*>())
        if (v->isVisible() && v->horizontalScrollBar()->isVisible() && v->model()->columnCount() <= 4)
            fehler.push_back(name(v) + " scrolls sideways");
    for (QWidget* w : alle) {
        if (!w->isVisible() || w->property("text").toString().isEmpty()) continue;
        auto* label = qobject_cast<QLabel*>(w);
        auto* knopf = qobject_cast<QAbstractButton*>(w);
        if ((!label && !knopf) || qobject_cast<QPushButton*>(w) || w->inherits("QToolButton")) continue;
        if (!(label && label->wordWrap()) && w->sizeHint().width() > w->width())
            fehler.push_back(name(w) + " cut: needs " + std::to_string(w->sizeHint().width()) + ", has " +
                             std::to_string(w->width()));
        const QRect r(w->mapTo(fenster, QPoint(0, 0)), w->size());
        for (QWidget* o : alle) {
            if (o == w || !o->isVisible() || !eingabe(o) || o->isAncestorOf(w) || w->isAncestorOf(o)) continue;
            if (o->parentWidget() && o->parentWidget()->inherits("QAbstractScrollArea")) continue;  // scroll bars
            const QRect ro(o->mapTo(fenster, QPoint(0, 0)), o->size());
            if (r.intersects(ro)) fehler.push_back(name(w) + " under " + name(o));
        }
        if (auto* gruppe = qobject_cast<QGroupBox*>(w->parentWidget()); gruppe && !gruppe->title().isEmpty())
            if (w->y() < gruppe->contentsRect().top()) fehler.push_back(name(w) + " under the title of " + name(gruppe));
    }
    return fehler;
}

TEST_P(Fensterplatz, TexteSindGanzUndFrei)
{
    FensterUmgebung u;
    QWidget* w = GetParam().fenster();
    w->show();
    QApplication::processEvents();
    std::vector<std::string> fehler = TextFehler(w);
    // Every page of every tab set.
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            for (const std::string& f : TextFehler(w)) fehler.push_back(f);
        }
    std::sort(fehler.begin(), fehler.end());
    fehler.erase(std::unique(fehler.begin(), fehler.end()), fehler.end());
    EXPECT_TRUE(fehler.empty()) << testing::PrintToString(fehler);
    w->hide();
}

INSTANTIATE_TEST_SUITE_P(
    JedesFenster, Fensterplatz,
    testing::Values(Fensterfall{"Hauptfenster", [] { return static_cast<QWidget*>(Form1); }},
                    Fensterfall{"Ergebniseingabe", [] { return static_cast<QWidget*>(ErgRingeDlg); }},
                    Fensterfall{"Ausgabe", [] { return static_cast<QWidget*>(PelkAusgabeDlg); }},
                    Fensterfall{"Einstellungen", [] { return static_cast<QWidget*>(Pelk32EinstellungenDlg); }},
                    Fensterfall{"Info", [] { return static_cast<QWidget*>(PelkInfoDlg); }},
                    Fensterfall{"Mannschaftsaufstellung", [] { return static_cast<QWidget*>(PelkMannschaftsaufstellungDlg); }},
                    Fensterfall{"Mannschaften", [] { return static_cast<QWidget*>(PelkMannschaftenDlg); }},
                    Fensterfall{"Wettkampfleiter", [] { return static_cast<QWidget*>(PelkWklDlg); }},
                    Fensterfall{"Bezeichnungen", [] { return static_cast<QWidget*>(PelkDiszBezDlg); }},
                    Fensterfall{"Schuetzenauswahl", [] { return static_cast<QWidget*>(PelkSchuetzenAnzeigenDlg); }},
                    Fensterfall{"Ringwert", [] { return static_cast<QWidget*>(PelkRingEditDlg); }},
                    Fensterfall{"Datenschutz", [] { return static_cast<QWidget*>(Pelk32DatenschutzDlg); }},
                    Fensterfall{"Mannschaftsleiter", [] { return static_cast<QWidget*>(Pelk32MannschaftsleiterDlg); }},
                    Fensterfall{"Grossanzeige", [] { return static_cast<QWidget*>(Pelk32AusgabeGrossDlg); }}),
    [](const testing::TestParamInfo<Fensterfall>& i) { return std::string(i.param.name); });

// Pulled in for the small screen, the places of the larger screen are stored again unchanged;
// a window the user moves or resizes stores its new place.
TEST(Fensterplatz, GespeicherteWerteBleibenBisDerBenutzerVerschiebt)
{
    FensterUmgebung u;
    ErgRingeDlg->show();
    QApplication::processEvents();
    ErgRingeDlg->close();
    QApplication::processEvents();
    EXPECT_EQ(Konfigdaten.FensterErgRinge.Left, 900);
    EXPECT_EQ(Konfigdaten.FensterErgRinge.Top, 560);
    EXPECT_EQ(Konfigdaten.FensterErgScheibe.Left, 1000);
    EXPECT_EQ(Konfigdaten.FensterErgScheibe.Width, 900);
    EXPECT_EQ(Konfigdaten.FensterErgScheibe.Height, 900);
    EXPECT_EQ(Konfigdaten.FensterErgName.Top, 950);
    EXPECT_EQ(Konfigdaten.FensterErgName.Width, 950);

    // Shown again, still untouched: the same values; then the user drags and resizes.
    ErgRingeDlg->show();
    QApplication::processEvents();
    ErgRingeDlg->move(40, 30);
    ErgScheibeDlg->resize(300, 300);
    ErgRingeDlg->close();
    QApplication::processEvents();
    EXPECT_EQ(Konfigdaten.FensterErgRinge.Left, 40);
    EXPECT_EQ(Konfigdaten.FensterErgRinge.Top, 30);
    EXPECT_EQ(Konfigdaten.FensterErgScheibe.Width, 300);
    EXPECT_EQ(Konfigdaten.FensterErgScheibe.Left, 1000);  // resized, not moved: the stored place stays
    EXPECT_EQ(Konfigdaten.FensterErgName.Top, 950);
}

// Widened for a discipline with more series while it stands at the screen's edge, the entry
// window stays inside.
TEST(Fensterplatz, BreiteresEingabefensterBleibtImBildschirm)
{
    FensterUmgebung u;
    VereinDb.Exec("UPDATE Disznamen SET AnzSerien = 6 WHERE Nr = 1;");
    InsertTestMannschaft(2, 1, "Heim 2", "Gast 2");
    InsertTestErgebnis(2, {1, 1, "B", "7", 0});
    Intdat.AktMannschaftIndex = 1;  // the older match, four series
    ErgRingeDlg->show();
    QApplication::processEvents();
    const int schmal = ErgRingeDlg->width();
    ErgRingeDlg->ComboBoxGegnerChange(0);  // the newest, six series
    QApplication::processEvents();
    ASSERT_GT(ErgRingeDlg->width(), schmal);
    EXPECT_TRUE(Verfuegbar().contains(ErgRingeDlg->frameGeometry()));
    ErgRingeDlg->close();
    QApplication::processEvents();
    EXPECT_EQ(Konfigdaten.FensterErgRinge.Left, 900);  // pulled in by the program, not moved by the user
}

// Too narrow a screen for both side by side: the picker covers as little of the line-up dialog as it can.
TEST(Fensterplatz, SchuetzenauswahlNebenDerAufstellung)
{
    FensterUmgebung u;
    PelkMannschaftsaufstellungDlg->show();
    QApplication::processEvents();
    PelkSchuetzenAnzeigenDlg->Anzeigen();
    QApplication::processEvents();
    const QRect dlg = PelkMannschaftsaufstellungDlg->frameGeometry();
    const QRect picker = PelkSchuetzenAnzeigenDlg->frameGeometry();
    const QRect frei = Verfuegbar();
    EXPECT_TRUE(frei.contains(picker));
    const int platz = std::max(dlg.left() - frei.left(), frei.right() - dlg.right());
    ASSERT_LT(platz, picker.width());  // the case of a small screen
    // A few pixels of slack: the window frame is only estimated before the picker is first shown.
    EXPECT_LE(picker.intersected(dlg).width(), picker.width() - platz + 8);
    PelkSchuetzenAnzeigenDlg->hide();
    PelkMannschaftsaufstellungDlg->hide();
}

// A window that cannot shrink to the screen gets the screen's size and its content scrolls.
TEST(Fensterplatz, ZuGrossesFensterRolltSeinenInhalt)
{
    QDialog d;
    auto* unten = new QLabel("letzte Zeile", &d);
    unten->move(20, 1150);
    auto* verborgen = new QLabel("bleibt verborgen", &d);
    verborgen->hide();
    d.setFixedSize(1300, 1200);
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(Verfuegbar().contains(d.frameGeometry()));
    auto* rollen = d.findChild<QScrollArea*>();
    ASSERT_NE(rollen, nullptr);
    EXPECT_TRUE(unten->isVisibleTo(&d));
    EXPECT_FALSE(verborgen->isVisibleTo(&d));
    rollen->ensureWidgetVisible(unten);
    QApplication::processEvents();
    const QPoint imFenster = unten->mapTo(&d, QPoint(0, 0));
    EXPECT_TRUE(d.rect().contains(QRect(imFenster, unten->size())));
}
}
