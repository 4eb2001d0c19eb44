/*
 * Draws print jobs with QPainter onto a QPrinter that always writes PDF at 600 dpi. BeginDoc
 * chooses where the PDF goes: for a PDF job, the temporary file of a ReplacementFile beside the
 * user's file; for a printer job, a spool file in the temp folder. Drawing calls and NewPage act
 * only while m_printing is set, between BeginDoc and EndDoc or Abort. EndDoc ends the painter,
 * then either checks the PDF's trailer and commits the replacement, or hands the spool file to
 * CUPS with the job's copy count. Abort and every failed step drop the output. The free Canvas*
 * functions measure text in a font on any paint device.
 */
#include "PrintCanvasQt.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QRegularExpression>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Whether the PDF in the file was written to its end: it ends in "startxref", the offset of its
// cross-reference table and "%%EOF", and that table stands at the offset. The toolkit's PDF writer
// tells no failed write (a full disk, the file-size limit); it writes nothing more after one.
bool pdfComplete(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    char tail[64];
    // Reads at most the last 64 bytes, so a file shorter than that is read whole; an empty file or
    // a short read gives false.
    const off_t n = std::min<off_t>(st.st_size, sizeof tail);
    if (n <= 0 || ::pread(fd, tail, std::size_t(n), st.st_size - n) != n) return false;
    // At most 18 digits keeps the offset within what toLongLong and off_t hold; whitespace may
    // follow the "%%EOF".
    static const QRegularExpression trailer(R"(startxref\s+(\d{1,18})\s+%%EOF\s*$)");
    const QRegularExpressionMatch m = trailer.match(QString::fromLatin1(tail, qsizetype(n)));
    if (!m.hasMatch()) return false;
    const off_t xref = m.captured(1).toLongLong();
    char head[4];
    // The offset plus four bytes must lie inside the file before it is read, so an offset past the
    // end fails instead of reading short.
    return xref + off_t(sizeof head) <= st.st_size && ::pread(fd, head, sizeof head, xref) == off_t(sizeof head) &&
           std::memcmp(head, "xref", sizeof head) == 0;
}
}

QFont CanvasFont(const QString& name, int points, bool bold)
{
    QFont f(name);
    // A point size of zero or less becomes 1, e.g. 0 or -3 draw at 1 point.
    f.setPointSize(points > 0 ? points : 1);
    f.setBold(bold);
    return f;
}

int CanvasTextWidth(const QFont& font, const QPaintDevice* device, const QString& text)
{
    // The fractional advance is rounded to the nearest device pixel, e.g. 123.5 becomes 124.
    return static_cast<int>(std::lround(QFontMetricsF(font, device).horizontalAdvance(text)));
}

int CanvasTextHeight(const QFont& font, const QPaintDevice* device, const QString&)
{
    // The height depends on the font alone; the text is not looked at.
    return static_cast<int>(std::lround(QFontMetricsF(font, device).height()));
}

int CanvasTextAscent(const QFont& font, const QPaintDevice* device)
{
    return static_cast<int>(std::lround(QFontMetricsF(font, device).ascent()));
}

QtPrintCanvas::QtPrintCanvas(const PrintJob& job) : PrintCanvas(job)
{
    // The resolution is set before the page size and margins, so PageWidth and PageHeight come out
    // in 600-dpi pixels.
    m_printer.setResolution(Dpi);
    QPageSize size(QPageSize::A4);
    if (!m_job.pdfFile.isEmpty()) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(m_job.printer);
        // A printer job takes the named printer's default page size when the system knows the
        // printer and that size is valid; otherwise the page stays A4.
        if (!info.isNull() && info.defaultPageSize().isValid()) size = info.defaultPageSize();
        // Drawn as PDF and handed to CUPS by submit().
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    }
    m_printer.setPageSize(size);
    m_printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

QtPrintCanvas::~QtPrintCanvas()
{
    // A job still running when the canvas goes away is aborted, which removes its spool or
    // temporary file.
    if (m_printing) Abort();
}

void QtPrintCanvas::SetOrientation(Orientation o)
{
    // The orientation is fixed once a document has begun.
    if (!m_printing) m_printer.setPageOrientation(o == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

PrintCanvas::Orientation QtPrintCanvas::GetOrientation() const
{
    return m_printer.pageLayout().orientation() == QPageLayout::Landscape ? Landscape : Portrait;
}

// The paint rectangle is the page less the 5 mm margins, in pixels at Dpi, and follows the
// orientation.
int QtPrintCanvas::PageWidth() const { return m_printer.pageLayout().paintRectPixels(Dpi).width(); }
int QtPrintCanvas::PageHeight() const { return m_printer.pageLayout().paintRectPixels(Dpi).height(); }

// For a PDF job the painter writes into the replacement's temporary file, never into the user's
// file directly.
QString QtPrintCanvas::outputFile() const { return m_pdf ? QFile::decodeName(m_pdf->TemporaryPath().c_str()) : m_spool; }

void QtPrintCanvas::dropOutput()
{
    if (!m_spool.isEmpty()) QFile::remove(m_spool);
    m_spool.clear();
    // Resetting the optional destroys the ReplacementFile, which closes and unlinks its temporary
    // file.
    m_pdf.reset();
}

bool QtPrintCanvas::BeginDoc()
{
    if (m_printing) return false;
    if (m_job.pdfFile.isEmpty()) {
        if (m_job.printer.isEmpty()) return false;
        // QTemporaryFile replaces the XXXXXX with a unique part; auto-remove is off so the file
        // outlives this object at the end of the branch, and only its name is kept in m_spool.
        QTemporaryFile spool(QDir::tempPath() + "/pelkora-druck-XXXXXX.pdf");
        spool.setAutoRemove(false);
        if (!spool.open()) return false;
        m_spool = spool.fileName();
    } else {
        // The user's file keeps its old contents until the new ones are whole.
        m_pdf.emplace(QFile::encodeName(m_job.pdfFile).toStdString(), 0644);
        // A negative descriptor means the temporary file could not be created or given its mode.
        if (m_pdf->Descriptor() < 0) {
            m_pdf.reset();
            return false;
        }
    }
    // The output file must be set before the painter begins, because begin opens it.
    m_printer.setOutputFileName(outputFile());
    m_printer.setDocName(m_job.title);
    // Copies of a printer job are CUPS's business; a PDF file holds the document once.
    m_printer.setCopyCount(1);
    // When the painter cannot begin, the spool or temporary file is removed again.
    if (!m_painter.begin(&m_printer)) {
        dropOutput();
        return false;
    }
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_printing = true;
    // Beginning the painter opens the first page, so counting starts at 1.
    m_page = 1;
    return true;
}

bool QtPrintCanvas::NewPage()
{
    if (!m_printing) return false;
    if (!m_printer.newPage()) {
        // A failed page break ends the whole job and drops its output; further drawing calls then
        // do nothing.
        Abort();
        return false;
    }
    ++m_page;
    return true;
}

bool QtPrintCanvas::EndDoc()
{
    if (!m_printing) return false;
    // State is cleared first, so a later Abort, such as from the destructor, does nothing.
    m_printing = false;
    m_page = 0;
    const bool drawn = m_painter.end();
    if (m_pdf) {
        // Each step runs only when the one before succeeded: the painter must finish, the trailer
        // must be whole, then Commit syncs and renames. On any failure the reset discards the
        // temporary file and the user's file keeps its old contents.
        const bool ok = drawn && pdfComplete(m_pdf->Descriptor()) && m_pdf->Commit();
        m_pdf.reset();
        return ok;
    }
    if (!drawn) {
        dropOutput();
        return false;
    }
    return submit();
}

bool QtPrintCanvas::submit()
{
    cups_option_t* options = nullptr;
    // The copy count goes to CUPS as the "copies" option; n is the number of options in the list.
    int n = cupsAddOption("copies", QByteArray::number(m_job.copies).constData(), 0, &options);
    const QByteArray printer = m_job.printer.toUtf8();
    const QByteArray file = QFile::encodeName(m_spool);
    const QByteArray title = m_job.title.toUtf8();
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.constData(), file.constData(), title.constData(), n, options);
    cupsFreeOptions(n, options);
    // The spool file is removed whether or not CUPS accepted the job; a job id above zero means it
    // was queued.
    QFile::remove(m_spool);
    m_spool.clear();
    return id > 0;
}

void QtPrintCanvas::Abort()
{
    if (!m_printing) return;
    m_printing = false;
    m_page = 0;
    // The painter is ended before its output file is removed.
    m_painter.end();
    // A PDF file of an aborted job is left out as well as a printer job.
    dropOutput();
}

void QtPrintCanvas::usePen()
{
    // Width 0 draws the thinnest line the printer has, as on a Windows canvas.
    QPen pen(QColor::fromRgb(WindowsColorToRgb(m_penColor)), m_penWidth > 0 ? m_penWidth : 0, Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    m_painter.setPen(pen);
}

// The brush colour is the stored Windows colour value converted to RGB.
void QtPrintCanvas::useBrush() { m_painter.setBrush(QColor::fromRgb(WindowsColorToRgb(m_brushColor))); }

void QtPrintCanvas::TextOut(int x, int y, const QString& text)
{
    if (!m_printing) return;
    const QFont f = CanvasFont(m_fontName, m_fontSize, m_bold);
    m_painter.setFont(f);
    // Text is always drawn in black, whatever the pen colour.
    m_painter.setPen(Qt::black);
    const qreal ascent = QFontMetricsF(f, &m_printer).ascent();
    // y is the top of the text, and drawText takes the baseline: y 100 with ascent 50 draws at
    // baseline 150.
    m_painter.drawText(QPointF(x, y + ascent), text);
}

int QtPrintCanvas::TextWidth(const QString& text) const
{
    return CanvasTextWidth(CanvasFont(m_fontName, m_fontSize, m_bold), &m_printer, text);
}

int QtPrintCanvas::TextHeight(const QString& text) const
{
    return CanvasTextHeight(CanvasFont(m_fontName, m_fontSize, m_bold), &m_printer, text);
}

int QtPrintCanvas::TextAscent() const
{
    return CanvasTextAscent(CanvasFont(m_fontName, m_fontSize, m_bold), &m_printer);
}

void QtPrintCanvas::Line(int x1, int y1, int x2, int y2)
{
    if (!m_printing) return;
    usePen();
    m_painter.drawLine(x1, y1, x2, y2);
}

void QtPrintCanvas::Rectangle(int l, int t, int r, int b)
{
    if (!m_printing) return;
    usePen();
    useBrush();
    // The right and bottom edges become width and height, e.g. l 10 and r 110 give width 100.
    m_painter.drawRect(QRect(l, t, r - l, b - t));
}

void QtPrintCanvas::Ellipse(int l, int t, int r, int b)
{
    if (!m_printing) return;
    usePen();
    useBrush();
    m_painter.drawEllipse(QRect(l, t, r - l, b - t));
}

void QtPrintCanvas::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    if (!m_printing) return;
    usePen();
    // The start and end angles are taken from the centre of the bounding box towards the two
    // points.
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    // The toolkit counts angles counter-clockwise with y pointing up.
    const double a0 = qRadiansToDegrees(std::atan2(cy - ys, xs - cx));
    const double a1 = qRadiansToDegrees(std::atan2(cy - ye, xe - cx));
    double span = a1 - a0;
    while (span <= 0) span += 360;
    // drawArc counts in sixteenths of a degree, e.g. a span of 270 becomes 4320.
    m_painter.drawArc(QRect(l, t, r - l, b - t), static_cast<int>(std::lround(a0 * 16)),
                      static_cast<int>(std::lround(span * 16)));
}
