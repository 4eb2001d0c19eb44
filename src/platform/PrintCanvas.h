#pragma once
// The print canvas: a printer and its drawing surface in one, stateful like a Windows canvas.
//
// How to use it (a print command of a report does all of this through DruckAusfuehren in
// reports/Druckbefehl.h, which adds the messages):
//   PrintJob job;                                  // printer name or PDF file, copies, title
//   job.printer = SelectPrinter(storedName);       // PrinterSetup.h: the default when not installed
//   if (!ShowPrintDialog(job, parentWidget)) return;   // PrinterSetup.h
//   std::unique_ptr<PrintCanvas> c = OpenPrintCanvas(job);
//   c->SetOrientation(PrintCanvas::Portrait);      // before BeginDoc; PageWidth/Height follow it
//   const int u = c->PageWidth() / 100, v = c->PageHeight() / 70;
//   if (!c->BeginDoc()) return failure;            // nothing was started
//   c->SetFontName("Times New Roman"); c->SetFontSize(14); c->SetPenWidth(2);
//   c->TextOut(x, y, text);                        // text's top-left corner at (x, y)
//   c->Line(x1, y1, x2, y2); c->Ellipse(l, t, r, b); ...
//   if (!c->NewPage()) ...;                        // a failed step aborts the job
//   if (!c->EndDoc()) return failure;              // false: the job did not reach the printer
//
// Font, pen and brush persist from one call to the next and across pages. Coordinates are
// printer pixels of the printable area, origin top-left. Colours are Windows values 0x00BBGGRR.
// Tests use RecordingCanvas (RecordingCanvas.h) in place of the real printer: either directly,
// or through SetPrintCanvasFactory so that a print command draws onto it.
#include "platform/AnsiString.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// What a print goes to: a CUPS printer by name, or a PDF file when pdfFile is set.
struct PrintJob {
    QString printer;
    QString pdfFile;
    int copies = 1;
    QString title;
};

class PrintCanvas {
public:
    enum Orientation { Portrait, Landscape };

    virtual ~PrintCanvas() = default;

    // ---- the job -------------------------------------------------------------------------
    const PrintJob& Job() const { return m_job; }
    void SetTitle(const QString& title) { m_job.title = title; }
    void SetCopies(int copies) { m_job.copies = copies < 1 ? 1 : copies; }
    // Set before BeginDoc; the page size is then that of the orientation.
    virtual void SetOrientation(Orientation o) = 0;
    virtual Orientation GetOrientation() const = 0;
    // Printable area in printer pixels for the current orientation.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Each returns false on failure; the job is then aborted and Printing() is false.
    virtual bool BeginDoc() = 0;
    virtual bool NewPage() = 0;
    virtual bool EndDoc() = 0;
    // Throws the started job away.
    virtual void Abort() = 0;
    bool Printing() const { return m_printing; }
    int PageNumber() const { return m_page; }  // 1 for the first page, 0 outside a job

    // ---- state ---------------------------------------------------------------------------
    void SetFontName(const QString& name) { m_fontName = name; }
    void SetFontSize(int points) { m_fontSize = points; }
    void SetFontBold(bool bold) { m_bold = bold; }
    void SetPenWidth(int width) { m_penWidth = width; }
    void SetPenColor(int32_t color) { m_penColor = color; }
    void SetBrushColor(int32_t color) { m_brushColor = color; }
    const QString& FontName() const { return m_fontName; }
    int FontSize() const { return m_fontSize; }
    bool FontBold() const { return m_bold; }
    int PenWidth() const { return m_penWidth; }
    int32_t PenColor() const { return m_penColor; }
    int32_t BrushColor() const { return m_brushColor; }

    // ---- drawing (only while Printing()) -------------------------------------------------
    // A const char* text is UTF-8 (literals in the code); CP1252 texts come as AnsiString.
    virtual void TextOut(int x, int y, const QString& text) = 0;
    void TextOut(int x, int y, const AnsiString& text) { TextOut(x, y, text.ToQString()); }
    void TextOut(int x, int y, const char* text) { TextOut(x, y, QString::fromUtf8(text)); }
    // Measured with the printer's own metrics in the current font.
    virtual int TextWidth(const QString& text) const = 0;
    int TextWidth(const AnsiString& text) const { return TextWidth(text.ToQString()); }
    int TextWidth(const char* text) const { return TextWidth(QString::fromUtf8(text)); }
    virtual int TextHeight(const QString& text) const = 0;
    // Height of the current font above its baseline: a text drawn at y stands on y + TextAscent().
    virtual int TextAscent() const = 0;
    // With the pen.
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // Box (left, top, right, bottom), outlined with the pen and filled with the brush.
    virtual void Rectangle(int l, int t, int r, int b) = 0;
    virtual void Ellipse(int l, int t, int r, int b) = 0;
    // Part of the ellipse in the box, counter-clockwise from the ray through (xs, ys) to the
    // ray through (xe, ye), both rays from the box's centre.
    virtual void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) = 0;

protected:
    explicit PrintCanvas(PrintJob job) : m_job(std::move(job)) {}
    PrintJob m_job;
    bool m_printing = false;
    int m_page = 0;
    QString m_fontName = "Times New Roman";
    int m_fontSize = 10;
    bool m_bold = false;
    int m_penWidth = 1;
    int32_t m_penColor = 0;            // black
    int32_t m_brushColor = 0xFFFFFF;   // white
};

// The canvas for a job: the real printer or PDF file, or what the installed factory makes.
std::unique_ptr<PrintCanvas> OpenPrintCanvas(const PrintJob& job);
using PrintCanvasFactory = std::function<std::unique_ptr<PrintCanvas>(const PrintJob&)>;
// Tests draw onto a recording canvas through this; empty restores the real printer.
void SetPrintCanvasFactory(PrintCanvasFactory factory);

// The toolkit colour of a Windows colour value.
uint32_t WindowsColorToRgb(int32_t color);
