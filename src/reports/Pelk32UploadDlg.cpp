/*
 * Uploads one local report file over FTP as a chain of asynchronous client requests. Button1Click
 * connects; the Connect reply runs StartUpload, which sizes the file and changes the directory;
 * the Cwd reply starts the put; the Put reply asks for the remote size; the Size reply decides the
 * outcome. Every reply passes through FtpClient1RequestDone, which drops replies once m_ausgang
 * has left Offen. ShowModal resets the progress state and the outcome before the modal loop, and
 * every way out ends in done, which turns the outcome into Intdat.UploadStatus and aborts the
 * client.
 */
#include "Pelk32UploadDlg.h"

#include "app/Intdat.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

TPelk32UploadDlg* Pelk32UploadDlg = nullptr;

namespace {
QLabel* makeLabel(QWidget* parent, const char* text, int x, int y, int w, Qt::Alignment align = Qt::AlignLeft)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setGeometry(x, y, w, 15);
    return l;
}

QFrame* makeBevel(QWidget* parent, int x, int y, int w, int h)
{
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setGeometry(x, y, w, h);
    return f;
}

// One message serves both an unwritten file and a failed size lookup, so the user sees the same
// error for both.
std::runtime_error groessenFehler(const AnsiString& name)
{
    return std::runtime_error((AnsiString("Fehler beim Ermitteln der Dateigr\xf6\xdf" "e von ") + name).str());
}

// A path that does not fit shows its start and its end; the whole path is the tooltip.
void setPfadText(QLabel* l, const QString& text)
{
    l->setText(QFontMetrics(l->font()).elidedText(text, Qt::ElideMiddle, l->width()));
    l->setToolTip(text);
}
}

// Only the part after the last '/' is kept, and it is changed byte by byte: "/x/Liga 1.rme" gives
// "Liga_1.rme", and ".rme" gives "_rme" because a dot in the first position is replaced.
AnsiString UploadDateiname(const AnsiString& pfad)
{
    const std::string& s = pfad.str();
    const auto p = s.find_last_of('/');
    std::string name = p == std::string::npos ? s : s.substr(p + 1);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Bytes from 0x80 upwards fail before isalnum is asked, so the result does not depend on
        // the locale, and each byte of a multibyte character becomes its own '_'.
        const bool erlaubt = c < 0x80 && (std::isalnum(c) || c == '_' || c == '-' || (c == '.' && i > 0));
        if (!erlaubt) name[i] = '_';
    }
    return name;
}

TPelk32UploadDlg::TPelk32UploadDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("Pelk32UploadDlg");
    setWindowTitle("Upload Meldedatei ");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(339, 165);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(10, 8, 320, 12);
    ProgressBar1->setToolTip("Fortschrittsanzeige");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Right edge where the form has it; wide enough for "100%" in any font.
    Label2 = makeLabel(this, "", 280, 24, 48, Qt::AlignRight);
    Label3 = makeLabel(this, "Datei", 16, 36, 100);
    Bevel1 = makeBevel(this, 10, 52, 320, 20);
    Label1 = makeLabel(this, "", 16, 54, 305);
    Label4 = makeLabel(this, "Upload nach", 16, 84, 100);
    Bevel2 = makeBevel(this, 10, 100, 320, 20);
    Label5 = makeLabel(this, "", 16, 102, 305);
    Button1 = new QPushButton("Upload &starten", this);
    Button1->setGeometry(12, 136, 120, 25);
    Button1->setToolTip("Upload starten");
    Button1->setDefault(true);
    Button2 = new QPushButton("&Abbrechen", this);
    Button2->setGeometry(208, 136, 120, 25);
    Button2->setToolTip("Upload abbrechen");

    FtpClient1 = new FtpClient(this);
    FtpClient1->Limits.antwortS = 180;

    connect(Button1, &QPushButton::clicked, this, &TPelk32UploadDlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPelk32UploadDlg::Button2Click);
    connect(FtpClient1, &FtpClient::Progress, this, &TPelk32UploadDlg::FtpClient1Progress);
    connect(FtpClient1, &FtpClient::RequestDone, this, &TPelk32UploadDlg::FtpClient1RequestDone);
}

// Aborts any request still running when the dialog is destroyed.
TPelk32UploadDlg::~TPelk32UploadDlg() { FtpClient1->Abort(); }

int TPelk32UploadDlg::ShowModal()
{
    const QString pfad = _rmefilemachdaten.Dateiname.ToQString();
    setWindowTitle(pfad);
    setPfadText(Label1, pfad);
    Label2->setText("");
    setPfadText(Label5, AnsiString::Format("%s/%s/", Intdat.FtpHost.c_str(), Intdat.FtpVerzeichnis.c_str()).ToQString());
    Button1->setEnabled(true);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Every upload starts its progress afresh.
    m_letzterCount = -1;
    m_gesendet = -1;
    m_maximum = -1;
    m_ausgang = Ausgang::Offen;
    setResult(0);
    // Set before the loop; done overwrites it on every exit that passes through it.
    Intdat.UploadStatus = 1;
    CenterOver(this, QApplication::activeWindow());
    Button1->setFocus();
    ExecModal(*this);
    // If the loop returned without done having run, the dialog is closed here, which records an
    // abort (3).
    if (m_ausgang == Ausgang::Offen) done(QDialog::Rejected);
    return 2;
}

void TPelk32UploadDlg::Button1Click()
{
    // Ignores a second activation, for example through the default button, once the upload has
    // started or ended.
    if (m_ausgang != Ausgang::Offen || !Button1->isEnabled()) return;
    Button1->setEnabled(false);
    FtpClient1->HostName = Intdat.FtpHost;
    FtpClient1->UserName = Intdat.FtpBenutzer;
    FtpClient1->PassWord = Intdat.FtpPasswort;
    FtpClient1->ConnectAsync();
}

// A failed absolute() and a size equal to the largest uintmax_t value are both treated as failures
// and reported through groessenFehler.
int64_t TPelk32UploadDlg::GetDateigroesse(const AnsiString& name)
{
    std::error_code ec;
    const auto voll = std::filesystem::absolute(std::filesystem::path(name.str()), ec);
    const auto groesse = ec ? static_cast<std::uintmax_t>(-1) : std::filesystem::file_size(voll, ec);
    if (ec || groesse == static_cast<std::uintmax_t>(-1))
        throw groessenFehler(name);
    return static_cast<int64_t>(groesse);
}

// Returns false only after showing the error; the Connect branch then ends the dialog with Fehler.
bool TPelk32UploadDlg::StartUpload()
{
    const AnsiString lokal = _rmefilemachdaten.Dateiname;
    int64_t maximum = 0;
    try {
        // A file the caller could not write counts as unreadable, so an older file of the same
        // name is not sent.
        if (!DateiGeschrieben) throw groessenFehler(lokal);
        maximum = GetDateigroesse(lokal);
    } catch (const std::runtime_error& e) {
        m_ausgang = Ausgang::Fehler;
        ShowExceptionBox(e.what());
        return false;
    }
    m_maximum = maximum;
    // QProgressBar takes int, so the range stops at INT32_MAX; a 3000-byte file gives the range
    // 0..3000.
    ProgressBar1->setRange(0, static_cast<int>(std::min<int64_t>(maximum, INT32_MAX)));
    FtpClient1->HostDirName = Intdat.FtpVerzeichnis;
    FtpClient1->LocalFileName = lokal;
    FtpClient1->HostFileName = UploadDateiname(lokal);
    FtpClient1->CwdAsync();
    return true;
}

// A repeated count is skipped, and the percentage is taken from the bar's maximum: with a maximum
// of 2000 and a count of 500 the label shows "25%".
void TPelk32UploadDlg::FtpClient1Progress(int64_t count)
{
    if (count == m_letzterCount) return;
    if (count <= ProgressBar1->maximum()) ProgressBar1->setValue(static_cast<int>(count));
    m_letzterCount = count;
    const int64_t maximum = ProgressBar1->maximum();
    if (maximum > 0) Label2->setText(AnsiString::Format("%lld%%", static_cast<long long>(count * 100 / maximum)).ToQString());
}

void TPelk32UploadDlg::FtpClient1RequestDone(const FtpErgebnis& e)
{
    // Replies that arrive after the outcome is fixed, for example after a cancel, change nothing.
    if (m_ausgang != Ausgang::Offen) return;
    switch (e.art) {
    case FtpAuftrag::Connect:
        if (e.fehler) fehler("Konnte keine Verbindung herstellen!");
        // The client always transfers in binary (image) type.
        else if (!StartUpload()) beenden(Ausgang::Fehler);
        break;
    case FtpAuftrag::Cwd:
        if (e.fehler) fehler("Fehler beim Wechseln des FTP-Verzeichnisses");
        else FtpClient1->PutAsync();
        break;
    case FtpAuftrag::Put:
        if (e.fehler) {
            beenden(Ausgang::Fehler);
        } else {
            // Stored only when the server holds every byte: ask it for the file's size.
            m_gesendet = e.gesendet;
            FtpClient1->SizeAsync();
        }
        break;
    case FtpAuftrag::Size: {
        // Where the server has no SIZE, its 226 after every byte sent is all there is to go by.
        const bool gespeichert = !e.fehler && m_gesendet == m_maximum && (e.ohneSize || e.groesse == m_maximum);
        beenden(gespeichert ? Ausgang::Gespeichert : Ausgang::Fehler);
        break;
    }
    }
}

// m_ausgang is set before the message box, so replies handled while the box is open are dropped.
// beenden then keeps Fehler because the outcome is no longer Offen.
void TPelk32UploadDlg::fehler(const AnsiString& text)
{
    FtpClient1->Abort();
    m_ausgang = Ausgang::Fehler;
    ShowMessageBox(text, "Fehler", MB_OK | MB_ICONERROR);
    beenden(Ausgang::Fehler);
}

void TPelk32UploadDlg::Button2Click() { beenden(Ausgang::Abgebrochen); }

void TPelk32UploadDlg::reject()
{
    // Escape ends the upload like "Abbrechen".
    beenden(Ausgang::Abgebrochen);
}

void TPelk32UploadDlg::beenden(Ausgang ausgang)
{
    // The first outcome wins; later calls only close the dialog.
    if (m_ausgang == Ausgang::Offen) m_ausgang = ausgang;
    done(QDialog::Rejected);
}

void TPelk32UploadDlg::done(int r)
{
    // However the dialog ends, only a finished and confirmed upload counts as stored.
    if (m_ausgang == Ausgang::Offen) m_ausgang = Ausgang::Abgebrochen;
    Intdat.UploadStatus = m_ausgang == Ausgang::Gespeichert ? 1 : m_ausgang == Ausgang::Fehler ? 0 : 3;
    // Runs on every exit, including Escape, so no request outlives the dialog.
    FtpClient1->Abort();
    QDialog::done(r);
}
