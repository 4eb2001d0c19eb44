// The capture windows are created with the others and go away cleanly, also while shown.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "capture/ErgNameDlg.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "capture/PelkRingEditDlg.h"
#include "shell/Startup.h"
#include "support/DisagSimulator.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"

#include <QApplication>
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
