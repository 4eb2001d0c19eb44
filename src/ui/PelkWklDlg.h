#pragma once
// Competition leaders of the club: names and addresses, and the disciplines each one is in charge of.
#include <QDialog>
#include <cstdint>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

class TPelkWklDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkWklDlg(QWidget* parent = nullptr);

    void LoadWklListe();
    void ShowWklDaten(int position);
    void ShowWklDisziplinen(int position);
    void SaveWklDaten();

    void ListBoxWklAdressenClick();
    void ListBoxDiszClick();
    void ButtonNeuClick();
    void ButtonEntfernenClick();

    QListWidget* ListBoxWklAdressen;
    QListWidget* ListBoxDisz;
    QLineEdit* EditName;
    QLineEdit* EditStrasse;
    QLineEdit* EditPlz;
    QLineEdit* EditOrt;
    QLineEdit* EditTel;
    QLineEdit* EditFax;
    QLineEdit* EditMail;
    QPushButton* ButtonNeu;
    QPushButton* ButtonEntfernen;
    QPushButton* ButtonBeenden;
    QPushButton* ButtonHilfe;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int r) override;

private:
    // A list entry stands for one row: rows are read and written by their rowid, so that a
    // leader whose Nr differs from his list position, or shares it with another row, is still
    // the one shown and saved. Nr is what the disciplines' WklNr refers to.
    struct Eintrag {
        int64_t rowid;
        int64_t nr;
    };
    std::vector<Eintrag> m_eintraege;
    bool m_geaendert = false;  // an edit was changed and not saved yet

    int selectedPosition() const;
    void selectPosition(int position);
    std::vector<QLineEdit*> edits() const;
    void setEdits(const std::vector<QString>& texte);
};

extern TPelkWklDlg* PelkWklDlg;
