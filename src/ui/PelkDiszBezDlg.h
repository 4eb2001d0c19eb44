#pragma once
// District name, season and the club's disciplines.
#include <QDialog>
#include <QString>
#include <cstdint>

class QLineEdit;
class QPushButton;
class QTableWidget;

class TPelkDiszBezDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkDiszBezDlg(QWidget* parent = nullptr);

    void LoadDisziplinListe();
    void SaveDisziplinen();

    void ListViewDisziplinenSelect();
    void ButtonNeuClick();
    void ButtonEntfernenClick();

    // One row per discipline; each row keeps its discipline's Nr (Qt::UserRole, -1 = not stored yet).
    QTableWidget* ListViewDisziplinen;
    QLineEdit* EditGauname;
    QLineEdit* EditSaison;
    QLineEdit* EditVereinsname;
    QPushButton* ButtonNeu;
    QPushButton* ButtonEntfernen;
    QPushButton* ButtonBeenden;
    QPushButton* ButtonHilfe;

    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString m_saisonNeu;  // season text of disciplines added here
    int64_t nrAt(int row) const;
    void appendRow(const QString& name, int64_t nr);
    void selectRow(int row);
    void commitOpenEditor();
};

extern TPelkDiszBezDlg* PelkDiszBezDlg;
