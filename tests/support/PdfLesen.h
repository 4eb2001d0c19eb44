#pragma once
// Reads a PDF back with poppler's tools: its text (pdftotext), page count and page sizes (pdfinfo).
#include <QString>
#include <vector>

struct PdfSeite {
    double breite = 0, hoehe = 0;  // points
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
