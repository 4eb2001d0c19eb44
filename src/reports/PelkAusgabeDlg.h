#pragma once
#include <QDialog>

class TPelkAusgabeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkAusgabeDlg(QWidget* parent = nullptr);
};

extern TPelkAusgabeDlg* PelkAusgabeDlg;
