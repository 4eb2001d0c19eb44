/*
 * Runs poppler's command-line tools and collects their output: pdftotext for the plain text,
 * pdfinfo for each page's size, and pdftotext -bbox for each word's box. Words are assigned to
 * pages in order. Each step needs the one before it, and a failing tool leaves gelesen false.
 */
#include "PdfLesen.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {
bool run(const QString& program, const QStringList& args, QString& out)
{
    QProcess p;
    p.start(program, args);
    // Waits up to a minute; a crash, time-out or non-zero exit counts as failure and leaves out
    // untouched.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return false;
    out = QString::fromUtf8(p.readAllStandardOutput());
    return true;
}
}

QString PdfInhalt::Seite(int n) const
{
    // An out-of-range n gives an empty string.
    const QStringList teile = text.split(QChar('\f'));
    return n >= 0 && n < teile.size() ? teile[n] : QString();
}

PdfInhalt LiesPdf(const QString& pfad)
{
    PdfInhalt r;
    QString info;
    if (!run("pdftotext", {"-layout", "-enc", "UTF-8", pfad, "-"}, r.text)) return r;
    // Asking for pages 1 to 9999 makes pdfinfo print a size line for each page.
    if (!run("pdfinfo", {"-f", "1", "-l", "9999", pfad}, info)) return r;
    static const QRegularExpression size(R"(Page\s+\d+\s+size:\s+([\d.]+)\s+x\s+([\d.]+))");
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        r.seiten.push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    // Word boxes, page by page, from the XHTML that pdftotext -bbox writes.
    QString boxen;
    if (!run("pdftotext", {"-bbox", "-enc", "UTF-8", pfad, "-"}, boxen)) return r;
    QXmlStreamReader xml(boxen);
    std::size_t seite = 0;
    bool inSeite = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"page") {
            // Every page element after the first advances the index, so words land on the page
            // that encloses them.
            if (inSeite) ++seite;
            inSeite = true;
        } else if (xml.name() == u"word" && inSeite && seite < r.seiten.size()) {
            const auto a = xml.attributes();
            PdfWort w;
            w.xMin = a.value("xMin").toDouble();
            w.yMin = a.value("yMin").toDouble();
            w.xMax = a.value("xMax").toDouble();
            w.yMax = a.value("yMax").toDouble();
            w.text = xml.readElementText();
            r.seiten[seite].woerter.push_back(w);
        }
    }
    // True only when pdfinfo gave pages and the XML was parsed to its end without error.
    r.gelesen = !r.seiten.empty() && !xml.hasError();
    return r;
}
