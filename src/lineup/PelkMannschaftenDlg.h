#pragma once
#include <QDialog>

class TPelkMannschaftenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkMannschaftenDlg(QWidget* parent = nullptr);
};

extern TPelkMannschaftenDlg* PelkMannschaftenDlg;
