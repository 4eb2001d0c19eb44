#pragma once
// About box: program, version, purpose and the club it is set up for.
#include <QDialog>

class QLabel;
class QPixmap;
class QPushButton;

class TPelkInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkInfoDlg(QWidget* parent = nullptr);
    QLabel* Image1;
    QLabel* Label1;
    QPushButton* OKBtn;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TPelkInfoDlg* PelkInfoDlg;

// The program's logo, decoded from the JPEG picture in the resources (null when it cannot be read).
QPixmap PelkoraLogo();
