#pragma once
// The large result display: the two team results in very large letters, black on yellow, in a
// window that stays on top at the bottom of the screen, for the spectators.
#include "app/Intdat.h"

#include <QDialog>
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;

struct GrossanzeigeLayout {
    QString zeile1, zeile2;  // "%s : %s" of home and guest
    QFont font;
    QPoint pos1, pos2;       // top-left corner of each line
    QSize groesse;           // the window's inner size
};

// Lays the two lines out: the wider line starts 60 pixels from the left, the other is centred
// on it; height 2.6 lines. The font shrinks from 42 points until the window's inner size fits platz.
GrossanzeigeLayout BerechneGrossanzeige(const _ergausgb_gross& texte, const QSize& platz);

class TPelk32AusgabeGrossDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelk32AusgabeGrossDlg(QWidget* parent = nullptr);

    // Clears and draws again from Intdat.ErgAusgabeGross, then sizes and places the window.
    void RefreshGrossanzeige();
    const GrossanzeigeLayout& Layout() const { return m_layout; }

    QLabel* Image1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void DrawGrossanzeige();
    // Lays the window out again when its frame is not the one it was laid out for.
    void RahmenPruefen();
    GrossanzeigeLayout m_layout;
    QMargins m_rahmen;  // the frame of the last layout
};

extern TPelk32AusgabeGrossDlg* Pelk32AusgabeGrossDlg;
