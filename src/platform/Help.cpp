/*
 * Shows help topics either through a handler set by SetHelpHandler or in one non-modal help window
 * kept in g_window. showHelpWindow first checks that the page exists and reports a missing one in
 * a message box. It reuses the window when it already sits over the caller's top-level window and
 * replaces it otherwise, then loads the topic and brings the window forward. Pages come from the
 * folder set by SetHelpDirectory, or else from "help" beside the program.
 */
#include "Help.h"

#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
HelpHandler g_handler;
QString g_dir;

// One help window at a time; it sits over the window that asked for help.
class HelpWindow : public QDialog {
public:
    explicit HelpWindow(QWidget* over) : QDialog(over)
    {
        setObjectName("HelpWindow");
        // Closing deletes the window, which clears the QPointer g_window, so the next request
        // builds a fresh one.
        setAttribute(Qt::WA_DeleteOnClose);
        setModal(false);
        setWindowTitle(QString::fromUtf8("Pelkora - Hilfe"));
        m_browser = new QTextBrowser(this);
        m_browser->setObjectName("HelpBrowser");
        m_browser->setOpenExternalLinks(false);
        auto* inhalt = new QPushButton("Inhalt", this);
        auto* zurueck = new QPushButton(QString::fromUtf8("Zurück"), this);
        auto* schliessen = new QPushButton(QString::fromUtf8("Schließen"), this);
        connect(inhalt, &QPushButton::clicked, this, [this] { show(QStringLiteral("PelkInhalt.html")); });
        connect(zurueck, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
        connect(m_browser, &QTextBrowser::backwardAvailable, zurueck, &QPushButton::setEnabled);
        zurueck->setEnabled(false);
        connect(schliessen, &QPushButton::clicked, this, &QDialog::close);
        auto* knoepfe = new QHBoxLayout;
        knoepfe->addWidget(inhalt);
        knoepfe->addWidget(zurueck);
        knoepfe->addStretch();
        knoepfe->addWidget(schliessen);
        auto* l = new QVBoxLayout(this);
        l->addWidget(m_browser);
        l->addLayout(knoepfe);
        resize(560, 480);
    }

    // Hides QDialog::show with a page loader; setting the search path lets relative links inside a
    // page resolve in the help folder.
    void show(const QString& topic)
    {
        m_browser->setSearchPaths({HelpDirectory()});
        m_browser->setSource(QUrl::fromLocalFile(QDir(HelpDirectory()).filePath(topic)));
    }

private:
    QTextBrowser* m_browser;
};

QPointer<HelpWindow> g_window;

void showHelpWindow(QWidget* over, const QString& topic)
{
    const QString path = QDir(HelpDirectory()).filePath(topic);
    if (!QFileInfo(path).isFile()) {
        ShowMessageBox(AnsiString::FromQString(QString::fromUtf8("Die Hilfeseite\n%1\nwurde nicht gefunden.").arg(path)),
                       "Fehler", MB_OK | MB_ICONERROR);
        return;
    }
    QWidget* parent = over ? over->window() : nullptr;
    // A window over a different top-level window is deleted rather than reparented, so the new one
    // sits over the caller's window; a null caller gives a window without a parent.
    if (g_window && g_window->parentWidget() != parent) delete g_window.data();
    if (!g_window) g_window = new HelpWindow(parent);
    g_window->show(topic);
    // Qualified because show(topic) hides QDialog::show.
    g_window->QDialog::show();
    g_window->raise();
    g_window->activateWindow();
}
}

void ShowHelpTopic(QWidget* over, const QString& topic)
{
    if (g_handler) g_handler(over, topic);
    else showHelpWindow(over, topic);
}

HelpHandler SetHelpHandler(HelpHandler handler)
{
    // After the swap the parameter holds the old handler, which is returned; an empty handler
    // makes ShowHelpTopic fall back to the help window.
    std::swap(g_handler, handler);
    return handler;
}

QString HelpDirectory()
{
    // An empty override means the default folder beside the program.
    if (!g_dir.isEmpty()) return g_dir;
    return QDir(QCoreApplication::applicationDirPath()).filePath("help");
}

void SetHelpDirectory(const QString& dir) { g_dir = dir; }

QWidget* CurrentHelpWindow() { return g_window.data(); }
