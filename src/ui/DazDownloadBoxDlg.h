#pragma once
// Download of the leader's participant file over HTTP into "tempdat.rid" and its import.
#include "platform/AnsiString.h"
#include "platform/HttpClient.h"

#include <QDialog>
#include <memory>

class QFile;
class QLabel;
class QProgressBar;
class QPushButton;

class TDazDownloadBoxDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDazDownloadBoxDlg(QWidget* parent = nullptr);
    ~TDazDownloadBoxDlg() override;
    // Shows the dialog modally and returns its result:
    // 0 fetched and imported, -1 fetched but the import refused it, 2 aborted or failed.
    int ShowDownload();
    int Ergebnis() const { return m_ergebnis; }
    // What the import of the fetched file said beyond its result (a step left to the next start, or
    // an earlier import that kept it from starting); empty otherwise.
    const AnsiString& ImportHinweis() const { return m_importHinweis; }
    // HEAD requests sent since the dialog was opened.
    int Proben() const { return m_proben; }

    QLabel* LabelURL;
    QProgressBar* ProgressBar1;
    QLabel* LabelProzent;
    QPushButton* ButtonAbbrechen;
    HttpClient* HttpCli1;

public slots:
    void ButtonAbbrechenClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    void HttpCli1DocBegin();
    void HttpCli1DocData(const QByteArray& stueck);
    void HttpCli1RequestDone(const HttpAntwort& antwort);
    void probeSenden();
    void stromFreigeben();
    void fehlgeschlagen();
    void beenden(int ergebnis);

    std::unique_ptr<QFile> m_stream;
    int m_ergebnis = 2;
    AnsiString m_importHinweis;
    int m_proben = 0;
    bool m_empfang = false;
    bool m_offen = false;
};

extern TDazDownloadBoxDlg* DazDownloadBoxDlg;
