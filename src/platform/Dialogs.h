#pragma once
// The common dialogs (open, save, colour) through one replaceable service, so tests never block.
#include <QColor>
#include <QString>
#include <functional>

struct FileDialogRequest {
    enum Kind { Open, Save } kind = Open;
    QString title;
    QString directory;   // start folder
    QString fileName;    // proposed name (save)
    QString filter;      // "Rundenwettkampf-Gaudaten (*.daz)|*.daz" style: text|pattern pairs
    QString defaultExt;  // appended when the name has none (save)
};

// The chosen path, or empty when cancelled.
QString ShowFileDialog(const FileDialogRequest& r);
// The chosen colour, or an invalid QColor when cancelled.
QColor ShowColorDialog(const QColor& initial);

void SetFileDialogHandler(std::function<QString(const FileDialogRequest&)> handler);  // empty restores
void SetColorDialogHandler(std::function<QColor(const QColor&)> handler);             // empty restores

// Windows colour values 0x00BBGGRR <-> QColor.
QColor FromWinColor(int32_t c);
int32_t ToWinColor(const QColor& c);
