// The ring-value dialog takes digits, and on a tenths lane a decimal point.
#include "ErfassungsFixture.h"

#include "capture/PelkRingEditDlg.h"
#include "support/Eingabe.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>

TEST_F(ErfassungsTest, RingValueDialogFiltersKeys)
{
    TPelkRingEditDlg* d = PelkRingEditDlg;
    d->EditRingwert->setText("9.5");
    d->SetZehntel(false);
    d->show();
    Ereignisse();
    // show selects the whole text, so the first typed key replaces 9.5 instead of being added to
    // it.
    EXPECT_EQ(d->EditRingwert->selectedText(), "9.5");  // typing replaces the value
    // Without tenths only digits pass: the letter and the point are dropped, which leaves 8.
    TippenOhneLoslassen(d->EditRingwert, "8a.");
    EXPECT_EQ(d->EditRingwert->text(), "8");
    d->hide();

    d->EditRingwert->setText("9.5");
    d->SetZehntel(true);
    d->show();
    Ereignisse();
    // With tenths a comma is taken as the point, and the letter is dropped.
    TippenOhneLoslassen(d->EditRingwert, "9,8x");
    EXPECT_EQ(d->EditRingwert->text(), "9.8");
    // Return accepts the dialog and hides it.
    TippenOhneLoslassen(d->EditRingwert, "\r");
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(ErfassungsTest, RingValueDialogRefusesAValueNoTargetGives)
{
    TPelkRingEditDlg* d = PelkRingEditDlg;
    const struct {
        const char* name;
        bool zehntel;
        const char* falsch;
        const char* richtig;
    } faelle[] = {{"tenths typed without point", true, "87", "8.7"}, {"whole rings above ten", false, "11", "10"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The boxes are cleared for each case, so the size checks count only the message boxes of
        // this case.
        boxen.Clear();
        d->SetZehntel(f.zehntel);
        // Resetting the result stops the previous case's acceptance from passing the not-accepted
        // check.
        d->setResult(0);
        d->show();
        Ereignisse();
        d->EditRingwert->setText(f.falsch);
        d->ButtonOK->click();
        ASSERT_EQ(boxen.Shown().size(), 1u);
        EXPECT_EQ(boxen.Shown()[0].text, "Ung\xfcltiger Ringwert");
        EXPECT_TRUE(d->isVisible());
        EXPECT_NE(d->result(), QDialog::Accepted);
        d->EditRingwert->setText(f.richtig);
        d->ButtonOK->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_FALSE(d->isVisible());
        // Accepting the valid value shows no second message box.
        EXPECT_EQ(boxen.Shown().size(), 1u);
    }
}

// The value shown selected is replaced by a paste as by typing; a paste the keys could not have
// typed is refused whole with a beep.
TEST_F(ErfassungsTest, RingValueDialogTakesAPasteAsItsKeys)
{
    TPelkRingEditDlg* d = PelkRingEditDlg;
    const struct {
        const char* name;
        bool zehntel;
        const char* eingefuegt;
        const char* danach;
    } faelle[] = {
        {"comma becomes a point", true, "9,8", "9.8"},
        {"a letter", true, "9a", "9.5"},
        {"a point without tenths", false, "9.8", "9.5"},
        {"whole rings", false, "10", "10"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        d->EditRingwert->setText("9.5");
        d->SetZehntel(f.zehntel);
        d->show();
        Ereignisse();
        // beeps is reset for each case. A refused paste leaves 9.5 and beeps once; an accepted
        // paste replaces 9.5 without a beep.
        beeps = 0;
        QGuiApplication::clipboard()->setText(f.eingefuegt);
        ::Taste(d->EditRingwert, Qt::Key_V, Qt::ControlModifier, "\x16");
        EXPECT_EQ(d->EditRingwert->text(), f.danach);
        EXPECT_EQ(beeps, d->EditRingwert->text() == "9.5" ? 1 : 0);
        d->hide();
    }
}
