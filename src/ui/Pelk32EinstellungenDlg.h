#pragma once
// The settings dialog: scoring machine, shot colours, download URL and Teiler switch in
// Konfigdaten; the settings of each discipline in Disznamen and Mailversand.
#include "drivers/RikaCom.h"
#include "drivers/Rm3WinCom.h"
#include "drivers/SamCom.h"

#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

// A filled circle in a Windows colour value; a left-button release on it is reported.
class ColorCircle : public QWidget {
    Q_OBJECT
public:
    explicit ColorCircle(QWidget* parent = nullptr);
    int32_t Color() const { return m_color; }
    void SetColor(int32_t winColor);
    QSize sizeHint() const override { return {26, 26}; }

signals:
    void released();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int32_t m_color = 0;
};

class TPelk32EinstellungenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelk32EinstellungenDlg(QWidget* parent = nullptr);

    // The lower tab set from / into the rows of discipline Nr = index.
    void LoadEinstellungen(int index);
    void SaveEinstellungen(int index);
    // The discipline whose settings the controls show.
    int AktDiszIndex() const { return m_aktDisz; }

    QComboBox* ComboBoxDisz;
    QTabWidget* PageControlAllgemein;
    QTabWidget* PageControlDisz;

    // "Ringlesemaschine"
    QComboBox* ComboBoxMaschTyp;
    QComboBox* ComboBoxComNr;
    QPushButton* ButtonMaschinentest;
    QPushButton* ButtonMaschineSuchen;
    // "Farben"
    ColorCircle* ShapeUebrige;
    ColorCircle* Shape10;
    ColorCircle* Shape9;
    ColorCircle* Shape8;
    ColorCircle* Shape7;
    ColorCircle* Shape6;
    ColorCircle* Shape5;
    ColorCircle* ShapeKleiner5;
    // "Download"
    QLineEdit* EditURLGaudaten;
    // "Teilerwertung"
    QCheckBox* CheckBoxTEilerwertung;

    // "Mannschaftsaufstellung"
    QLineEdit* EditMschstaerke;
    QComboBox* ComboBoxMschsort;  // "den ersten", "den besten"
    QLineEdit* EditAnzSerien;
    // "Ergebniseingabe"
    QComboBox* ComboBoxScheibentyp;
    QLineEdit* EditSchproscheibe;
    QLineEdit* EditTeilergrenze;
    QCheckBox* CheckBoxZehntel;
    QCheckBox* CheckBoxShowName;
    QCheckBox* CheckBoxShowScheibe;
    QGroupBox* RadioGroupSchussbild;
    QRadioButton* RadioSchussbildGesamt;
    QRadioButton* RadioSchussbildSerie;
    // "Ausdrucke"
    QLineEdit* EditDrucker;
    QPushButton* ButtonDrucker;
    QLineEdit* EditAnzKpMeldung;
    QLineEdit* EditAnzKpmGrafik;
    QSlider* TrackBarGrauwert;
    // "Mailversand"
    QGroupBox* GroupBoxMail;
    QLineEdit* EditMailEmpfaenger;
    QRadioButton* RadioMailHtml;
    QRadioButton* RadioMailText;

    QPushButton* ButtonOK;
    QPushButton* ButtonAbbrechen;
    QPushButton* ButtonHilfe;

    // The machine test and search use their own components, never those of result entry.
    TRm3WinCom Rm3WinCom1;
    TRikaCom RikaCom1;
    TSamCom SamCom1;
    void ButtonMaschinentestClick();
    void ButtonMaschineSuchenClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ComboBoxDiszChange(int position);
    void ButtonOKClick();
    void ButtonHilfeClick();
    void ShapeMouseUp(ColorCircle* shape);
    void EditSchproscheibeExit();
    void CheckBoxShowScheibeClick();
    void ButtonDruckerClick();
    int64_t Scheibentyp() const;
    bool PortPruefen(std::string& port);

    QWidget* buildAllgemein();
    QWidget* buildDisziplin();
    QLineEdit* numberEdit(int maxTyped);
    void SetzeTabFolge();

    int m_aktDisz = 0;
    int64_t m_scheibentypGespeichert = 0;  // Scheibentypindex of the row shown
};

extern TPelk32EinstellungenDlg* Pelk32EinstellungenDlg;
