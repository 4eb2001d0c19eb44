#pragma once
// Target picture window: the target of the discipline with the lane's shot marks, the ring value of
// the selected shot and the series sums. Square, sizeable, stays on top.
#include "ErgSpeicher.h"
#include "Scheibenzeichnung.h"
#include "platform/AnsiString.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <vector>

// What the picture shows of the results-entry window's fields.
struct ScheibenSummen {
    AnsiString gesamt;
    std::vector<AnsiString> serien;
    bool zehntel = false;
    bool serienbild = false;  // "Schussbild 10er Serie"
};

class TErgScheibeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TErgScheibeDlg(QWidget* parent = nullptr);
    ~TErgScheibeDlg() override;

    void AddSchussMarke(const pelk32_schuss& s);
    void PutSchussMarke(const SchussDaten_t& d);
    void ClearSchussMarken();
    void DrawScheibe();
    void DrawSchussMarken(int first, int end);
    void DrawSchuss(int i);
    void SelectSchuss(int i);
    void DrawSchussMarke(int32_t x, int32_t y, int32_t Ringwert_z, int32_t Ergnr, int32_t Kflag, const QColor& farbe);
    void DrawRingwertText(int32_t x, int32_t y, int32_t Ringwert_z);
    void DrawSerienSummen();
    void RedrawScheibe();

    // Where the sums come from; by default the results-entry window.
    void SetSummenQuelle(std::function<ScheibenSummen()> q) { m_summenQuelle = std::move(q); }

    std::vector<SchussDaten_t> Schussliste;
    int Scheibentyp = 0;
    int AusgewaehlterSchuss = -1;
    int GezeichnetVon = 0, GezeichnetBis = 0;

    const QImage& Bild() const { return m_bild; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    ScheibenSummen summen() const;
    QFont textFont() const;

    QImage m_bild;
    std::function<ScheibenSummen()> m_summenQuelle;
    bool m_quadrieren = false;
};

extern TErgScheibeDlg* ErgScheibeDlg;
