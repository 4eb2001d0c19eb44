// The output dialog's upload command: the report file into "Archiv", then the upload dialog.
#include "PelkAusgabeDlg.h"
#include "Pelk32UploadDlg.h"
#include "RmeDatei.h"
#include "app/Intdat.h"
#include "platform/MessageBox.h"

void TPelkAusgabeDlg::Uploaden1Click()
{
    if (!Pelk32UploadDlg) return;
    ::_rmefilemachdaten daten = GetRmefilemachdaten(AktTindex());
    // The report file goes into the archive first; DateiGeschrieben tells the upload dialog
    // whether that worked, and daten now carries the full archive path that the dialog and the
    // messages below use.
    Pelk32UploadDlg->DateiGeschrieben = WriteRmeDateiInsArchiv(Match(), daten) != 0;
    Pelk32UploadDlg->_rmefilemachdaten = daten;
    const AnsiString pfad = AnsiString::FromQString(RmePfad(daten.Dateiname));

    const int ergebnis = Pelk32UploadDlg->ShowModal();
    // A success box needs status 1 and dialog result 2 together; status 0 reports an error, 3 a
    // cancel, and any other combination shows no box.
    if (Intdat.UploadStatus == 1 && ergebnis == 2)
        ShowMessageBox(AnsiString::Format("Upload\n%s\nerfolgreich!", pfad.c_str()), "Info", MB_OK | MB_ICONINFORMATION);
    else if (Intdat.UploadStatus == 0)
        ShowMessageBox(AnsiString::Format("Fehler beim Upload von \n%s", pfad.c_str()), "Fehler", MB_OK | MB_ICONERROR);
    else if (Intdat.UploadStatus == 3)
        ShowMessageBox(AnsiString::Format("Upload von \n%s\nabgebrochen!", pfad.c_str()), "Meldung", MB_OK | MB_ICONERROR);
}
