#pragma once
// Message boxes go through one replaceable service so that nothing modal blocks a test.
// Flags and answers keep the Windows values the callers were written against.
#include "AnsiString.h"

#include <functional>
#include <vector>

enum : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    AnsiString text;
    AnsiString caption;
    unsigned flags = MB_OK;
    unsigned buttons() const { return flags & 0xF; }
    unsigned icon() const { return flags & 0xF0; }
    // The answer of the box closed by Esc.
    int closedAnswer() const { return buttons() == MB_OK ? IDOK : IDCANCEL; }
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Shows the box modally over the active window and returns the button pressed.
int ShowMessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags = MB_OK);
// Replaces the handler (tests script the answers); returns the previous one. Empty restores the real boxes.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// The real boxes are the toolkit's: the application object installs them, so that this service
// stays usable below the widgets (databases, serial ports). Returns the previous one.
MessageBoxHandler SetStandardMessageBox(MessageBoxHandler box);
// True while a message box is shown: machine records wait until it is closed.
bool MessageBoxOpen();

// The database's error box: statement and engine message, caption "Fehler", no icon.
void ShowSqlError(const AnsiString& statement, const AnsiString& engineMessage);

// The application's standard exception box (the message under the application title, error icon).
void ShowExceptionBox(const AnsiString& message);
