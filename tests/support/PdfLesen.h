#pragma once
// Reads a PDF back with poppler's tools: its text (pdftotext), page count and page sizes (pdfinfo).
#include <QString>
#include <vector>

// One word as pdftotext places it: its box in points from the page's top-left corner.
struct PdfWort {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct PdfSeite {
    double breite = 0, hoehe = 0;  // points
    std::vector<PdfWort> woerter{};  // in reading order
    bool Quer() const { return breite > hoehe; }
};

struct PdfInhalt {
    bool gelesen = false;  // both tools ran and found a PDF
    QString text;          // all pages, pages separated by form feeds
    std::vector<PdfSeite> seiten;
    // The text of page n (from 0).
    QString Seite(int n) const;
};

PdfInhalt LiesPdf(const QString& pfad);
