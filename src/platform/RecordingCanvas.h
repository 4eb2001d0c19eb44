#pragma once
// A print canvas that records every operation instead of printing (tests).
//
//   auto rec = std::make_shared<PrintRecording>();          // survives the canvas
//   RecordingCanvas canvas(rec);                             // A4 at 600 dpi unless given
//   PrintSomething(canvas, ...);
//   rec->pages[0].ops  // each drawn op with the font, pen and brush it was drawn with
//   SetPrintCanvasFactory(RecordingCanvas::Factory(rec));   // print commands draw here too
//
// Text widths come from the real font at the recording's resolution, so layouts that
// right-align text measure as on a printer. rec->failAt makes BeginDoc, NewPage or EndDoc fail.
#include "PrintCanvas.h"

#include <memory>
#include <vector>

struct PrintOp {
    enum Kind { Text, Line, Rectangle, Ellipse, Arc };
    Kind kind = Text;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // text: top-left and its width/height as x2, y2 offsets
    int xs = 0, ys = 0, xe = 0, ye = 0;   // arc: start and end points
    QString text;
    QString fontName;
    int fontSize = 0;
    bool bold = false;
    int penWidth = 0;
    int32_t penColor = 0;
    int32_t brushColor = 0;
    // Text box (x1, y1) to (x1 + width, y1 + height); shapes their box; lines their end points.
    int Left() const;
    int Right() const;
    int Top() const;
    int Bottom() const;
};

struct PrintPage {
    PrintCanvas::Orientation orientation = PrintCanvas::Portrait;
    int width = 0, height = 0;
    std::vector<PrintOp> ops;
    // The texts in drawing order.
    std::vector<QString> Texts() const;
    // The first text op that equals `text`; nullptr when there is none.
    const PrintOp* FindText(const QString& text) const;
};

struct PrintRecording {
    enum Step { Nie, Begin, NeuSeite, Ende };
    // Portrait printable area (A4 less 5 mm margins at 600 dpi); landscape swaps them.
    int portraitWidth = 4724, portraitHeight = 6779, dpi = 600;
    Step failAt = Nie;

    PrintJob job;                 // as the canvas held it at BeginDoc
    std::vector<PrintPage> pages;
    int begun = 0, ended = 0, aborted = 0;
    bool Completed() const { return ended > 0 && aborted == 0; }
};

class RecordingCanvas : public PrintCanvas {
public:
    explicit RecordingCanvas(std::shared_ptr<PrintRecording> rec, const PrintJob& job = {});
    static PrintCanvasFactory Factory(std::shared_ptr<PrintRecording> rec);

    void SetOrientation(Orientation o) override;
    Orientation GetOrientation() const override { return m_orientation; }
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
    PrintOp op(PrintOp::Kind kind) const;
    void add(const PrintOp& o);
    void newPage();

    std::shared_ptr<PrintRecording> m_rec;
    Orientation m_orientation = Portrait;
};
