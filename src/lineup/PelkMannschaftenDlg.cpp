#include "PelkMannschaftenDlg.h"

TPelkMannschaftenDlg* PelkMannschaftenDlg = nullptr;

TPelkMannschaftenDlg::TPelkMannschaftenDlg(QWidget* parent) : QDialog(parent) {}
