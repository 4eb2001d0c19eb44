/*
 * Routes the common dialogs through replaceable handlers. A set handler answers instead of any
 * window; otherwise the Qt dialogs open over the active window. The pipe-separated filter is
 * turned into Qt's ";;" form first.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QStringList>

namespace {
// Empty until a Set…Handler call; passing an empty function brings the Qt dialogs back.
std::function<QString(const FileDialogRequest&)> g_file;
std::function<QColor(const QColor&)> g_color;

// "Text (*.x)|*.x|Alle|*.*" -> "Text (*.x);;Alle (*.*)"
QString qtFilter(const QString& f)
{
    const QStringList parts = f.split('|');
    QStringList out;
    // Parts are taken two by two, and a last text without a pattern is dropped. Semicolons become
    // blanks, as Qt separates patterns by blanks: "Bilder|*.bmp;*.jpg" gives "Bilder (*.bmp
    // *.jpg)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(';', ' ');
        if (!text.contains('(')) text += " (" + pattern + ")";
        out << text;
    }
    return out.join(";;");
}
}

QString ShowFileDialog(const FileDialogRequest& r)
{
    if (g_file) return g_file(r);
    QWidget* parent = QApplication::activeWindow();
    if (r.kind == FileDialogRequest::Open)
        return QFileDialog::getOpenFileName(parent, r.title, r.directory, qtFilter(r.filter));
    // The default extension is added by the dialog itself, so that the overwrite question
    // also covers a name typed without it.
    QFileDialog d(parent, r.title, r.directory, qtFilter(r.filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    if (!r.defaultExt.isEmpty()) d.setDefaultSuffix(r.defaultExt);
    if (!r.fileName.isEmpty()) d.selectFile(r.fileName);
    // Cancelled or nothing chosen gives an empty path.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
    return d.selectedFiles().first();
}

QColor ShowColorDialog(const QColor& initial)
{
    if (g_color) return g_color(initial);
    return QColorDialog::getColor(initial, QApplication::activeWindow());
}

void SetFileDialogHandler(std::function<QString(const FileDialogRequest&)> handler) { g_file = std::move(handler); }
void SetColorDialogHandler(std::function<QColor(const QColor&)> handler) { g_color = std::move(handler); }

// Byte 0 is red, byte 1 green and byte 2 blue; the top byte is ignored, so 0x00FF0000 is pure
// blue.
QColor FromWinColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
int32_t ToWinColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
