#include "Pelk32EinstellungenDlg.h"

TPelk32EinstellungenDlg* Pelk32EinstellungenDlg = nullptr;

TPelk32EinstellungenDlg::TPelk32EinstellungenDlg(QWidget* parent) : QDialog(parent) {}
