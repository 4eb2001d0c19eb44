/*
 * Checks at start-up whether the program can work in its working folder: a write probe of the
 * folder, an exclusive lock file against a second instance in the same folder, opening and
 * checking the club database, and checking the WklDb database. Every failed check shows one box
 * built by fehler, naming the problem, what the program does about it and what the user can do,
 * with the working folder put in for %1. The first three return false after their box;
 * WklDbPruefen only reports and returns nothing.
 */
#include "Startpruefung.h"

#include "app/Intdat.h"
#include "data/Database.h"
#include "platform/MessageBox.h"
#include "platform/Ordnersperre.h"
#include "platform/Schreibprobe.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <string>
#include <filesystem>
#include <sys/stat.h>

namespace {
// Room for the configuration file and a few pages of the databases and their journals.
constexpr std::size_t kProbeBytes = 64 * 1024;

// The text is UTF-8; %1 stands for the working folder.
AnsiString text(const char* utf8)
{
    // Only texts holding %1 go through arg; any other text passes unchanged.
    QString t = QString::fromUtf8(utf8);
    if (t.contains("%1")) t = t.arg(QString::fromLocal8Bit(Intdat.Arbeitsverzeichnis.c_str()));
    return AnsiString::FromQString(t);
}

// Each box says what is wrong, what the program does about it, and what the user can do.
void fehler(const char* was, const char* folge, const char* rat)
{
    // Always the same shape: what is wrong, a blank, the consequence, then the advice on a line of
    // its own.
    ShowMessageBox(text((std::string(was) + " " + folge + "\n" + rat).c_str()), "Fehler", MB_OK | MB_ICONERROR);
}

// Shared consequence texts; each check picks the one that matches what happens next.
constexpr const char* kNichtSpeicherbar =
    "Ergebnisse und Einstellungen lie\u00dfen sich nicht speichern; das Programm wird beendet.";
constexpr const char* kOhneSperre =
    "Ohne sie k\u00f6nnten zwei gleichzeitig gestartete Programme ihre Einstellungen gegenseitig "
    "\u00fcberschreiben; das Programm wird beendet.";
constexpr const char* kUnveraendert = "Die Datei bleibt unver\u00e4ndert; das Programm wird beendet.";
constexpr const char* kBeendet = "Das Programm wird beendet.";
constexpr const char* kSicherung = "Bitte eine Sicherung der Vereinsdatenbank Pelk32.db zur\u00fcckspielen.";
}

// Returns true only when the probe wrote to the folder; otherwise a single box chosen by the error
// number explains why.
bool ArbeitsordnerPruefen()
{
    // Schreibprobe gives 0 on success and an error number otherwise; probing with kProbeBytes
    // makes too little room show up here and not at a later save.
    const int e = Schreibprobe(Intdat.Arbeitsverzeichnis.str(), kProbeBytes);
    if (e == 0) return true;
    // Causes go from the most specific to the general; any error number not named here gets the
    // last, general box.
    if (e == EFBIG)
        // A limit on the size of any file the program writes (ulimit -f), not a full disk.
        fehler(("In den Arbeitsordner\n%1\nkann nicht geschrieben werden: " + std::string(SchreibfehlerUrsache(e)) + ".")
                   .c_str(),
               kNichtSpeicherbar,
               "Bitte die Begrenzung der Dateigr\u00f6\u00dfe (ulimit -f) aufheben oder vom Systemverwalter aufheben "
               "lassen und das Programm neu starten.");
    else if (e == ENOSPC || e == EDQUOT)
        fehler("Im Arbeitsordner\n%1\nist kein Platz mehr frei (Datentr\u00e4ger voll).", kNichtSpeicherbar,
               "Bitte Platz schaffen (nicht mehr ben\u00f6tigte Dateien l\u00f6schen) und das Programm neu starten.");
    else if (e == EACCES || e == EPERM || e == EROFS)
        fehler("In den Arbeitsordner\n%1\ndarf das Programm nicht schreiben (keine Schreibrechte oder "
               "schreibgesch\u00fctzter Datentr\u00e4ger).",
               kNichtSpeicherbar,
               "Bitte Schreibrechte f\u00fcr den Ordner erteilen oder das Programm in einem beschreibbaren Ordner "
               "starten.");
    else
        fehler("In den Arbeitsordner\n%1\nkann nicht geschrieben werden.", kNichtSpeicherbar,
               "Bitte den Ordner und den Datentr\u00e4ger pr\u00fcfen und das Programm neu starten.");
    // Every failed probe reaches this line after exactly one box.
    return false;
}

bool OrdnerSperren(Ordnersperre& sperre)
{
    // ArbeitsPfad puts the lock file into the working folder, so two programs started in different
    // folders do not block each other.
    const AnsiString pfad = ArbeitsPfad("Pelkora.lock");
    switch (sperre.Sperren(pfad.str())) {
    // Only a lock taken gives true; a lock already held gets its own box, and a lock that could
    // not be taken falls through to find the cause.
    case Ordnersperre::Gesperrt: return true;
    case Ordnersperre::BereitsGesperrt:
        ShowMessageBox(text("Das Programm l\u00e4uft in diesem Ordner bereits.\nBitte zum bereits ge\u00f6ffneten "
                            "Programmfenster wechseln oder das Programm dort zuerst beenden und dann neu starten."),
                       "Fehler", MB_OK | MB_ICONERROR);
        return false;
    case Ordnersperre::NichtMoeglich: break;
    }
    // An entry that does not exist or cannot be examined passes this test and goes on to the error
    // number.
    struct stat st {};
    // Never followed: a link there could make the program create or change a file elsewhere.
    if (::lstat(pfad.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        fehler("Im Arbeitsordner\n%1\nsteht an Stelle der Sperrdatei Pelkora.lock ein Verweis oder ein Ordner.",
               kOhneSperre, "Bitte den Eintrag Pelkora.lock aus dem Arbeitsordner entfernen und das Programm neu starten.");
        return false;
    }
    // Groups of error numbers that share one text and one piece of advice.
    struct Ursache {
        int fehler[3];  // unused places 0
        const char* was;
        const char* rat;
    };
    // Unused places in a group stay 0, so the lookup below checks f != 0 and an error value of 0
    // matches no group.
    static const Ursache ursachen[] = {
        {{ENOLCK, EOPNOTSUPP, ENOSYS},
         "Die Sperrdatei Pelkora.lock im Arbeitsordner\n%1\nl\u00e4sst sich nicht sperren: der Datentr\u00e4ger "
         "(zum Beispiel ein Netzlaufwerk) unterst\u00fctzt keine Dateisperren.",
         "Bitte das Programm in einem Ordner auf einem lokalen Datentr\u00e4ger starten oder f\u00fcr das "
         "Netzlaufwerk Dateisperren einrichten lassen."},
        {{EACCES, EPERM},
         "Die Sperrdatei Pelkora.lock im Arbeitsordner\n%1\nl\u00e4sst sich nicht \u00f6ffnen (keine "
         "Zugriffsrechte).",
         "Bitte die Datei Pelkora.lock entfernen oder Zugriffsrechte daf\u00fcr erteilen und das Programm neu "
         "starten."},
        {{EIO},
         "Die Sperrdatei Pelkora.lock im Arbeitsordner\n%1\nl\u00e4sst sich wegen eines Fehlers des "
         "Datentr\u00e4gers oder der Netzverbindung nicht \u00f6ffnen.",
         "Bitte den Datentr\u00e4ger und die Verbindung zum Netzlaufwerk pr\u00fcfen und das Programm neu starten."},
        {{ENOSPC, EDQUOT},
         "Die Sperrdatei Pelkora.lock l\u00e4sst sich nicht anlegen: im Arbeitsordner\n%1\nist kein Platz mehr "
         "frei (Datentr\u00e4ger voll).",
         "Bitte Platz schaffen (nicht mehr ben\u00f6tigte Dateien l\u00f6schen) und das Programm neu starten."},
        {{EROFS},
         "Die Sperrdatei Pelkora.lock l\u00e4sst sich nicht anlegen: der Arbeitsordner\n%1\nliegt auf einem "
         "schreibgesch\u00fctzten Datentr\u00e4ger.",
         "Bitte das Programm in einem beschreibbaren Ordner starten."},
        {{EMFILE, ENFILE, ENOMEM},
         "Die Sperrdatei Pelkora.lock im Arbeitsordner\n%1\nl\u00e4sst sich nicht \u00f6ffnen: das System hat "
         "zu viele Dateien ge\u00f6ffnet oder zu wenig Speicher frei.",
         "Bitte andere Programme beenden und das Programm neu starten."},
    };
    // The first group holding the error number decides the box.
    const int e = sperre.Fehler();
    for (const Ursache& u : ursachen)
        for (int f : u.fehler)
            if (f != 0 && f == e) {
                fehler(u.was, kOhneSperre, u.rat);
                return false;
            }
    // A cause without a text of its own is named by the system's number and words.
    const std::string was = "Die Sperrdatei Pelkora.lock im Arbeitsordner\n%1\nl\u00e4sst sich nicht "
                            "\u00f6ffnen oder sperren (Fehler " + std::to_string(e) + ": " + std::strerror(e) + ").";
    // This fallback also covers an error value of 0, shown as "Fehler 0".
    fehler(was.c_str(), kOhneSperre, "Bitte den Arbeitsordner und den Datentr\u00e4ger pr\u00fcfen und das "
                                    "Programm neu starten.");
    return false;
}

// Opens the club database at Intdat.VereinDbPfad, refusing an empty file, then checks it until it
// is ready or a finding ends the start.
bool VereinDbOeffnen()
{
    struct stat st {};
    // stat follows links, so a link to an empty file counts as an empty database too.
    const bool vorhanden = ::stat(Intdat.VereinDbPfad.c_str(), &st) == 0;
    // The engine would take an empty file for a new database and the club's data were silently gone.
    if (vorhanden && S_ISREG(st.st_mode) && st.st_size == 0) {
        fehler("Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nist leer (0 Byte): ihr Inhalt ist verloren "
               "gegangen, zum Beispiel beim Kopieren oder durch einen Fehler des Datentr\u00e4gers.",
               kUnveraendert,
               "Bitte eine Sicherung der Vereinsdatenbank Pelk32.db zur\u00fcckspielen. Soll mit einer neuen, leeren "
               "Vereinsdatenbank begonnen werden, die leere Datei Pelk32.db l\u00f6schen und das Programm neu starten.");
        return false;
    }
    // When opening fails, a folder of that name is told apart first, since it needs a different
    // remedy than missing rights.
    if (!VereinDb.Open(Intdat.VereinDbPfad)) {
        std::error_code ec;
        // With the error_code form, is_directory gives false instead of throwing when the path
        // cannot be examined.
        if (std::filesystem::is_directory(Intdat.VereinDbPfad.str(), ec))
            fehler("Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nist ein Ordner und keine Datei.", kBeendet,
                   "Bitte den Ordner Pelk32.db umbenennen oder verschieben; fehlt die Vereinsdatenbank, legt das "
                   "Programm beim n\u00e4chsten Start eine neue, leere an.");
        else
            fehler("Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nl\u00e4sst sich nicht \u00f6ffnen.", kBeendet,
                   "Bitte die Zugriffsrechte der Datei pr\u00fcfen oder eine Sicherung zur\u00fcckspielen.");
        return false;
    }
    // A new file gets its first page at once, so that a start ended before its tables were made does not
    // leave an empty one behind.
    if (!vorhanden) VereinDb.ExecQuiet("PRAGMA user_version = 0;");
    // The loop repeats only for a locked database the user wants to retry; every other finding
    // returns.
    for (;;) {
        switch (VereinDb.Pruefen()) {
        case Database::Befund::Bereit: return true;
        case Database::Befund::Gesperrt: {
            const AnsiString frage = text(
                "Die Vereinsdatenbank Pelk32.db wird von einem anderen Programm benutzt und ist gesperrt; das "
                "Programm kann sie erst nach deren Freigabe \u00f6ffnen.\nBitte das andere Programm (zum Beispiel "
                "ein Datenbankwerkzeug) beenden.\n\nErneut versuchen? (Nein beendet das Programm.)");
            // Any answer other than Yes ends the start with false.
            if (ShowMessageBox(frage, "Fehler", MB_YESNO | MB_ICONWARNING) == IDYES) continue;
            return false;
        }
        case Database::Befund::KeineDatenbank:
            fehler("Die Datei Pelk32.db im Arbeitsordner\n%1\nist keine Vereinsdatenbank (sie ist besch\u00e4digt "
                   "oder wurde durch eine andere Datei ersetzt).",
                   kUnveraendert, kSicherung);
            return false;
        case Database::Befund::Beschaedigt:
            fehler("Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nist besch\u00e4digt oder "
                   "unvollst\u00e4ndig.",
                   kUnveraendert, kSicherung);
            return false;
        case Database::Befund::Schreibgeschuetzt:
            fehler("Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nist schreibgesch\u00fctzt: "
                   "Mannschaftsaufstellungen und Ergebnisse lie\u00dfen sich nicht speichern.",
                   kBeendet, "Bitte Schreibrechte f\u00fcr die Datei Pelk32.db erteilen und das Programm neu starten.");
            return false;
        case Database::Befund::NichtGeoeffnet:
            fehler("Die Vereinsdatenbank Pelk32.db im Arbeitsordner\n%1\nl\u00e4sst sich nicht lesen.", kBeendet,
                   kSicherung);
            return false;
        }
    }
}

// Checks WklDb without ending the start: at most one box, then the program goes on either way.
void WklDbPruefen()
{
    // Only a database that is damaged, not a database, or unreadable is reported; a locked or
    // write-protected one passes silently here.
    switch (WklDb.Pruefen()) {
    case Database::Befund::Bereit:
    case Database::Befund::Gesperrt:
    case Database::Befund::Schreibgeschuetzt: return;
    case Database::Befund::KeineDatenbank:
    case Database::Befund::Beschaedigt:
    case Database::Befund::NichtGeoeffnet: break;
    }
    // The caller gets no result back, so a reported problem and no problem look the same to it.
    fehler("Die Daten des Wettkampfleiters in der Datei Korvelhaus.db im Arbeitsordner\n%1\nsind besch\u00e4digt oder "
           "unvollst\u00e4ndig.",
           "Das Programm arbeitet ohne sie weiter; die Datei bleibt unver\u00e4ndert.",
           "Bitte die Teilnehmerdatei des Wettkampfleiters erneut einlesen (Datei \u2013 Daten des Wettkampfleiters "
           "importieren) oder herunterladen (Datei \u2013 Download der Daten des Wettkampfleiters).");
}
