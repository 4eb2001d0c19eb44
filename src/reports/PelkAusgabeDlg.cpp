#include "PelkAusgabeDlg.h"

TPelkAusgabeDlg* PelkAusgabeDlg = nullptr;

TPelkAusgabeDlg::TPelkAusgabeDlg(QWidget* parent) : QDialog(parent) {}
