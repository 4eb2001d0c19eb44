#pragma once
// Privacy notice: created with the other windows; nothing shows it.
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;

class TPelk32DatenschutzDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelk32DatenschutzDlg(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1;
    QCheckBox* CheckBoxNichtMehr;
};

extern TPelk32DatenschutzDlg* Pelk32DatenschutzDlg;
