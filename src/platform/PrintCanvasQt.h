#pragma once
// The real printer behind PrintCanvas: pages are drawn with QPainter into a PDF. A PDF job
// writes a temporary file beside its file and puts it in the file's place only when it was written
// whole; a printer job spools to a temporary PDF and hands it to CUPS only when the whole document
// was drawn, so an aborted job never reaches the printer.
#include "PrintCanvas.h"
#include "platform/SafeFile.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <optional>

class QPaintDevice;

// The canvas font as the toolkit takes it; sizes are points at the device's resolution.
QFont CanvasFont(const QString& name, int points, bool bold);
// Width and height of a text in that font on a device.
int CanvasTextWidth(const QFont& font, const QPaintDevice* device, const QString& text);
int CanvasTextHeight(const QFont& font, const QPaintDevice* device, const QString& text);
int CanvasTextAscent(const QFont& font, const QPaintDevice* device);

class QtPrintCanvas : public PrintCanvas {
public:
    static constexpr int Dpi = 600;

    explicit QtPrintCanvas(const PrintJob& job);
    ~QtPrintCanvas() override;

    void SetOrientation(Orientation o) override;
    Orientation GetOrientation() const override;
    int PageWidth() const override;
    int PageHeight() const override;
    bool BeginDoc() override;
    bool NewPage() override;
    bool EndDoc() override;
    void Abort() override;

    void TextOut(int x, int y, const QString& text) override;
    int TextWidth(const QString& text) const override;
    int TextHeight(const QString& text) const override;
    int TextAscent() const override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Rectangle(int l, int t, int r, int b) override;
    void Ellipse(int l, int t, int r, int b) override;
    void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override;

private:
    void usePen();
    void useBrush();
    QString outputFile() const;
    void dropOutput();
    bool submit();

    mutable QPrinter m_printer{QPrinter::HighResolution};
    QPainter m_painter;
    QString m_spool;  // temporary PDF of a printer job
    std::optional<ReplacementFile> m_pdf;  // the new file of a PDF job while it is drawn
};
