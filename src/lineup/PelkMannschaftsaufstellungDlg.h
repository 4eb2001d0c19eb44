#pragma once
#include <QDialog>

class TPelkMannschaftsaufstellungDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkMannschaftsaufstellungDlg(QWidget* parent = nullptr);
    // Shows the dialog modally for the line-up at this list position; -2 opens a new line-up.
    int Execute(int mannschaftIndex);
};

extern TPelkMannschaftsaufstellungDlg* PelkMannschaftsaufstellungDlg;
