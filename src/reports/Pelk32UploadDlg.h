#pragma once
// Upload of one report file from the "Archiv" folder to the competition leader's FTP server.
// The outcome stays in Intdat.UploadStatus: 1 stored on the server, 0 failed, 3 aborted.
#include "RmeDatei.h"
#include "platform/AnsiString.h"
#include "platform/FtpClient.h"

#include <QDialog>
#include <cstdint>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class TPelk32UploadDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelk32UploadDlg(QWidget* parent = nullptr);
    ~TPelk32UploadDlg() override;

    // Only Dateiname is used: the full path of the report file.
    ::_rmefilemachdaten _rmefilemachdaten;
    // False when the caller could not write the report file: an older file of that name is not sent.
    bool DateiGeschrieben = true;

    // Shows the dialog modally; always the cancel result (2), the outcome is in Intdat.UploadStatus.
    int ShowModal();
    bool StartUpload();
    // Size in bytes; throws std::runtime_error "Fehler beim Ermitteln der Dateigröße von " + name.
    static int64_t GetDateigroesse(const AnsiString& name);

    void Button1Click();
    void Button2Click();
    void FtpClient1Progress(int64_t count);
    void FtpClient1RequestDone(const FtpErgebnis& ergebnis);

    QProgressBar* ProgressBar1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QFrame* Bevel1;
    QFrame* Bevel2;
    QPushButton* Button1;
    QPushButton* Button2;
    FtpClient* FtpClient1;

public slots:
    void reject() override;
    void done(int r) override;

private:
    enum class Ausgang { Offen, Gespeichert, Fehler, Abgebrochen };
    void beenden(Ausgang ausgang);
    void fehler(const AnsiString& text);

    Ausgang m_ausgang = Ausgang::Offen;
    int64_t m_letzterCount = -1;
    int64_t m_gesendet = -1;  // bytes the client read from the file and sent
    int64_t m_maximum = -1;   // the local file's size
};

// The name the report file gets on the server: the file-name part of the path, with every
// character other than an ASCII letter, digit, '_', '-' or an inner '.' turned into '_'.
AnsiString UploadDateiname(const AnsiString& pfad);

extern TPelk32UploadDlg* Pelk32UploadDlg;
