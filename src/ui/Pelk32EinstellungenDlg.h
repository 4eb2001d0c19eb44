#pragma once
#include <QDialog>

class TPelk32EinstellungenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelk32EinstellungenDlg(QWidget* parent = nullptr);
};

extern TPelk32EinstellungenDlg* Pelk32EinstellungenDlg;
