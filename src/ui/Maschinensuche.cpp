// The settings dialog's machine test and machine search: each probes with the dialog's own
// components, synchronously, under the busy cursor.
#include "Pelk32EinstellungenDlg.h"
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "platform/BusyCursor.h"
#include "platform/MessageBox.h"

#include <QComboBox>

namespace {
// Model name for the Disag messages; an empty answer is shown as RM IV.
AnsiString DisagModell(const AnsiString& typ)
{
    return typ.IsEmpty() ? AnsiString("RM IV") : typ;
}

// The version in hundredths as "V1.05"; 100 when the answer is no number.
AnsiString RikaVersion(const AnsiString& antwort)
{
    int64_t n = 0;
    if (!parseInt64(antwort.Trim().str(), n)) n = 100;
    // Hundredths to a version: the answer 105 gives V1.05, and an answer that is no number gives
    // V1.00.
    return AnsiString::Format("V%1.2f", static_cast<double>(n) * 0.01);
}
}

// Tests only the type and port chosen in the two combos: index 1 is Rika, 2 is SAM, and any other
// index, -1 included, is Disag.
void TPelk32EinstellungenDlg::ButtonMaschinentestClick()
{
    // The port is used as typed or chosen; it is not checked against /dev here as PortPruefen does
    // on OK.
    const AnsiString port = AnsiString::FromQString(ComboBoxComNr->currentText());
    const char* p = port.c_str();
    AnsiString text, caption = "Info";
    unsigned icon = MB_ICONINFORMATION;
    // Success keeps the caption Info and the information icon; nichtGefunden switches text,
    // caption and icon to the error form together.
    auto nichtGefunden = [&](const AnsiString& t) {
        text = t;
        caption = "Fehler";
        icon = MB_ICONERROR;
    };
    try {
        BusyCursor sanduhr;
        switch (ComboBoxMaschTyp->currentIndex()) {
        case 1: {
            RikaCom1.SetPort(port);
            AnsiString version;
            RikaCom1.Test(version);
            // The machine may miss the first probe after its port opened: the second one counts.
            if (RikaCom1.Test(version) && !version.IsEmpty())
                text = AnsiString::Format("Auswertmaschine Rika SAG Version %s\nan %s gefunden!", RikaVersion(version).c_str(), p);
            else
                nichtGefunden(AnsiString::Format("Auswertmaschine Rika SAG \nan %s nicht gefunden!", p));
            break;
        }
        case 2:
            SamCom1.SetPort(port);
            if (SamCom1.Test()) text = AnsiString::Format("Auswertmaschine SAM 4000\nan %s gefunden!", p);
            else nichtGefunden(AnsiString::Format("Auswertmaschine SAM 4000\nan %s nicht gefunden!", p));
            break;
        default: {
            Rm3WinCom1.SetPort(port);
            AnsiString typ;
            if (Rm3WinCom1.Test(typ))
                text = AnsiString::Format("Auswertmaschine Disag %s\nan %s gefunden!", DisagModell(typ).c_str(), p);
            else
                nichtGefunden(AnsiString::Format("Auswertmaschine Disag \nan %s nicht gefunden!", p));
            break;
        }
        }
    } catch (const EComPort& e) {
        ShowExceptionBox(e.what());
        return;
    }
    ShowMessageBox(text, caption, MB_OK | icon);
}

// Walks the port list in order and stops at the first port that answers; on each port Disag is
// tried first, then Rika, then SAM, and the first type that answers wins.
void TPelk32EinstellungenDlg::ButtonMaschineSuchenClick()
{
    AnsiString meldung = "Keine Maschine gefunden !";
    int typ = -1;
    AnsiString gefundenAn;
    std::vector<AnsiString> nichtOffen;
    {
        BusyCursor sanduhr;
        // The check on typ ends the loop right after a hit.
        for (int i = 0; i < ComboBoxComNr->count() && typ < 0; ++i) {
            const AnsiString port = AnsiString::FromQString(ComboBoxComNr->itemText(i));
            const char* p = port.c_str();
            // A port that cannot be opened (missing, or another program has it) is passed over.
            try {
                AnsiString antwort;
                Rm3WinCom1.SetPort(port);
                if (Rm3WinCom1.Test(antwort)) {
                    meldung = AnsiString::Format("Disag %s an %s gefunden !\n\n\xdc" "bernehmen ?", DisagModell(antwort).c_str(), p);
                    typ = 0;
                } else if (RikaCom1.SetPort(port), RikaCom1.Test(antwort) && !antwort.IsEmpty()) {
                    meldung = AnsiString::Format("Auswertmaschine Rika SAG Version %s an %s gefunden!\n\n\xdc" "bernehmen ?",
                                                 antwort.c_str(), p);
                    typ = 1;
                } else if (SamCom1.SetPort(port), SamCom1.Test()) {
                    meldung = AnsiString::Format("Auswertmaschine SAM 4000 an %s gefunden!\n\n\xdc" "bernehmen ?", p);
                    typ = 2;
                }
                if (typ >= 0) gefundenAn = port;
            } catch (const EComPort&) {
                nichtOffen.push_back(port);
            }
        }
    }
    if (typ < 0) {
        if (!nichtOffen.empty()) {
            AnsiString liste;
            // Names are joined with a comma: two unopened ports give "first, second".
            for (const auto& n : nichtOffen) liste += (liste.IsEmpty() ? "" : ", ") + n;
            meldung += AnsiString::Format("\n\nNicht zu \xf6" "ffnen: %s", liste.c_str());
        }
        ShowMessageBox(meldung, "Info Maschinensuche", MB_OK | MB_ICONERROR);
        return;
    }
    if (ShowMessageBox(meldung, "Info Maschinensuche", MB_YESNO) != IDYES) return;
    // Taken over at once, also when the dialog is then left with "Abbrechen".
    Konfigdaten.MaschTyp = static_cast<int8_t>(typ);
    ComboBoxMaschTyp->setCurrentIndex(typ);
    ComboBoxComNr->setCurrentIndex(ComboBoxComNr->findText(gefundenAn.ToQString()));
    // Cut to at most ComNrLen-1 characters, the same limit PortPruefen enforces on OK.
    const std::string name = gefundenAn.str().substr(0, kfg::ComNrLen - 1);
    Konfigdaten.ComNr = name;
}
