#include "MessageBox.h"

#include "Termination.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {
MessageBoxHandler g_handler;
int g_openBoxes = 0;

int showQtBox(const MessageBoxRequest& r)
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
    struct B { QMessageBox::StandardButton qt; int id; const char* text; };
    std::vector<B> buttons;
    switch (r.buttons()) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK, "OK"}, {QMessageBox::Cancel, IDCANCEL, "Abbrechen"}}; break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES, "Ja"}, {QMessageBox::No, IDNO, "Nein"}, {QMessageBox::Cancel, IDCANCEL, "Abbrechen"}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES, "Ja"}, {QMessageBox::No, IDNO, "Nein"}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK, "OK"}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    for (const auto& b : buttons) box.button(b.qt)->setText(QString::fromUtf8(b.text));
    const int def = (r.flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[def].qt);
    const int answer = box.exec();
    for (const auto& b : buttons)
        if (answer == b.qt) return b.id;
    return r.buttons() == MB_OK ? IDOK : IDCANCEL;
}
}

int ShowMessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags)
{
    MessageBoxRequest r{text, caption, flags};
    // The program is ending: no new box waits for the user; the answer is that of a box closed by Esc.
    if (TerminationRequested()) return r.buttons() == MB_OK ? IDOK : IDCANCEL;
    ++g_openBoxes;
    struct Dec { ~Dec() { --g_openBoxes; } } dec;
    return g_handler ? g_handler(r) : showQtBox(r);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::swap(g_handler, handler);
    return handler;
}

bool MessageBoxOpen() { return g_openBoxes > 0; }

void ShowSqlError(const AnsiString& statement, const AnsiString& engineMessage)
{
    ShowMessageBox(AnsiString::Format("Fehler\n\r%s\n\r%s", statement.c_str(), engineMessage.c_str()), "Fehler", MB_OK);
}

void ShowExceptionBox(const AnsiString& message)
{
    AnsiString title = AnsiString::FromQString(QApplication::applicationName());
    ShowMessageBox(message, title, MB_OK | MB_ICONERROR);
}
