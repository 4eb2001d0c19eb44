// The output dialog's upload command: the report file into "Archiv", then the upload dialog.
#include "PelkAusgabeDlg.h"
#include "Pelk32UploadDlg.h"
#include "RmeDatei.h"
#include "app/Intdat.h"
#include "platform/MessageBox.h"

#include <filesystem>

void TPelkAusgabeDlg::Uploaden1Click()
{
    if (!Pelk32UploadDlg) return;
    ::_rmefilemachdaten daten = GetRmefilemachdaten(AktTindex());
    const std::filesystem::path archiv = std::filesystem::path(Intdat.Arbeitsverzeichnis.str()) / Archivname.str();
    std::error_code ec;
    std::filesystem::create_directory(archiv, ec);  // gone since the dialog was made: the file still gets its place
    daten.Dateiname = AnsiString((archiv / daten.Dateiname.str()).string());
    Pelk32UploadDlg->_rmefilemachdaten = daten;
    const AnsiString& pfad = daten.Dateiname;
    Pelk32UploadDlg->DateiGeschrieben = WriteRmeDatei(*this, daten) != 0;
    if (!Pelk32UploadDlg->DateiGeschrieben)
        ShowMessageBox(AnsiString::Format("Fehler beim Erstellen der Datei\n%s", pfad.c_str()), "Fehler",
                       MB_OK | MB_ICONERROR);

    const int ergebnis = Pelk32UploadDlg->ShowModal();
    if (Intdat.UploadStatus == 1 && ergebnis == 2)
        ShowMessageBox(AnsiString::Format("Upload\n%s\nerfolgreich!", pfad.c_str()), "Info", MB_OK | MB_ICONINFORMATION);
    else if (Intdat.UploadStatus == 0)
        ShowMessageBox(AnsiString::Format("Fehler beim Upload von \n%s", pfad.c_str()), "Fehler", MB_OK | MB_ICONERROR);
    else if (Intdat.UploadStatus == 3)
        ShowMessageBox(AnsiString::Format("Upload von \n%s\nabgebrochen!", pfad.c_str()), "Meldung", MB_OK | MB_ICONERROR);
}
