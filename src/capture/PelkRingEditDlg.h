#pragma once
// Ring-value dialog: the user confirms or corrects a ring value the machine flagged as doubtful.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TPelkRingEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkRingEditDlg(QWidget* parent = nullptr);
    ~TPelkRingEditDlg() override;
    QLabel* Label1;
    QLineEdit* EditRingwert;
    QPushButton* ButtonOK;
    // A lane with tenths also takes a decimal point (a comma becomes one).
    void SetZehntel(bool zehntel) { m_zehntel = zehntel; }
    // OK: a value no target can give is refused ("Ungültiger Ringwert") and the dialog stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;  // FormShow

private:
    QString EditRingwertKeyPress(QChar c) const;  // the key filter of EditRingwert
    bool m_zehntel = false;
};

extern TPelkRingEditDlg* PelkRingEditDlg;

// The ring-field key rule shared by the results-entry window and this dialog: what a typed
// character stands for ("" drops it). Digits; with tenths a point, which a comma becomes.
QString RingwertTaste(QChar c, bool zehntel);
