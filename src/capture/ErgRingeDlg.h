#pragma once
#include <QDialog>

class TErgRingeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TErgRingeDlg(QWidget* parent = nullptr);
};

extern TErgRingeDlg* ErgRingeDlg;
