#pragma once
// Texts that fit their controls at the platform's real font metrics: labels placed before their
// fields, lists and columns as wide as their content, and texts
// too long for their place cut in the middle (both ends stay readable) with the whole text as tool tip.
// On paper (FitOnCanvas) a text first takes smaller letters, and is cut only below a readable size.
#include <QFont>
#include <QLabel>
#include <QString>
#include <functional>
#include <initializer_list>

class QAbstractItemView;
class QComboBox;
class QEvent;
class QFontMetrics;
class QGroupBox;
class QLineEdit;
class QObject;
class QTreeView;
class QWidget;
class PrintCanvas;

// The label sized to its text, its right edge a few pixels before the field, centred on its line.
void LabelBefore(QLabel* label, const QWidget* field);

// The smallest font size a fitted text on paper takes.
inline constexpr int kLesbarePunkte = 7;
// A text for `room` printer pixels at the canvas's font, measured with the canvas's own metrics:
// the font size goes down a point at a time, to `floorPoints` at the least; only when the text is
// still too wide there, it is cut with "…" in the middle, keeping its start and, a little longer,
// its end (a team's "II", a shooter's lane), in a pairing "home - guest" the ends of both teams
// (as CutToWidth); empty when not even "…" fits. The canvas keeps the size found.
QString FitOnCanvas(PrintCanvas& c, const QString& text, int room, int floorPoints = kLesbarePunkte);
// The same for a room that depends on the size the canvas is at (smaller letters may pass above
// something that larger ones would run into).
QString FitOnCanvas(PrintCanvas& c, const QString& text, const std::function<int()>& room,
                    int floorPoints = kLesbarePunkte);

// Cuts a text to the width, keeping its start and its end; "home - guest" keeps both ends of each
// team, and what a list line has before the pairing (", "-separated) stays whole where it can.
QString CutToWidth(const QFontMetrics& fm, const QString& text, int width);

// Items of the view are cut with CutToWidth and show their whole text as tool tip when cut.
void CutItemsInMiddle(QAbstractItemView* view);

// The drop-down list as wide as its widest item (within the screen), long items cut in the middle,
// and the box's tool tip the whole current text when the box cannot show it. Follows later changes.
void FitDropDown(QComboBox* box);

// Columns as wide as heading and content need; when they do not fit the view, the column
// `elastic` gives way and its texts are cut in the middle.
void FitColumns(QTreeView* view, int elastic);

// The controls one below the other in the group's room under its title, evenly spaced.
void StackBelowTitle(QGroupBox* group, std::initializer_list<QWidget*> controls);

// A label's text that is wider than the label closes up its letters (a row of dashes becomes a
// line) until it fits, down to about half the spacing.
void SqueezeToFit(QLabel* label);

// The smallest letters a fitted text on screen takes, in pixels.
inline constexpr int kLesbarePixel = 8;

// A label of one line whose texts change while its place stays (a status line): a text too wide
// for it takes smaller letters; at each size it tries one line, narrower letters, then two lines.
// Only a text that fits none of these at kLesbarePixel is cut in the middle. Its font and
// alignment are the starting point.
class FitLabel : public QLabel {
public:
    using QLabel::QLabel;
    struct Fit {
        QFont font;
        QString text;        // as drawn: the whole text, or cut in the middle
        bool wrapped = false;
    };
    Fit Fitted() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// Called by the application for every event: a line edit without the focus shows the start of
// its text, not the end where filling it put the cursor. The focus field of a window that is not
// active keeps its cursor.
void ShowTextStart(QObject* receiver, const QEvent* event);
