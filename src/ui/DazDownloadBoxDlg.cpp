/*
 * Fetches the leader's participant file over HTTP into tempdat.rid in the working folder and
 * imports it. ShowDownload runs the modal loop; showEvent arms m_offen and defers FormShow through
 * a zero timer, which creates the file and sends a HEAD probe. For a probe, HttpCli1RequestDone
 * either fails, starts the GET once the served document name matches the URL's file name, or
 * probes again. HttpCli1DocData writes each chunk and moves the progress, and the GET's end checks
 * completeness, closes, imports and deletes the file. Every ending passes through beenden, which
 * records the result and clears m_offen.
 */
#include "DazDownloadBoxDlg.h"

#include "Form1.h"
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Import.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "platform/WindowPlacement.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <unistd.h>

TDazDownloadBoxDlg* DazDownloadBoxDlg = nullptr;

namespace {
// At most ten HEAD probes per opening: probeSenden raises m_proben to 1 on the first, and another
// is sent only while it is below this.
constexpr int kMaxProben = 10;

AnsiString tempDatei() { return ArbeitsPfad("tempdat.rid"); }
// The same path for QFile: its bytes are those of the file system, not CP1252 text.
QString tempDateiQ() { return QFile::decodeName(QByteArray::fromStdString(tempDatei().str())); }
}

TDazDownloadBoxDlg::TDazDownloadBoxDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("DazDownloadBoxDlg");
    setWindowTitle(QStringLiteral("Download der Daten des Wettkampfleiters"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    LabelURL = new QLabel(this);
    LabelURL->setTextFormat(Qt::PlainText);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    LabelProzent = new QLabel(QStringLiteral("0%"), this);
    LabelProzent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelProzent->setMinimumWidth(60);
    ButtonAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    // Parented to the dialog; its three signals connected below drive all the work after FormShow.
    HttpCli1 = new HttpClient(this);

    auto* zeile = new QHBoxLayout;
    zeile->addWidget(ProgressBar1, 1);
    zeile->addWidget(LabelProzent);
    auto* knopf = new QHBoxLayout;
    knopf->addStretch();
    knopf->addWidget(ButtonAbbrechen);
    auto* l = new QVBoxLayout(this);
    l->addWidget(LabelURL);
    l->addLayout(zeile);
    l->addLayout(knopf);
    resize(460, 130);

    connect(ButtonAbbrechen, &QPushButton::clicked, this, &TDazDownloadBoxDlg::ButtonAbbrechenClick);
    connect(HttpCli1, &HttpClient::DocBegin, this, &TDazDownloadBoxDlg::HttpCli1DocBegin);
    connect(HttpCli1, &HttpClient::DocData, this, &TDazDownloadBoxDlg::HttpCli1DocData);
    connect(HttpCli1, &HttpClient::RequestDone, this, &TDazDownloadBoxDlg::HttpCli1RequestDone);
}

TDazDownloadBoxDlg::~TDazDownloadBoxDlg()
{
    // Aborting first stops further chunks before the stream they are written to is closed.
    HttpCli1->Abort();
    stromFreigeben();
}

int TDazDownloadBoxDlg::ShowDownload()
{
    exec();
    // The dialog's own code is only Accepted or Rejected, which cannot tell -1 from 2, so
    // m_ergebnis is returned instead.
    return m_ergebnis;
}

void TDazDownloadBoxDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CenterOver(this, Form1);
    // The work starts once the window is up, so that it paints and "Abbrechen" reacts meanwhile.
    m_ergebnis = 2;
    // Marks a transfer in progress: the deferred start runs only while it holds, and reject turns
    // the close box into a cancel.
    m_offen = true;
    QTimer::singleShot(0, this, [this] {
        if (m_offen) FormShow();
    });
}

void TDazDownloadBoxDlg::FormShow()
{
    // Every per-run value is reset, so a second opening starts with no probes, no receipt and no
    // old import note.
    m_ergebnis = 2;
    m_importHinweis = AnsiString();
    m_proben = 0;
    m_empfang = false;
    LabelURL->setText(AnsiString(Konfigdaten.URLGaudaten).ToQString());
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    LabelProzent->setText(QStringLiteral("0%"));
    stromFreigeben();
    // It will hold the upload access text: new, for its owner only, never through a link.
    const int fd = CreateExclusiveFile(tempDatei().str(), 0600);
    m_stream = std::make_unique<QFile>();
    // A descriptor obtained but not taken over by the QFile is closed here before the failure
    // path.
    if (fd < 0 || !m_stream->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        m_stream.reset();
        fehlgeschlagen();
        return;
    }
    HttpCli1->URL = Konfigdaten.URLGaudaten;
    probeSenden();
}

void TDazDownloadBoxDlg::probeSenden()
{
    ++m_proben;
    HttpCli1->Head();
}

void TDazDownloadBoxDlg::HttpCli1DocBegin()
{
    const int64_t len = HttpCli1->ContentLength();
    // No announced length gives the range 0..1, which HttpCli1DocData keeps full; a length of
    // 5,000,000,000 is clamped to INT32_MAX.
    ProgressBar1->setRange(0, len >= 1 ? static_cast<int>(std::min<int64_t>(len, INT32_MAX)) : 1);
}

void TDazDownloadBoxDlg::HttpCli1DocData(const QByteArray& stueck)
{
    // A chunk not written whole aborts the transfer rather than leave a file with a gap.
    if (!m_stream || m_stream->write(stueck) != stueck.size()) {
        HttpCli1->Abort();
        fehlgeschlagen();
        return;
    }
    const int64_t len = HttpCli1->ContentLength();
    const int64_t rcvd = HttpCli1->RcvdCount();
    // With 1000 bytes announced, 0 received reads 1%, 995 reads 100%, and 1000 gives 101, held at
    // 100%.
    if (len >= 1) {
        // One more than the share received, so the start reads 1%; never past 100%.
        LabelProzent->setText(
            AnsiString::Format("%d%%", static_cast<int>(std::min<int64_t>(100, rcvd * 100 / len + 1))).ToQString());
        ProgressBar1->setValue(static_cast<int>(std::min<int64_t>(rcvd, ProgressBar1->maximum())));
    } else {
        // No length announced: the amount received so far.
        LabelProzent->setText(AnsiString::Format("%lld KB", static_cast<long long>(rcvd / 1024)).ToQString());
        ProgressBar1->setValue(ProgressBar1->maximum());
    }
}

void TDazDownloadBoxDlg::HttpCli1RequestDone(const HttpAntwort& a)
{
    // Before m_empfang is set every finished request is a probe; afterwards it is the GET.
    if (!m_empfang) {
        // A probe: an error status or no answer counts as a failed request.
        if (!a.ok || a.status >= 400) {
            fehlgeschlagen();
        } else if (HttpCli1->DocName() == GetUrlDateiname(HttpCli1->URL)) {
            m_empfang = true;
            HttpCli1->GetASync();
        } else if (m_proben < kMaxProben) {
            probeSenden();
        }
        // Otherwise the dialog waits at "0%" until the user ends it.
        return;
    }
    // Only a whole document counts: status 200 and, where announced, exactly its length.
    const bool ganz = a.ok && a.status == 200 && (a.contentLength < 1 || a.empfangen == a.contentLength);
    if (!ganz || !m_stream || !m_stream->flush()) {
        fehlgeschlagen();
        return;
    }
    // Set before closing, so a failure on close below still ends through fehlgeschlagen with 2.
    m_ergebnis = 0;
    ProgressBar1->setValue(ProgressBar1->minimum());
    m_stream->close();
    // A write error that shows only when the buffer is emptied on close is caught here.
    const bool geschlossen = m_stream->error() == QFileDevice::NoError;
    m_stream.reset();
    LabelProzent->setText(QStringLiteral("0%"));
    if (!geschlossen) {
        fehlgeschlagen();
        return;
    }
    // The import fills m_importHinweis; only ImportNichtEingelesen turns the result into -1, and
    // the file is removed in either case.
    if (ImportWklDaten(tempDatei(), m_importHinweis) == ImportNichtEingelesen) m_ergebnis = -1;
    QFile::remove(tempDateiQ());
    beenden(m_ergebnis);
}

void TDazDownloadBoxDlg::stromFreigeben()
{
    if (!m_stream) return;
    m_stream->close();
    m_stream.reset();
}

void TDazDownloadBoxDlg::fehlgeschlagen()
{
    // Aborted first so no later signal writes into or reopens the failed run; the partial file is
    // deleted before the box is shown.
    HttpCli1->Abort();
    stromFreigeben();
    QFile::remove(tempDateiQ());
    m_ergebnis = 2;
    ShowMessageBox("Download fehlgeschlagen !\n\nBesteht Verbindung zum Internet ?\nStimmt die URL-Adresse ?", "Fehler",
                   MB_OK | MB_ICONERROR);
    beenden(2);
}

void TDazDownloadBoxDlg::ButtonAbbrechenClick()
{
    // The same clean-up as a failure, but without a message box.
    HttpCli1->Abort();
    ProgressBar1->setValue(ProgressBar1->minimum());
    stromFreigeben();
    QFile::remove(tempDateiQ());
    beenden(2);
}

void TDazDownloadBoxDlg::reject()
{
    // Close box and Escape end the transfer like "Abbrechen".
    if (m_offen) ButtonAbbrechenClick();
    else QDialog::reject();
}

void TDazDownloadBoxDlg::beenden(int ergebnis)
{
    m_ergebnis = ergebnis;
    m_offen = false;
    // Only 0 accepts; -1 and 2 both reject, and clearing m_offen sends a later reject straight to
    // QDialog.
    done(ergebnis == 0 ? QDialog::Accepted : QDialog::Rejected);
}
