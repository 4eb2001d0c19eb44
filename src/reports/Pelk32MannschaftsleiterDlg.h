#pragma once
#include <QDialog>

class TPelk32MannschaftsleiterDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelk32MannschaftsleiterDlg(QWidget* parent = nullptr);
};

extern TPelk32MannschaftsleiterDlg* Pelk32MannschaftsleiterDlg;
