// The settings dialog by keyboard: Tab walks every tab's controls as they stand and back, and the
// colour circles open the colour dialog with Space or Enter.
#include "app/Konfig.h"
#include "platform/Dialogs.h"
#include "support/Eingabe.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"
#include "ui/Pelk32EinstellungenDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The controls Tab (or Shift+Tab) reaches from the first one until it comes back.
QList<QWidget*> Rundgang(QWidget* start, bool vor)
{
    QList<QWidget*> weg;
    start->setFocus(Qt::OtherFocusReason);
    // Start is always the first entry, and the walk stops once focus returns to it or no widget
    // holds focus; the cap of 60 steps ends a walk that never comes back.
    for (int i = 0; i < 60; ++i) {
        QWidget* w = QApplication::focusWidget();
        if (!w || (i > 0 && w == start)) break;
        weg << w;
        // Each key goes to whichever widget holds focus now, so the next loop pass reads where
        // that key moved it.
        Taste(w, vor ? Qt::Key_Tab : Qt::Key_Backtab, vor ? Qt::NoModifier : Qt::ShiftModifier, "\t");
    }
    return weg;
}

class EinstellungenTastatur : public testing::Test {
protected:
    void SetUp() override
    {
        // The dialog must be shown and active, or setFocus has no effect and
        // QApplication::focusWidget reports nothing; processEvents lets showing and activation
        // take effect first.
        dlg.show();
        dlg.activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override { dlg.hide(); }
    // Members are built in declaration order, so the test databases and scripted message boxes
    // exist before the dialog is constructed, and the dialog is destroyed before them.
    TestDatabases dbs;
    ScriptedMessageBoxes boxen;
    TPelk32EinstellungenDlg dlg;
};

TEST_F(EinstellungenTastatur, TabFolgtDemAufbauJederSeite)
{
    QWidget* tabOben = dlg.PageControlAllgemein->tabBar();
    QWidget* tabUnten = dlg.PageControlDisz->tabBar();
    // oben and unten are the page indices of the upper and lower tab widgets; erwartet is the
    // forward Tab order starting at ComboBoxDisz.
    struct Seiten {
        int oben, unten;
        std::vector<QWidget*> erwartet;
    };
    const Seiten faelle[] = {
        {0, 0, {dlg.ComboBoxDisz, tabOben, dlg.ComboBoxMaschTyp, dlg.ComboBoxComNr, dlg.ButtonMaschinentest,
                dlg.ButtonMaschineSuchen, tabUnten, dlg.EditMschstaerke,
                dlg.ComboBoxMschsort, dlg.EditAnzSerien, dlg.ButtonOK, dlg.ButtonAbbrechen, dlg.ButtonHilfe}},
        {1, 1, {dlg.ComboBoxDisz, tabOben, dlg.ShapeUebrige, dlg.Shape10, dlg.Shape9, dlg.Shape8, dlg.Shape7, dlg.Shape6,
                dlg.Shape5, dlg.ShapeKleiner5, tabUnten, dlg.ComboBoxScheibentyp, dlg.EditSchproscheibe,
                dlg.EditTeilergrenze, dlg.CheckBoxZehntel, dlg.CheckBoxShowName, dlg.CheckBoxShowScheibe,
                dlg.RadioSchussbildGesamt, dlg.ButtonOK, dlg.ButtonAbbrechen, dlg.ButtonHilfe}},
        {2, 2, {dlg.ComboBoxDisz, tabOben, dlg.EditURLGaudaten, tabUnten, dlg.EditDrucker, dlg.ButtonDrucker,
                dlg.EditAnzKpMeldung, dlg.EditAnzKpmGrafik, dlg.TrackBarGrauwert, dlg.ButtonOK, dlg.ButtonAbbrechen,
                dlg.ButtonHilfe}},
        {3, 3, {dlg.ComboBoxDisz, tabOben, dlg.CheckBoxTEilerwertung, tabUnten, dlg.EditMailEmpfaenger,
                dlg.RadioMailHtml, dlg.ButtonOK, dlg.ButtonAbbrechen, dlg.ButtonHilfe}},
    };
    for (const Seiten& s : faelle) {
        dlg.PageControlAllgemein->setCurrentIndex(s.oben);
        dlg.PageControlDisz->setCurrentIndex(s.unten);
        // The shot-picture choice is reachable once the target picture is shown.
        dlg.CheckBoxShowScheibe->setChecked(true);
        dlg.RadioGroupSchussbild->setEnabled(true);
        // Among checked radio buttons Tab stops only on the checked one, which is why
        // RadioSchussbildGesamt alone appears in the page-1 list.
        dlg.RadioSchussbildGesamt->setChecked(true);
        QApplication::processEvents();
        const QList<QWidget*> erwartet(s.erwartet.begin(), s.erwartet.end());
        EXPECT_EQ(Rundgang(dlg.ComboBoxDisz, true), erwartet) << "Seiten " << s.oben << "/" << s.unten;
        QList<QWidget*> zurueck = Rundgang(dlg.ComboBoxDisz, false);
        ASSERT_FALSE(zurueck.isEmpty());
        // The backward walk also starts at ComboBoxDisz, so only the entries after it are
        // reversed: forward [A,B,C] comes back as [A,C,B] and becomes [A,B,C]. The assertion above
        // keeps begin()+1 inside the list.
        std::reverse(zurueck.begin() + 1, zurueck.end());
        EXPECT_EQ(zurueck, erwartet) << "Seiten " << s.oben << "/" << s.unten << " rueckwaerts";
    }
}

TEST_F(EinstellungenTastatur, FarbkreisOeffnetMitLeertasteOderEnter)
{
    int geoeffnet = 0;
    SetColorDialogHandler([&](const QColor&) {
        ++geoeffnet;
        return QColor(0, 0, 255);
    });
    dlg.PageControlAllgemein->setCurrentIndex(1);
    QApplication::processEvents();
    // Reached by Tab from the tab bar: "übrige", "10er", "9er".
    dlg.PageControlAllgemein->tabBar()->setFocus(Qt::OtherFocusReason);
    // Three Tabs from the tab bar pass ShapeUebrige and Shape10 and land on Shape9, matching the
    // page-1 order.
    for (int i = 0; i < 3; ++i) Taste(QApplication::focusWidget(), Qt::Key_Tab, Qt::NoModifier, "\t");
    ASSERT_EQ(QApplication::focusWidget(), dlg.Shape9);
    Taste(dlg.Shape9, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(geoeffnet, 1);
    // The handler's blue, converted by ToWinColor, is expected in slot 9 for Shape9 and, below, in
    // slot 0 for ShapeKleiner5.
    EXPECT_EQ(Konfigdaten.Ringfarben[9], ToWinColor(QColor(0, 0, 255)));
    dlg.ShapeKleiner5->setFocus(Qt::TabFocusReason);
    Taste(dlg.ShapeKleiner5, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(geoeffnet, 2);
    EXPECT_EQ(Konfigdaten.Ringfarben[0], ToWinColor(QColor(0, 0, 255)));
    // The handler's lambda refers to the local counter, so it is replaced before the counter goes
    // out of scope.
    SetColorDialogHandler(nullptr);
}
}
