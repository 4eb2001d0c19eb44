/*
 * Shows a help page through the handler set by SetHelpHandler, or else in a free-standing browser
 * window over the caller; the call returns at once.
 */
#include "Hilfe.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

namespace {
std::function<void(QWidget*, const AnsiString&)> g_handler;

void showTopic(QWidget* over, const AnsiString& topic)
{
    // The help pages lie in "help" beside the program.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath("help/" + topic.ToQString());
    auto* browser = new QTextBrowser(over);
    // Qt::Window makes the child browser a top-level window, and WA_DeleteOnClose frees it when
    // closed, so each call opens a new window.
    browser->setWindowFlags(Qt::Window);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setWindowTitle(topic.ToQString());
    browser->setSource(QUrl::fromLocalFile(path));
    browser->resize(640, 480);
    browser->show();
}
}

void ShowHelpTopic(QWidget* over, const AnsiString& topic)
{
    if (g_handler) g_handler(over, topic);
    else showTopic(over, topic);
}

void SetHelpHandler(std::function<void(QWidget*, const AnsiString&)> handler) { g_handler = std::move(handler); }
