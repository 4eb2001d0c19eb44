#pragma once
// The shooter picker: a tool window at the right edge of the screen that lists the shooters of
// one club from the leader data and hands the chosen one to the line-up dialog.
#include "AufstellungStore.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QTreeWidget;

class TPelkSchuetzenAnzeigenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkSchuetzenAnzeigenDlg(QWidget* parent = nullptr);
    ~TPelkSchuetzenAnzeigenDlg() override;

    void LoadSchuetzenListe(int club);
    // Hands the selected shooter to the line-up dialog. From the keyboard (weiter), the keyboard
    // goes back there, to the next row.
    void ApplySchuetze(bool weiter = false);
    // Shows the window beside the line-up dialog, usable while that dialog is modal.
    void Anzeigen();
    // Shows the window and takes the keyboard into the list, at the selected shooter.
    void TastaturHolen();
    // Column heading clicked: a new column sorts ascending, the same column again reverses.
    void ListView1ColumnClick(int spalte);
    // The shooters in their shown order.
    const std::vector<SchuetzeEintrag>& Liste() const { return m_liste; }

    QTreeWidget* ListView1 = nullptr;
    QPushButton* ButtonUebernehmen = nullptr;
    int SortSpalte = 0;
    int SortRichtung = 1;

protected:
    void setVisible(bool visible) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FuelleListe(int64_t auswahlPassnr, bool auswahl);
    bool FormKeyPress(int key);

    std::vector<SchuetzeEintrag> m_liste;
};

extern TPelkSchuetzenAnzeigenDlg* PelkSchuetzenAnzeigenDlg;
