/*
 * Records a print job into a shared PrintRecording instead of drawing it. BeginDoc copies the job,
 * clears the pages and opens the first page; each NewPage appends a page carrying the current
 * orientation and size. Every drawing call copies the current font, pen and brush into a PrintOp,
 * which is appended to the last page only while a document is open. failAt makes one step fail:
 * Begin returns false, while NeuSeite and Ende abort. Text is measured with the real font on a 1x1
 * image at the recording's resolution.
 */
#include "RecordingCanvas.h"

#include "PrintCanvasQt.h"

#include <QImage>
#include <algorithm>

namespace {
// A tiny image at the recording's resolution, so fonts measure as on that printer.
const QImage& measureDevice(int dpi)
{
    // One image per thread is reused and rebuilt only when the resolution changes.
    static thread_local QImage image;
    // Dots per metre, rounded: 600 dpi gives 600 / 0.0254 = 23622.05, so 23622.
    const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
    if (image.isNull() || image.dotsPerMeterX() != dpm) {
        image = QImage(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }
    return image;
}
}

// For text, x2 and y2 are width and height: text at (100, 200), 50 wide and 20 high, spans 100 to
// 150 and 200 to 220; shapes and lines take min and max, so reversed corners give the same box.
int PrintOp::Left() const { return std::min(x1, kind == Text ? x1 : x2); }
int PrintOp::Right() const { return kind == Text ? x1 + x2 : std::max(x1, x2); }
int PrintOp::Top() const { return std::min(y1, kind == Text ? y1 : y2); }
int PrintOp::Bottom() const { return kind == Text ? y1 + y2 : std::max(y1, y2); }

std::vector<QString> PrintPage::Texts() const
{
    std::vector<QString> t;
    for (const PrintOp& o : ops)
        if (o.kind == PrintOp::Text) t.push_back(o.text);
    return t;
}

const PrintOp* PrintPage::FindText(const QString& text) const
{
    for (const PrintOp& o : ops)
        if (o.kind == PrintOp::Text && o.text == text) return &o;
    return nullptr;
}

RecordingCanvas::RecordingCanvas(std::shared_ptr<PrintRecording> rec, const PrintJob& job)
    : PrintCanvas(job), m_rec(std::move(rec))
{
}

PrintCanvasFactory RecordingCanvas::Factory(std::shared_ptr<PrintRecording> rec)
{
    // Each canvas made by the factory shares the same recording through the captured pointer.
    return [rec](const PrintJob& job) { return std::make_unique<RecordingCanvas>(rec, job); };
}

void RecordingCanvas::SetOrientation(Orientation o)
{
    // The orientation is fixed while a document is open.
    if (!m_printing) m_orientation = o;
}

int RecordingCanvas::PageWidth() const
{
    // Landscape swaps the portrait width and height.
    return m_orientation == Portrait ? m_rec->portraitWidth : m_rec->portraitHeight;
}

int RecordingCanvas::PageHeight() const
{
    return m_orientation == Portrait ? m_rec->portraitHeight : m_rec->portraitWidth;
}

void RecordingCanvas::newPage()
{
    PrintPage p;
    p.orientation = m_orientation;
    // A page keeps the size that held when it was opened.
    p.width = PageWidth();
    p.height = PageHeight();
    m_rec->pages.push_back(p);
    ++m_page;
}

bool RecordingCanvas::BeginDoc()
{
    // A failure at Begin happens before begun is counted.
    if (m_printing || m_rec->failAt == PrintRecording::Begin) return false;
    ++m_rec->begun;
    m_rec->job = m_job;
    // Pages of an earlier document are dropped, while the begun, ended and aborted counters keep
    // adding up.
    m_rec->pages.clear();
    m_printing = true;
    m_page = 0;
    // The first page opens with the document, so m_page becomes 1.
    newPage();
    return true;
}

bool RecordingCanvas::NewPage()
{
    if (!m_printing) return false;
    if (m_rec->failAt == PrintRecording::NeuSeite) {
        // A simulated failure aborts the job and counts it as aborted.
        Abort();
        return false;
    }
    newPage();
    return true;
}

bool RecordingCanvas::EndDoc()
{
    if (!m_printing) return false;
    if (m_rec->failAt == PrintRecording::Ende) {
        Abort();
        return false;
    }
    m_printing = false;
    m_page = 0;
    ++m_rec->ended;
    return true;
}

void RecordingCanvas::Abort()
{
    if (!m_printing) return;
    m_printing = false;
    m_page = 0;
    // Pages drawn before the abort stay in the recording.
    ++m_rec->aborted;
}

PrintOp RecordingCanvas::op(PrintOp::Kind kind) const
{
    PrintOp o;
    o.kind = kind;
    o.fontName = m_fontName;
    o.fontSize = m_fontSize;
    o.bold = m_bold;
    o.penWidth = m_penWidth;
    o.penColor = m_penColor;
    o.brushColor = m_brushColor;
    return o;
}

void RecordingCanvas::add(const PrintOp& o)
{
    // Ops outside an open document are dropped; pages.back() exists because BeginDoc always opens
    // a page.
    if (m_printing) m_rec->pages.back().ops.push_back(o);
}

void RecordingCanvas::TextOut(int x, int y, const QString& text)
{
    PrintOp o = op(PrintOp::Text);
    o.x1 = x;
    o.y1 = y;
    // Width and height are measured when the text is drawn, with the font current then.
    o.x2 = TextWidth(text);
    o.y2 = TextHeight(text);
    o.text = text;
    add(o);
}

int RecordingCanvas::TextWidth(const QString& text) const
{
    return CanvasTextWidth(CanvasFont(m_fontName, m_fontSize, m_bold), &measureDevice(m_rec->dpi), text);
}

int RecordingCanvas::TextHeight(const QString& text) const
{
    return CanvasTextHeight(CanvasFont(m_fontName, m_fontSize, m_bold), &measureDevice(m_rec->dpi), text);
}

int RecordingCanvas::TextAscent() const
{
    return CanvasTextAscent(CanvasFont(m_fontName, m_fontSize, m_bold), &measureDevice(m_rec->dpi));
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2)
{
    PrintOp o = op(PrintOp::Line);
    o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
    add(o);
}

void RecordingCanvas::Rectangle(int l, int t, int r, int b)
{
    PrintOp o = op(PrintOp::Rectangle);
    o.x1 = l, o.y1 = t, o.x2 = r, o.y2 = b;
    add(o);
}

void RecordingCanvas::Ellipse(int l, int t, int r, int b)
{
    PrintOp o = op(PrintOp::Ellipse);
    o.x1 = l, o.y1 = t, o.x2 = r, o.y2 = b;
    add(o);
}

void RecordingCanvas::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    PrintOp o = op(PrintOp::Arc);
    o.x1 = l, o.y1 = t, o.x2 = r, o.y2 = b;
    o.xs = xs, o.ys = ys, o.xe = xe, o.ye = ye;
    add(o);
}
