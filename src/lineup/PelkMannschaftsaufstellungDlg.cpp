#include "PelkMannschaftsaufstellungDlg.h"

TPelkMannschaftsaufstellungDlg* PelkMannschaftsaufstellungDlg = nullptr;

TPelkMannschaftsaufstellungDlg::TPelkMannschaftsaufstellungDlg(QWidget* parent) : QDialog(parent) {}

int TPelkMannschaftsaufstellungDlg::Execute(int) { return exec(); }
