#include "Pelk32MannschaftsleiterDlg.h"

TPelk32MannschaftsleiterDlg* Pelk32MannschaftsleiterDlg = nullptr;

TPelk32MannschaftsleiterDlg::TPelk32MannschaftsleiterDlg(QWidget* parent) : QDialog(parent) {}
