#pragma once
// Download of the leader's participant file over HTTP.
#include <QDialog>

class TDazDownloadBoxDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDazDownloadBoxDlg(QWidget* parent = nullptr);
    // Shows the dialog modally and returns its result:
    // 0 fetched and imported, -1 fetched but the import refused it, 2 aborted or failed.
    int ShowDownload();
};

extern TDazDownloadBoxDlg* DazDownloadBoxDlg;
