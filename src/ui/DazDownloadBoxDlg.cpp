#include "DazDownloadBoxDlg.h"

TDazDownloadBoxDlg* DazDownloadBoxDlg = nullptr;

TDazDownloadBoxDlg::TDazDownloadBoxDlg(QWidget* parent) : QDialog(parent) {}

int TDazDownloadBoxDlg::ShowDownload() { return 2; }
