// The middle button pastes the X selection into a filtered field: clicked by the X server itself
// (xdotool), the pasted text obeys the field's keys like any other paste.
#include "capture/PelkRingEditDlg.h"
#include "platform/Services.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
// A click of the middle button over the middle of the widget. The server takes the move before the
// click (waiting for the move would wait in vain when the pointer is there already).
bool MittelklickAuf(const QWidget* w)
{
    const QPoint p = w->mapToGlobal(w->rect().center());
    const int rc = QProcess::execute("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "2"});
    return rc == 0;
}
}

TEST(Mittelklick, PastesTheSelectionIntoARingValueAsItsKeysWouldTypeIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "runs on a private X server";
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    int beeps = 0;
    services::setBeep([&] { ++beeps; });
    TPelkRingEditDlg d;
    d.SetZehntel(true);
    d.show();
    ASSERT_TRUE(WartenMitEreignissen([&] { return d.EditRingwert->isVisible() && d.windowHandle()->isExposed(); }));
    const struct {
        const char* name;
        const char* auswahl;
        const char* danach;
    } faelle[] = {
        {"a comma becomes a point", "9,5", "9.5"},
        {"a letter refuses the whole text", "9a", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        d.EditRingwert->clear();
        beeps = 0;
        QGuiApplication::clipboard()->setText(f.auswahl, QClipboard::Selection);
        ASSERT_TRUE(MittelklickAuf(d.EditRingwert));
        // Either the text arrives or the refusal beeps.
        ASSERT_TRUE(WartenMitEreignissen([&] { return !d.EditRingwert->text().isEmpty() || beeps > 0; }));
        EXPECT_EQ(d.EditRingwert->text(), f.danach);
        EXPECT_EQ(beeps, *f.danach ? 0 : 1);
    }
    services::setBeep({});
}
