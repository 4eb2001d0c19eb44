#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
constexpr const char* kAsked = "pelkPlaceAsked";
constexpr const char* kSet = "pelkPlaceSet";
constexpr const char* kSizedByContent = "pelkSizedByContent";

QScreen* screenOf(const QWidget* w)
{
    const QRect r(w->pos(), w->size());
    if (QScreen* s = QGuiApplication::screenAt(r.center())) return s;
    if (QScreen* s = w->screen()) return s;
    return QGuiApplication::primaryScreen();
}

QSize frameSize(const QWidget* w, const QMargins& m)
{
    return w->size().grownBy(m);
}

// Where the window's frame may stand: from lo to hi, or at lo where it is wider than the room.
int clampedStart(int value, int lo, int hi) { return std::max(lo, std::min(value, hi)); }

// Moves the window's content into a scroll area, for a window that cannot shrink to the screen.
void makeScrollable(QWidget* w)
{
    if (w->property("pelkScrolls").toBool()) return;
    w->setProperty("pelkScrolls", true);
    auto* inhalt = new QWidget;
    const QSize groesse = w->size();
    QLayout* alt = w->layout();
    QWidget* menu = alt ? alt->menuBar() : nullptr;
    if (alt) {
        // A layout (and its menu bar) moves over whole.
        if (menu) alt->setMenuBar(nullptr);
        inhalt->setLayout(alt);
    } else {
        const QObjectList kinder = w->children();
        for (QObject* o : kinder) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow()) continue;
            const bool verborgen = c->isHidden();
            c->setParent(inhalt);
            c->setVisible(!verborgen);
        }
    }
    inhalt->setMinimumSize(menu ? groesse - QSize(0, menu->sizeHint().height()) : groesse);
    auto* rahmen = new QScrollArea;
    rahmen->setFrameShape(QFrame::NoFrame);
    rahmen->setWidget(inhalt);
    rahmen->setWidgetResizable(true);
    auto* neu = new QVBoxLayout(w);
    neu->setContentsMargins(0, 0, 0, 0);
    neu->setSpacing(0);
    if (menu) neu->setMenuBar(menu);
    neu->addWidget(rahmen);
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}
}

QMargins WindowFrame(const QWidget* w)
{
    if (w->windowFlags() & Qt::FramelessWindowHint) return {};
    if (const QWindow* h = w->windowHandle()) {
        const QMargins m = h->frameMargins();
        // Once the window is on the screen the platform's answer stands, also "no frame" (no
        // window manager, as on a display screen of its own).
        if (!m.isNull() || h->isExposed()) return m;
    }
    const QRect f = w->frameGeometry(), g = w->geometry();
    if (f != g) return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    // Not reported yet: a title bar and thin borders.
    return {4, 30, 4, 4};
}

QRect AvailableArea(const QWidget* w)
{
    const QScreen* s = screenOf(w);
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void MarkSizedByContent(QWidget* w) { w->setProperty(kSizedByContent, true); }

void CenterOnScreen(QWidget* w)
{
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    QRect r = w->frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    w->move(r.topLeft());
    KeepOnScreen(w);
}

void CenterOver(QWidget* w, const QWidget* over)
{
    if (!over || !over->isVisible()) {
        CenterOnScreen(w);
        return;
    }
    QRect r = w->frameGeometry();
    r.moveCenter(over->frameGeometry().center());
    w->move(r.topLeft());
    KeepOnScreen(w);
}

QRect PlaceToRemember(const QWidget* w)
{
    QRect now(w->pos(), w->size());
    const QVariant asked = w->property(kAsked), set = w->property(kSet);
    if (!asked.isValid() || !set.isValid()) return now;
    if (now.topLeft() == set.toRect().topLeft()) now.moveTopLeft(asked.toRect().topLeft());
    if (now.size() == set.toRect().size()) now.setSize(asked.toRect().size());
    return now;
}

void PlaceAsStored(QWidget* w, const QRect& stored)
{
    w->move(stored.topLeft());
    w->resize(stored.size());
    w->setProperty(kAsked, stored);
    w->setProperty(kSet, QRect(w->pos(), w->size()));
}

void KeepOnScreen(QWidget* w)
{
    if (!w || !w->isWindow()) return;
    const QScreen* s = screenOf(w);
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QMargins m = WindowFrame(w);
    const QRect asked = PlaceToRemember(w);

    // A window that sizes itself to its content keeps its size; made smaller here it would
    // scroll, and its next content would be laid out for a window that no longer fits.
    const QSize platz = area.size().shrunkBy(m);
    if (!w->property(kSizedByContent).toBool() && (w->width() > platz.width() || w->height() > platz.height())) {
        const QSize neu = w->size().boundedTo(platz);
        if (w->minimumWidth() > neu.width() || w->minimumHeight() > neu.height()) makeScrollable(w);
        w->resize(neu);
    }
    const QSize f = frameSize(w, m);
    const int x = clampedStart(w->x(), area.left(), area.left() + area.width() - f.width());
    const int y = clampedStart(w->y(), area.top(), area.top() + area.height() - f.height());
    if (x != w->x() || y != w->y()) w->move(x, y);
    w->setProperty(kAsked, asked);
    w->setProperty(kSet, QRect(w->pos(), w->size()));
}

void PlaceBeside(QWidget* w, const QWidget* other)
{
    if (!other || !other->isVisible()) {
        KeepOnScreen(w);
        return;
    }
    const QScreen* s = screenOf(other);
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QMargins m = WindowFrame(w);
    const QSize f = frameSize(w, m).boundedTo(area.size());
    const QRect o = other->frameGeometry();
    const int rechts = std::min(o.right() + 1, area.right() + 1 - f.width());
    const int links = std::max(o.left() - f.width(), area.left());
    auto ueberdeckt = [&](int x) { return QRect(QPoint(x, o.top()), f).intersected(o).width(); };
    const int x = ueberdeckt(rechts) <= ueberdeckt(links) ? rechts : links;
    const int y = std::clamp(o.top(), area.top(), area.top() + area.height() - f.height());
    w->move(x, y);
    KeepOnScreen(w);
}
