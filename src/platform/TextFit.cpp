/*
 * Fits text into the room widgets and the print canvas give it: text too wide is cut with an
 * ellipsis in the middle, keeping both teams of a "home - guest" pairing readable, or the font is
 * first shrunk, condensed, wrapped or spaced tighter. cutInMiddle and cutKeepingTeams take
 * measuring and cutting as functions, so the same rules serve QFontMetrics on screen and
 * PrintCanvas on paper. Item views and combo boxes get a delegate and a proxy style that cut while
 * painting and show the whole text as a tooltip; a Refitter measures them again when their model
 * changes, at most once per event-loop turn, and at once on resize or show.
 */
#include "TextFit.h"

#include "PrintCanvas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>

namespace {
// Width the style leaves for an item's text, within what the view shows (a list's item is as
// wide as its text).
int itemTextWidth(QStyleOptionViewItem o)
{
    const QWidget* w = o.widget;
    // An item's rect may reach past the visible viewport, so its right edge is clamped to it.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
        o.rect.setRight(std::min(o.rect.right(), view->viewport()->rect().right()));
    const QStyle* st = w ? w->style() : QApplication::style();
    // The focus-frame margin plus one pixel is taken off on both sides of the style's text rect.
    const int rand = st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    return st->subElementRect(QStyle::SE_ItemViewItemText, &o, w).width() - 2 * rand;
}

class MiddleCutDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // The text is cut before drawing, so the style draws it whole instead of eliding its end.
        o.text = CutToWidth(o.fontMetrics, o.text, itemTextWidth(o));
        const QWidget* w = o.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    }

    bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (e->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(e, view, option, index);
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        // The tooltip shows the full text only when it is wider than the item's text room;
        // hideText removes a tip left over from another item.
        if (o.fontMetrics.horizontalAdvance(o.text) > itemTextWidth(o)) QToolTip::showText(e->globalPos(), o.text, view);
        else QToolTip::hideText();
        // Returning true consumes the tooltip event, so the base delegate does not show its own
        // tip.
        return true;
    }
};

// The closed box cuts its text as the lists do, instead of clipping the end away.
class CutLabelStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement el, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        if (el == CE_ComboBoxLabel) {
            if (const auto* cb = qstyleoption_cast<const QStyleOptionComboBox*>(opt)) {
                QStyleOptionComboBox o(*cb);
                // The edit field less a pixel on each side, less the icon and 4 pixels of spacing:
                // a 120-pixel field gives 118, or 98 with a 16-pixel icon.
                const QRect feld = subControlRect(CC_ComboBox, &o, SC_ComboBoxEditField, w).adjusted(1, 0, -1, 0);
                int platz = feld.width();
                if (!o.currentIcon.isNull()) platz -= o.iconSize.width() + 4;
                o.currentText = CutToWidth(o.fontMetrics, o.currentText, platz);
                QProxyStyle::drawControl(el, &o, p, w);
                return;
            }
        }
        QProxyStyle::drawControl(el, opt, p, w);
    }
};

QStyle* cutLabelStyle()
{
    // One style, based on the application style's name, is shared by every fitted combo box;
    // parented to the application, it lives until the application ends, and the QPointer has it
    // built again if it was deleted.
    static QPointer<QStyle> style;
    if (!style) {
        style = new CutLabelStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

QStyledItemDelegate* middleCutDelegate(QObject* owner)
{
    return new MiddleCutDelegate(owner);
}

int textWidth(const QFontMetrics& fm, const QString& t) { return fm.horizontalAdvance(t); }

// The text cut to the room with "…" in the middle, measured by `width`.
QString cutInMiddle(const std::function<int(const QString&)>& width, const QString& text, int room)
{
    if (width(text) <= room) return text;
    static const QString punkte = QString(QChar(0x2026));
    // Fewer and fewer characters kept; the end gets the larger half.
    for (qsizetype behalten = text.size() - 1; behalten >= 0; --behalten) {
        const qsizetype ende = (behalten + 1) / 2;
        QString anfang = text.left(behalten - ende);
        while (anfang.endsWith(QChar(' '))) anfang.chop(1);
        QString schluss = text.right(ende);
        while (schluss.startsWith(QChar(' '))) schluss.remove(0, 1);
        const QString t = anfang + punkte + schluss;
        if (width(t) <= room) return t;
    }
    return QString();
}

// The text cut to the room by `cut`, a pairing "home - guest" in it keeping both ends of each
// team. What stands before the pairing in a list line ("..., Klasse: ..., ") stays whole while
// the teams keep room for about ten letters each.
QString cutKeepingTeams(const std::function<int(const QString&)>& width, const std::function<QString(const QString&, int)>& cut,
                        const QString& text, int room)
{
    if (width(text) <= room) return text;
    static const QString trenner = " - ";
    const qsizetype at = text.indexOf(trenner);
    // Without a separator after the first character, the whole text is cut as one.
    if (at <= 0) return cut(text, room);
    const int paar = room - width(trenner);
    QString vorn;
    if (const qsizetype komma = text.lastIndexOf(", ", at); komma >= 0) {
        vorn = text.left(komma + 2);
        // The prefix up to the last ", " before the pairing is dropped, and then counted as part
        // of the home team, when the teams would have less than twice the width of ten x's.
        if (paar - width(vorn) < 2 * width(QStringLiteral("xxxxxxxxxx"))) vorn.clear();
    }
    const QString heim = text.mid(vorn.size(), at - vorn.size()), gast = text.mid(at + trenner.size());
    const int platz = paar - width(vorn);
    // A team that fits half the width stays whole; the other one gets the rest.
    const int halb = platz / 2, wHeim = width(heim), wGast = width(gast);
    // With platz 200 and a home team 80 wide, the home team stays whole and the guest is cut to
    // 120; with both teams wider than 100, each gets 100.
    if (wHeim <= halb) return vorn + heim + trenner + cut(gast, platz - wHeim);
    if (wGast <= halb) return vorn + cut(heim, platz - wGast) + trenner + gast;
    return vorn + cut(heim, halb) + trenner + cut(gast, platz - halb);
}

// Refits a combo box or a tree view once after a burst of changes, and at once on a resize.
class Refitter : public QObject {
public:
    // Parented to the widget, so it is deleted with it, and filtering the widget's events.
    Refitter(QWidget* w, std::function<void()> fit) : QObject(w), m_fit(std::move(fit)) { w->installEventFilter(this); }
    // Several model signals in one event-loop turn queue a single fit through a zero timer;
    // m_pending keeps more from being queued.
    void later()
    {
        if (m_pending) return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            m_fit();
        });
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) m_fit();
        // Returning false lets the widget handle the resize or show itself too.
        return false;
    }

private:
    std::function<void()> m_fit;
    bool m_pending = false;
};

void watchModel(QAbstractItemModel* m, Refitter* r)
{
    // The Refitter is the context of each connection, so the connections end when it is deleted.
    QObject::connect(m, &QAbstractItemModel::rowsInserted, r, [r] { r->later(); });
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, r, [r] { r->later(); });
    QObject::connect(m, &QAbstractItemModel::modelReset, r, [r] { r->later(); });
    QObject::connect(m, &QAbstractItemModel::dataChanged, r, [r] { r->later(); });
    QObject::connect(m, &QAbstractItemModel::layoutChanged, r, [r] { r->later(); });
}

}

void LabelBefore(QLabel* label, const QWidget* field)
{
    label->adjustSize();
    const QRect f = field->geometry();
    // The label is sized to its text and placed with its right edge 4 pixels left of the field,
    // centred on it: a field at top 10, 24 high, and a label 16 high give y 14.
    label->move(f.left() - 4 - label->width(), f.top() + (f.height() - label->height()) / 2);
}

QString CutToWidth(const QFontMetrics& fm, const QString& text, int width)
{
    // Measured with the font metrics and cut by Qt's middle elision.
    return cutKeepingTeams([&fm](const QString& t) { return textWidth(fm, t); },
                           [&fm](const QString& t, int w) { return fm.elidedText(t, Qt::ElideMiddle, w); }, text, width);
}


QString FitOnCanvas(PrintCanvas& c, const QString& text, const std::function<int()>& room, int floorPoints)
{
    while (c.TextWidth(text) > room() && c.FontSize() > floorPoints) c.SetFontSize(c.FontSize() - 1);
    const auto width = [&c](const QString& t) { return c.TextWidth(t); };
    // What still does not fit at the floor is cut with cutInMiddle, measured on the canvas.
    return cutKeepingTeams(width, [&](const QString& t, int w) { return cutInMiddle(width, t, w); }, text, room());
}

QString FitOnCanvas(PrintCanvas& c, const QString& text, int room, int floorPoints)
{
    return FitOnCanvas(c, text, [room] { return room; }, floorPoints);
}

void CutItemsInMiddle(QAbstractItemView* view)
{
    view->setItemDelegate(middleCutDelegate(view));
    view->setTextElideMode(Qt::ElideMiddle);
    // With no horizontal scroll bar, the view's width bounds the items, which are then cut instead
    // of scrolled.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void FitDropDown(QComboBox* box)
{
    box->setStyle(cutLabelStyle());
    box->setItemDelegate(middleCutDelegate(box));
    // Widens the popup list for the widest item and sets the tooltip; run at once on an index
    // change, and through the Refitter after model changes.
    auto fit = [box] {
        const QFontMetrics fm = box->view()->fontMetrics();
        int breit = 0;
        for (int i = 0; i < box->count(); ++i) breit = std::max(breit, fm.horizontalAdvance(box->itemText(i)));
        // Item margins, the frame and a scroll bar, should the list scroll.
        breit += 4 * (box->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, box) + 1) +
                 2 * box->view()->frameWidth() + box->view()->verticalScrollBar()->sizeHint().width();
        int grenze = box->window()->width();
        if (const QScreen* s = box->screen()) grenze = std::min(grenze, s->availableGeometry().width());
        // Never narrower than the box; not wider than the window or screen unless the box itself
        // is, so the upper bound is never below the lower: box 150, window 600, items 800 wide
        // give 600, items 100 wide give 150.
        box->view()->setMinimumWidth(std::clamp(breit, box->width(), std::max(grenze, box->width())));
        QStyleOptionComboBox o;
        o.initFrom(box);
        o.editable = box->isEditable();
        // Less 2, matching the pixel CutLabelStyle takes off each side, so the tooltip appears
        // exactly when the label is cut.
        const int feld = box->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, box).width() - 2;
        const QString t = box->currentText();
        box->setToolTip(box->fontMetrics().horizontalAdvance(t) > feld ? t : QString());
    };
    auto* r = new Refitter(box, fit);
    watchModel(box->model(), r);
    QObject::connect(box, &QComboBox::currentIndexChanged, r, [fit] { fit(); });
    fit();
}

void FitColumns(QTreeView* view, int elastic)
{
    view->setItemDelegateForColumn(elastic, middleCutDelegate(view));
    // Without stretching the last section, the header does not resize a column against the widths
    // set here.
    view->header()->setStretchLastSection(false);
    auto fit = [view, elastic] {
        QHeaderView* h = view->header();
        const int n = h->count();
        int summe = 0;
        const QFontMetrics fm = view->fontMetrics();
        const int rand = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 4;
        const QAbstractItemModel* m = view->model();
        // At most 5000 rows are measured, bounding the cost of each fit.
        const int zeilen = std::min(m->rowCount(), 5000);
        for (int c = 0; c < n; ++c) {
            // Each column is as wide as its header hint or its widest measured text plus margins,
            // whichever is larger.
            int breit = h->sectionSizeHint(c);
            for (int r = 0; r < zeilen; ++r)
                breit = std::max(breit, fm.horizontalAdvance(m->index(r, c).data().toString()) + rand);
            view->setColumnWidth(c, breit);
            summe += breit;
        }
        int platz = view->width() - 2 * view->frameWidth();
        if (view->verticalScrollBar()->maximum() > 0 || view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
            platz -= view->verticalScrollBar()->sizeHint().width();
        const int ueber = summe - platz;
        // The elastic column gives up the excess, but not below its header hint, or takes all the
        // room left; with 700 wanted and 600 room it shrinks by 100. An elastic index past the
        // last column changes nothing.
        if (ueber > 0 && elastic < n)
            view->setColumnWidth(elastic, std::max(h->sectionSizeHint(elastic), view->columnWidth(elastic) - ueber));
        else if (ueber < 0 && elastic < n)
            view->setColumnWidth(elastic, view->columnWidth(elastic) - ueber);  // the rest of the width
    };
    auto* r = new Refitter(view, fit);
    watchModel(view->model(), r);
    fit();
}

void StackBelowTitle(QGroupBox* group, std::initializer_list<QWidget*> controls)
{
    const QRect innen = group->contentsRect();
    int hoehe = 0;
    for (const QWidget* w : controls) hoehe += w->height();
    const int n = static_cast<int>(controls.size());
    // The free height is split into n+1 gaps, clamped to 0 to 4 pixels: 100 high inside with two
    // 30-pixel controls gives 13, so 4. The controls keep their x.
    const int abstand = std::clamp((innen.height() - hoehe) / (n + 1), 0, 4);
    int y = innen.top() + abstand;
    for (QWidget* w : controls) {
        w->move(w->x(), y);
        y += w->height() + abstand;
    }
}

void SqueezeToFit(QLabel* label)
{
    QFont f = label->font();
    // Measuring starts at 100% spacing, so an earlier squeeze does not shrink the measured width.
    f.setLetterSpacing(QFont::PercentageSpacing, 100);
    const int breit = QFontMetrics(f).horizontalAdvance(label->text());
    const int platz = label->contentsRect().width() - 2 * label->margin() - 1;
    // Spacing becomes room over text width, at least 55%: text 200 wide in room 150 gives 75%.
    if (breit > platz && breit > 0) f.setLetterSpacing(QFont::PercentageSpacing, std::max(55.0, 100.0 * platz / breit));
    // The font is set only when it differs, so a repeated call with the same text changes nothing.
    if (f != label->font()) label->setFont(f);
}

namespace {
// A fitted label's room: inside its margin, with a pixel or two of air at both ends.
QRect fitRoom(const QLabel& l)
{
    const int m = l.margin();
    // Inside the margin on all sides, with 2 more pixels taken at the left and right.
    return l.contentsRect().adjusted(m + 2, m, -m - 2, -m);
}
}

FitLabel::Fit FitLabel::Fitted() const
{
    const QRect room = fitRoom(*this);
    QFont f = font();
    int px = QFontInfo(f).pixelSize();
    const Qt::Alignment a = alignment();
    // At each size narrower letters first, then two lines: the larger size reads better.
    const int breiten[] = {QFont::Unstretched, QFont::SemiCondensed};
    // From the font's pixel size downward, each size tries one line unstretched, then
    // semi-condensed, then two wrapped lines in the same order; the first that fits wins.
    for (;; --px) {
        f.setPixelSize(px);
        for (const bool zweiZeilen : {false, true})
            for (const int breite : breiten) {
                f.setStretch(breite);
                const QFontMetrics fm(f);
                if (!zweiZeilen) {
                    if (fm.horizontalAdvance(text()) <= room.width() && fm.height() <= room.height()) return {f, text(), false};
                    continue;
                }
                const QRect r = fm.boundingRect(room, int(a | Qt::TextWordWrap), text());
                // The wrapped text fits when its bounding rect lies within the room and is at most
                // two line spacings high.
                if (r.width() <= room.width() && r.height() <= room.height() && r.height() <= 2 * fm.lineSpacing())
                    return {f, text(), true};
            }
        // At the readable floor, or at once when the font already starts below it, the text stays
        // on one line at that size and is cut in the middle.
        if (px <= kLesbarePixel) return {f, CutToWidth(QFontMetrics(f), text(), room.width()), false};
    }
}

void FitLabel::paintEvent(QPaintEvent*)
{
    // The fit is worked out again on every paint, so changes of text, font or size need no other
    // update.
    const Fit fit = Fitted();
    QPainter p(this);
    p.setFont(fit.font);
    p.setPen(palette().color(foregroundRole()));
    // Word wrap is turned on only when Fitted chose two lines.
    p.drawText(fitRoom(*this), int(alignment() | (fit.wrapped ? Qt::TextWordWrap : 0)), fit.text);
}

void ShowTextStart(QObject* receiver, const QEvent* event)
{
    if (event->type() != QEvent::Paint) return;
    auto* e = qobject_cast<QLineEdit*>(receiver);
    // The window's focus field keeps its cursor also while another window is active: typing
    // goes on there when the user comes back.
    if (!e || e->hasFocus() || e->window()->focusWidget() == e || e->hasSelectedText() || e->cursorPosition() == 0) return;
    // An unfocused line edit is put back at its start before it paints, so the start of its text
    // shows instead of its end; edits already at 0 are skipped, so repeated paints change nothing.
    e->setCursorPosition(0);
}
