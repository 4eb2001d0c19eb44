/*
 * Shows a help page through the handler set by SetHelpTopicHandler, or else in a modal dialog that
 * blocks in exec() until the user closes it. The page is read from the help folder beside the
 * program. A missing page shows a plain-text notice inside the dialog instead of an error box.
 */
#include "HelpTopic.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
std::function<void(QWidget*, const QString&)> g_handler;

void showHelpWindow(QWidget* parent, const QString& topic)
{
    // The pages lie in "help" beside the program.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath("help/" + topic);
    // The dialog lives on the stack, so it and its browser are destroyed once exec() returns.
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Hilfe"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* browser = new QTextBrowser(&dlg);
    browser->setOpenExternalLinks(false);
    if (QFileInfo::exists(file)) browser->setSource(QUrl::fromLocalFile(file));
    else browser->setPlainText(QStringLiteral("Die Hilfeseite %1 wurde nicht gefunden.").arg(topic));
    layout->addWidget(browser);
    dlg.resize(640, 480);
    dlg.exec();
}
}

void ShowHelpTopic(QWidget* parent, const QString& topic)
{
    if (g_handler) g_handler(parent, topic);
    else showHelpWindow(parent, topic);
}

void SetHelpTopicHandler(std::function<void(QWidget*, const QString&)> handler) { g_handler = std::move(handler); }
