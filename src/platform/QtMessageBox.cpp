/*
 * Shows a MessageBoxRequest as a modal QMessageBox. The icon follows r.icon(), and the button set
 * follows r.buttons() through a table that pairs each toolkit button with the id returned and its
 * label. exec gives the toolkit button pressed, which the table maps back to its id; any other
 * result yields r.closedAnswer().
 */
#include "QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <vector>

int ShowQtMessageBox(const MessageBoxRequest& r)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.caption.ToQString());
    box.setText(r.text.ToQString());
    switch (r.icon()) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // "&Ja" and "&Nein": the box takes J and N as the answer, without Alt.
    struct B { QMessageBox::StandardButton qt; int id; const char* text; };
    std::vector<B> buttons;
    switch (r.buttons()) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK, "OK"}, {QMessageBox::Cancel, IDCANCEL, "Abbrechen"}}; break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES, "&Ja"}, {QMessageBox::No, IDNO, "&Nein"}, {QMessageBox::Cancel, IDCANCEL, "Abbrechen"}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES, "&Ja"}, {QMessageBox::No, IDNO, "&Nein"}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK, "OK"}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    // Labels are set after the standard buttons exist, so button() finds each one of the table.
    for (const auto& b : buttons) box.button(b.qt)->setText(QString::fromUtf8(b.text));
    // MB_DEFBUTTON2 picks the second button only when there is one; a single OK stays the default.
    const int def = (r.flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[def].qt);
    const int answer = box.exec();
    for (const auto& b : buttons)
        if (answer == b.qt) return b.id;
    // When exec returns no button of the table, the request decides the answer.
    return r.closedAnswer();
}
