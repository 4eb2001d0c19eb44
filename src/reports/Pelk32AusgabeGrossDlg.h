#pragma once
// The large result display: the two team results in very large letters, black on yellow, in a
// window that stays on top at the bottom of the screen, for the spectators.
#include "app/Intdat.h"

#include <QDialog>
#include <QFont>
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
// on it; height 2.6 lines. The font shrinks from 42 points until the wider line fits the width.
GrossanzeigeLayout BerechneGrossanzeige(const _ergausgb_gross& texte, int verfuegbareBreite);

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

private:
    void DrawGrossanzeige();
    GrossanzeigeLayout m_layout;
};

extern TPelk32AusgabeGrossDlg* Pelk32AusgabeGrossDlg;
