#include "Pelk32AusgabeGrossDlg.h"

#include "platform/WindowPlacement.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

TPelk32AusgabeGrossDlg* Pelk32AusgabeGrossDlg = nullptr;

namespace {
constexpr int kRand = 60;          // left margin of the wider line, and as much on the right
constexpr int kGroesstePunkte = 42;
constexpr int kKleinstePunkte = 8;
}

GrossanzeigeLayout BerechneGrossanzeige(const _ergausgb_gross& t, const QSize& platz)
{
    GrossanzeigeLayout l;
    l.zeile1 = QString("%1 : %2").arg(t.Mschnameheim.ToQString(), t.Summeheim.ToQString());
    l.zeile2 = QString("%1 : %2").arg(t.Mschnamegast.ToQString(), t.Summegast.ToQString());
    l.font = QFont("Microsoft Sans Serif");
    l.font.setStyleHint(QFont::SansSerif);
    l.font.setBold(true);
    int w1 = 0, w2 = 0, h = 0;
    // A long team name shrinks the letters rather than run off the screen.
    for (int punkte = kGroesstePunkte; punkte >= kKleinstePunkte; --punkte) {
        l.font.setPointSize(punkte);
        const QFontMetrics fm(l.font);
        w1 = fm.horizontalAdvance(l.zeile1) + 2 * kRand;
        w2 = fm.horizontalAdvance(l.zeile2) + 2 * kRand;
        h = fm.height();
        if (std::max(w1, w2) <= platz.width() && static_cast<int>(h * 2.6) <= platz.height()) break;
    }
    if (w2 >= w1) {
        l.pos1 = QPoint((w2 - w1) / 2 + kRand, 1);
        l.pos2 = QPoint(kRand, h);
        l.groesse.setWidth(w2);
    } else {
        l.pos1 = QPoint(kRand, 1);
        l.pos2 = QPoint((w1 - w2) / 2 + kRand, h);
        l.groesse.setWidth(w1);
    }
    l.groesse.setHeight(static_cast<int>(h * 2.6));
    return l;
}

TPelk32AusgabeGrossDlg::TPelk32AusgabeGrossDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("Pelk32AusgabeGrossDlg");
    setWindowTitle("Mannschaftsergebnisse Rundenwettkampf");
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Shown from the output dialog with F6: the focus stays there, so F6 hides it again.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    layout->addWidget(Image1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Image1->setFixedSize(644, 165);
    MarkSizedByContent(this);
}

void TPelk32AusgabeGrossDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // The frame is known only once the window is on the screen: then it is laid out again.
    if (QWindow* h = windowHandle()) h->installEventFilter(this);
    RefreshGrossanzeige();
    // Switched on, it is seen: above the windows opened while it was hidden, also where no window
    // manager keeps it on top.
    raise();
}

bool TPelk32AusgabeGrossDlg::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Expose && o == windowHandle()) RahmenPruefen();
    return QDialog::eventFilter(o, e);
}

void TPelk32AusgabeGrossDlg::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    RahmenPruefen();
}

void TPelk32AusgabeGrossDlg::RahmenPruefen()
{
    if (isVisible() && WindowFrame(this) != m_rahmen) RefreshGrossanzeige();
}

void TPelk32AusgabeGrossDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        hide();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TPelk32AusgabeGrossDlg::RefreshGrossanzeige() { DrawGrossanzeige(); }

void TPelk32AusgabeGrossDlg::DrawGrossanzeige()
{
    // The same frame and area as the placement of every window uses, so that it never finds
    // this window too large.
    m_rahmen = WindowFrame(this);
    const QRect frei = AvailableArea(this);
    m_layout = BerechneGrossanzeige(Intdat.ErgAusgabeGross, frei.size().shrunkBy(m_rahmen));

    QPixmap bild(m_layout.groesse);
    bild.fill(QColor(255, 255, 0));
    {
        QPainter p(&bild);
        p.setFont(m_layout.font);
        p.setPen(Qt::black);
        const int oben = QFontMetrics(m_layout.font).ascent();
        p.drawText(m_layout.pos1 + QPoint(0, oben), m_layout.zeile1);
        p.drawText(m_layout.pos2 + QPoint(0, oben), m_layout.zeile2);
    }
    Image1->setFixedSize(m_layout.groesse);
    Image1->setPixmap(bild);
    adjustSize();

    // Centred at the bottom edge of the screen's free area, wholly inside it.
    const QSize aussen = m_layout.groesse.grownBy(m_rahmen);
    const int x = frei.left() + std::max(0, (frei.width() - aussen.width()) / 2);
    const int y = frei.top() + std::max(0, frei.height() - aussen.height());
    move(x, y);
}
