#pragma once
// Ring-value dialog: the user confirms or corrects a ring value the machine flagged as doubtful.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;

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
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool EditRingwertKeyPress(QKeyEvent* e);  // true: the key is dropped
    bool m_zehntel = false;
};

extern TPelkRingEditDlg* PelkRingEditDlg;

// The ring-field key rule shared by the results-entry window and this dialog:
// the text a typed key contributes ("" drops the key); a comma becomes a point.
QString RingwertTaste(const QString& eingabe, bool zehntel);
// Keys that type no character (cursor, Tab, Esc, Delete, function keys) are not filtered.
bool TasteOhneZeichen(const QKeyEvent* e);
