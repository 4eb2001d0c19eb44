#include "ErgRingeDlg.h"

TErgRingeDlg* ErgRingeDlg = nullptr;

TErgRingeDlg::TErgRingeDlg(QWidget* parent) : QDialog(parent) {}
