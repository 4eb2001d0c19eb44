#pragma once
// The team leaders of every team that plays in a class with a team of the chosen club, for one
// discipline: shown, copied to the clipboard, saved as text and printed.
#include "platform/AnsiString.h"

#include <QDialog>
#include <cstdint>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QTableWidget;
struct MschLeiterKlasse;

class TPelk32MannschaftsleiterDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelk32MannschaftsleiterDlg(QWidget* parent = nullptr);

    void FormShow();
    void ComboBoxDiszChange();
    void ComboBoxVereineMschfuehrerChange();
    void EndeClick();
    void Drucken1Click();
    void WindowsZwischenablage1Click();
    void Speichernunter1Click();
    void Hilfe1Click();

    void LoadWklZeile(int32_t disz);
    void LoadVereinsListe(int32_t disz);
    void LoadMschLeiterListe(int32_t disz, int eintrag);

    // The discipline of the chosen entry, -1 without one; the club that leads the chosen
    // club entry's text, 0 without one.
    int32_t GewaehlteDisziplin() const;
    int32_t GewaehlterVerein() const;

    QComboBox* ComboBoxDisz = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ComboBoxVereineMschfuehrer = nullptr;
    QTableWidget* ListViewMschFuehrer = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QAction* Ende1 = nullptr;
    QMenu* Export1 = nullptr;
    QAction* WindowsZwischenablage1 = nullptr;
    QAction* Speichernunter1 = nullptr;
    QAction* Drucken1 = nullptr;
    QAction* Hilfe1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::vector<int32_t> m_diszNr;  // the discipline of each entry of ComboBoxDisz
};

extern TPelk32MannschaftsleiterDlg* Pelk32MannschaftsleiterDlg;
