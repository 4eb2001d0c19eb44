/*
 * Draws a square target picture into the off-screen image m_bild, which paintEvent scales onto the
 * window. Shots are kept in Schussliste; DrawScheibe paints the blank target, and shot marks, the
 * ring text of the selected shot and the series sums are then painted over it. RedrawScheibe
 * replays the last drawn range and the selection, and resizeEvent calls it once the window is
 * square. The sums come from summen(): an installed source first, then the global results-entry
 * window, else an empty set.
 */
#include "ErgScheibeDlg.h"

#include "Begleitfenster.h"
#include "ErgRingeDlg.h"
#include "Ringwert.h"
#include "app/Konfig.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

// Cleared by the destructor, so users of this global see null once the window is gone.
TErgScheibeDlg* ErgScheibeDlg = nullptr;

TErgScheibeDlg::TErgScheibeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("ErgScheibeDlg");
    setCursor(Qt::ForbiddenCursor);
    int maxSeite = 570;
    // The side is capped at 95% of the primary screen's height, for example 1080 gives 1026; with
    // no screen the cap stays 570.
    if (QScreen* s = QGuiApplication::primaryScreen()) maxSeite = static_cast<int>(s->size().height() * 0.95);
    setMaximumSize(maxSeite, maxSeite);
    RichteBegleitfensterEin(this, Qt::black, Konfigdaten.FensterErgScheibe, QSize(200, 200));
}

ScheibenSummen TErgScheibeDlg::summen() const
{
    // An installed source wins over the results-entry window; with neither, the picture shows
    // empty sums.
    if (m_summenQuelle) return m_summenQuelle();
    if (ErgRingeDlg) return ErgRingeDlg->ScheibenSummenDaten();
    return {};
}

void TErgScheibeDlg::AddSchussMarke(const pelk32_schuss& s) { PutSchussMarke({s.x, s.y, s.Ringwert_z, s.Ergnr, s.Kflag}); }

void TErgScheibeDlg::PutSchussMarke(const SchussDaten_t& d)
{
    // An Ergnr inside the list replaces that slot: with 3 shots, Ergnr 1 overwrites index 1. Ergnr
    // 5 or -1 is appended at index 3, so from then on the index no longer equals the Ergnr.
    if (d.Ergnr >= 0 && d.Ergnr < static_cast<int>(Schussliste.size())) Schussliste[static_cast<std::size_t>(d.Ergnr)] = d;
    else Schussliste.push_back(d);
}

void TErgScheibeDlg::ClearSchussMarken()
{
    Schussliste.clear();
    DrawScheibe();
}

void TErgScheibeDlg::DrawScheibe()
{
    // The minimum of 1 keeps the image from being null while the window still has zero size.
    m_bild = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    m_bild.fill(Qt::white);
    // Without a target name the picture stays plain white and the title is left unchanged.
    if (const char* name = ScheibenName(Scheibentyp)) {
        setWindowTitle(QString::fromUtf8(name));
        QPainter p(&m_bild);
        ZeichneScheibe(p, Scheibentyp, m_bild.width());
    }
    update();
}

void TErgScheibeDlg::DrawSchussMarke(int32_t x, int32_t y, int32_t Ringwert_z, int32_t Ergnr, int32_t Kflag, const QColor& farbe)
{
    if (m_bild.isNull()) DrawScheibe();
    QPainter p(&m_bild);
    ZeichneSchussMarke(p, Scheibentyp, width(), {x, y, Ringwert_z, Ergnr, Kflag}, farbe);
    update();
}

void TErgScheibeDlg::DrawSchussMarken(int first, int end)
{
    // The range is stored unclamped so RedrawScheibe can replay it; only the loop is clamped. For
    // example (-2, 50) with 8 shots draws indices 0 to 7.
    GezeichnetVon = first;
    GezeichnetBis = end;
    end = std::min(end, static_cast<int>(Schussliste.size()));
    for (int i = std::max(first, 0); i < end; ++i) {
        const SchussDaten_t& d = Schussliste[static_cast<std::size_t>(i)];
        DrawSchussMarke(d.x, d.y, d.Ringwert_z, d.Ergnr, d.Kflag, UebrigeSchussFarbe());
    }
}

void TErgScheibeDlg::DrawSchuss(int i)
{
    if (i < 0 || i >= static_cast<int>(Schussliste.size())) return;
    const SchussDaten_t& d = Schussliste[static_cast<std::size_t>(i)];
    DrawSchussMarke(d.x, d.y, d.Ringwert_z, d.Ergnr, d.Kflag, UebrigeSchussFarbe());
}

void TErgScheibeDlg::SelectSchuss(int i)
{
    // An out-of-range index clears the selection without drawing, so RedrawScheibe passing -1
    // draws no highlight.
    if (i < 0 || i >= static_cast<int>(Schussliste.size())) {
        AusgewaehlterSchuss = -1;
        return;
    }
    AusgewaehlterSchuss = i;
    const SchussDaten_t d = Schussliste[static_cast<std::size_t>(i)];
    DrawSchussMarke(d.x, d.y, d.Ringwert_z, d.Ergnr, d.Kflag, RingFarbe(d.Ringwert_z));
    // A shot without position has no ring text either (the text of the one before goes).
    DrawRingwertText(d.x, d.y, d.Kflag >= 1 ? d.Ringwert_z : 0);
    // The sums are drawn last so that the series of the new selection is highlighted.
    DrawSerienSummen();
}

QFont TErgScheibeDlg::textFont() const
{
    QFont f("Times New Roman");
    // The size scales with the window: a width of 570 gives 30 before PunktZuPixel.
    f.setPixelSize(PunktZuPixel(width() / 19));
    return f;
}

void TErgScheibeDlg::DrawRingwertText(int32_t, int32_t, int32_t Ringwert_z)
{
    if (m_bild.isNull()) DrawScheibe();
    QPainter p(&m_bild);
    p.setFont(textFont());
    // The text before may have been wider ("10.3" under " 8.3"): its place is cleared first.
    const QRect platz(3, 3, m_bild.width(), m_bild.height());
    // The cleared box is the union of the widest texts of both formats, so a leftover of either
    // kind is wiped.
    const QRect alt = p.boundingRect(platz, Qt::AlignLeft | Qt::AlignTop, "10.9").united(
        p.boundingRect(platz, Qt::AlignLeft | Qt::AlignTop, "10 "));
    p.fillRect(alt, Qt::white);
    update();
    // A value of zero or less leaves only the cleared box.
    if (Ringwert_z <= 0) return;
    // Without tenths the value is cut to whole rings: 87 becomes " 8 ".
    const AnsiString t = summen().zehntel ? FormatZehntel(Ringwert_z, 4) : AnsiString::Format("%2d ", Ringwert_z / 10);
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(QColor(0xC0, 0xC0, 0xC0));
    p.drawText(QRect(3, 3, m_bild.width(), m_bild.height()), Qt::AlignLeft | Qt::AlignTop, t.ToQString());
    update();
}

void TErgScheibeDlg::DrawSerienSummen()
{
    if (m_bild.isNull()) DrawScheibe();
    const ScheibenSummen s = summen();
    auto nullText = [&](const AnsiString& t) {
        const bool null = s.zehntel ? RingwertZehntel(t) == 0 : RingwertGanz(t) == 0;
        // The zero in the decimal point of the sums beside it ("19.9").
        return null ? (s.zehntel ? FormatZehntel(0, 1) : AnsiString("0")) : t;
    };
    QPainter p(&m_bild);
    p.setFont(textFont());
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    const QFontMetrics fm(p.font());
    const QString T = nullText(s.gesamt).ToQString();
    // R is the right edge, 1% of the width inside: a width of 500 gives 495. The total sits one
    // text line above the bottom.
    const int R = m_bild.width() - m_bild.width() / 100;
    const int B = m_bild.height() - fm.height();
    const int tw = fm.horizontalAdvance(T);
    p.setBackground(Qt::white);
    p.drawText(QRect(R - tw, B - 1, tw + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, T);
    p.setPen(QPen(Qt::black, 2));
    // The 2-pixel rule runs 3 pixels above the total and is 3 pixels wider than it.
    p.drawLine(R - tw - 3, B - 3, R, B - 3);
    p.setPen(Qt::black);
    // The series are stacked upward from the rule, so the first series is the topmost and the last
    // sits just above the total.
    int y = B - 4 - static_cast<int>(s.serien.size()) * fm.height();
    for (int k = 0; k < static_cast<int>(s.serien.size()); ++k) {
        // Series k is highlighted when it holds the selected shot in groups of ten: shot 23 marks
        // series 2. This only happens with serienbild.
        const bool markiert = s.serienbild && AusgewaehlterSchuss >= 0 && k == AusgewaehlterSchuss / 10;
        p.setBackground(markiert ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::white));
        const QString t = nullText(s.serien[static_cast<std::size_t>(k)]).ToQString();
        const int w = fm.horizontalAdvance(t);
        p.drawText(QRect(R - w, y, w + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, t);
        y += fm.height();
    }
    update();
}

void TErgScheibeDlg::RedrawScheibe()
{
    DrawScheibe();
    DrawSchussMarken(GezeichnetVon, GezeichnetBis);
    SelectSchuss(AusgewaehlterSchuss);
}

void TErgScheibeDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The picture stays square: the shorter side follows the longer one.
    if (width() != height()) {
        // Resize events arriving while the squaring resize runs are ignored; the square size
        // arriving afterwards triggers the redraw. For example, 300×400 becomes 400×400.
        if (m_quadrieren) return;
        m_quadrieren = true;
        const int seite = std::max(width(), height());
        resize(seite, seite);
        m_quadrieren = false;
        return;
    }
    RedrawScheibe();
}

void TErgScheibeDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_bild.isNull()) p.drawImage(rect(), m_bild);
}

void TErgScheibeDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show requested by the program redraws the blank target; a spontaneous show from the
    // window system keeps the current picture.
    if (!e->spontaneous()) DrawScheibe();
}

void TErgScheibeDlg::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    // A spontaneous hide from the window system neither stores the window's place nor tells the
    // results-entry window.
    if (e->spontaneous()) return;
    Konfigdaten.FensterErgScheibe = BegleitfensterPlatz(this);
    if (ErgRingeDlg) ErgRingeDlg->ScheibenfensterVerborgen();
}

void TErgScheibeDlg::mousePressEvent(QMouseEvent* e)
{
    // The whole picture is a handle for moving the window.
    if (e->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
}

TErgScheibeDlg::~TErgScheibeDlg()
{
    // The windows are deleted one by one at exit: none may reach this one any more.
    if (ErgScheibeDlg == this) ErgScheibeDlg = nullptr;
}
