#include "Help.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextBrowser>
#include <QUrl>

namespace {
HelpHandler g_handler;

void showHelpWindow(QWidget* over, const QString& topic)
{
    auto* browser = new QTextBrowser(over ? over->window() : nullptr);
    browser->setWindowFlag(Qt::Window);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setWindowTitle(QString::fromUtf8("Pelkora - Hilfe"));
    const QString dir = QDir(QCoreApplication::applicationDirPath()).filePath("help");
    browser->setSearchPaths({dir});
    browser->setSource(QUrl::fromLocalFile(QDir(dir).filePath(topic)));
    browser->resize(560, 480);
    browser->show();
}
}

void ShowHelpTopic(QWidget* over, const QString& topic)
{
    if (g_handler) g_handler(over, topic);
    else showHelpWindow(over, topic);
}

HelpHandler SetHelpHandler(HelpHandler handler)
{
    HelpHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}
