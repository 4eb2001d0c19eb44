#include "MessageBox.h"

#include "Termination.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
MessageBoxHandler g_handler;
MessageBoxHandler g_standard;
int g_openBoxes = 0;
}

int ShowMessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags)
{
    MessageBoxRequest r{text, caption, flags};
    // The program is ending: no new box waits for the user; the answer is that of a box closed by Esc.
    if (TerminationRequested()) return r.closedAnswer();
    ++g_openBoxes;
    struct Dec { ~Dec() { --g_openBoxes; } } dec;
    if (g_handler) return g_handler(r);
    if (g_standard) return g_standard(r);
    // A program without windows: the text goes to the error output.
    std::fprintf(stderr, "%s: %s\n", r.caption.c_str(), r.text.c_str());
    return r.closedAnswer();
}

MessageBoxHandler SetStandardMessageBox(MessageBoxHandler box)
{
    std::swap(g_standard, box);
    return box;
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
    AnsiString title = AnsiString::FromQString(QCoreApplication::applicationName());
    ShowMessageBox(message, title, MB_OK | MB_ICONERROR);
}
