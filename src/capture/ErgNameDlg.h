#pragma once
// Shooter-name window: name and team of the shooter on the lane, in letters as tall as the window.
#include <QDialog>

class QLabel;

class TErgNameDlg : public QDialog {
    Q_OBJECT
public:
    explicit TErgNameDlg(QWidget* parent = nullptr);
    ~TErgNameDlg() override;
    QLabel* Label1;

protected:
    void resizeEvent(QResizeEvent* e) override;  // FormResize
    void hideEvent(QHideEvent* e) override;      // FormHide
};

extern TErgNameDlg* ErgNameDlg;
