/*
 * Builds the print fixture. The constructor writes the club settings, an optional competition
 * leader, discipline row 0, the team, and for each shooter on both sides the shots, optional
 * Teiler values and a result row, then NeuLaden reads the sheet and print data back. Ring gives
 * each shot's value, so the stored shots and the result sums agree. Umbenennen changes the names
 * afterwards and reloads, and the Drucke functions hand the sheet and data to the report code.
 */
#include "DruckMatch.h"

#include "app/Konfig.h"
#include "data/Database.h"
#include "reports/MatchDrucke.h"
#include "reports/Teilerwertungsdruck.h"
#include "support/Fixtures.h"

namespace {
// Whole rings and tenths of shot e.
std::pair<int, int> Ring(int e, bool zehner)
{
    // Example: e = 4 gives ring 9 and 94 tenths. With zehner, e = 13 gives 10 and 103.
    const int ring = zehner ? 10 : 10 - e % 3;
    return {ring, ring * 10 + (zehner ? e % 10 : e % 5)};
}
}

DruckMatch::DruckMatch(const DruckMatchForm& f)
{
    Konfigdaten.Vereinsname = Ansi("SV Mühlheim 1897");
    Konfigdaten.Gauname = Ansi("Gau Süd");
    Konfigdaten.Saisonname = "2026/2027";
    VereinDb.Exec("DELETE FROM Wettkampfleiter;");
    // Without f.leiter the table stays empty after the delete.
    if (f.leiter)
        VereinDb.Exec("INSERT INTO Wettkampfleiter (Nr, Name, Strasse, Plz, Ort, Fax, Mail) VALUES (3, ?, ?, '70173', ?, ?, ?);",
                      {SqlText(Ansi("Jürgen Größ")), SqlText(Ansi("Schloßstraße 4")), SqlText(Ansi("Stuttgart-Mühlhausen")),
                       SqlText(f.fax), SqlText(f.mail)});
    VereinDb.Exec("UPDATE Disznamen SET Bezeichnung = ?, WklNr = 3, AnzSerien = ?, Zehntelflag = ?, Scheibentypindex = ?, "
                  "Druckername = 'Buero', AnzKpMeldung = 2, AnzKpoGrafik = 3, AnzKpmGrafik = 4 WHERE Nr = 0;",
                  {SqlText(Ansi("Luftgewehr Schüler")), SqlInt(f.serien), SqlInt(f.zehntel ? 1 : 0), SqlInt(f.scheibentyp)});
    InsertTestMannschaft(Tindex, 0, Ansi(f.heimname.c_str()), Ansi(f.gastname.c_str()), f.mschstaerke, 1, 0);
    VereinDb.Exec("UPDATE Mannschaft SET Mklname = ?, Dgnr = 3, Dgtermin = '14.12.2026' WHERE Tindex = ?;",
                  {SqlText(Ansi("Kreisoberliga Süd")), SqlInt(Tindex)});
    VereinDb.Exec("BEGIN TRANSACTION;");  // one write to disk for all the shots
    // The home side comes first. Home lanes are 1, 2, … and guest lanes 21, 22, …
    for (int heim : {1, 0}) {
        const int anzahl = heim ? f.heim : f.gast;
        for (int i = 0; i < anzahl; ++i) {
            const std::string lane = std::to_string(heim ? i + 1 : i + 21);
            std::string name = Ansi(heim ? "Jörg Müller " : "Ärmel Straße ") + std::to_string(i + 1);
            if (!heim && i == 0 && !f.ersterGast.empty()) name = Ansi(f.ersterGast.c_str());
            Schuesse(lane, f.serien, 1, f.zehner);
            int ringe = 0, zehntel = 0;
            // These sums use the same Ring values that Schuesse just stored for this lane.
            for (int e = 0; e < 10 * f.serien; ++e) {
                ringe += Ring(e, f.zehner).first;
                zehntel += Ring(e, f.zehner).second;
            }
            // Example: home shooter i = 2 gets Teiler values 170, 207 and 244, and the guest in
            // the same row gets 5 more for each.
            for (int e = 0; e < (f.teilerwerte ? 3 : 0); ++e)
                VereinDb.Exec("INSERT INTO Teiler (Tindex, Streifennr, Ergnr, Teilerwert, Gflag) VALUES (?, ?, ?, ?, 1);",
                              {SqlInt(Tindex), SqlText(lane), SqlInt(e), SqlInt(150 + 10 * i + 37 * e + (heim ? 0 : 5))});
            // Each later row loses one ring and ten tenths, so totals fall with i and the sheet's
            // ranking follows row order. Start numbers run 1001… at home and 2001… for guests.
            InsertTestErgebnis(Tindex, {heim, (heim ? 1000 : 2000) + i + 1, name, lane, i, ringe - i, zehntel - 10 * i});
        }
    }
    VereinDb.Exec("END TRANSACTION;");
    NeuLaden();
}

void DruckMatch::Schuesse(const std::string& streifen, int serien, int kflag, bool zehner)
{
    for (int e = 0; e < 10 * serien; ++e) {
        const auto [ring, zehntel] = Ring(e, zehner);
        VereinDb.Exec("INSERT INTO Schuss (Tindex, Streifennr, Ergnr, Ringwert, Ringwert_z, x, y, Kflag) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                      {SqlInt(Tindex), SqlText(streifen), SqlInt(e), SqlInt(ring), SqlInt(zehntel),
                       SqlInt((e % 7 - 3) * 60), SqlInt((e % 5 - 2) * 70), SqlInt(kflag)});
    }
}

DruckMatchForm MitLangenNamen(DruckMatchForm f, const char* gast)
{
    f.heimname = kLangerHeim;
    f.gastname = gast;
    f.ersterGast = kLangerSchuetze;
    return f;
}

void DruckMatch::NeuLaden()
{
    // Both are read from the databases, so changes made after the constructor show up only after
    // this call.
    sheet = LoadMatchView(Tindex).sheet;
    daten = GetDruckDaten(Tindex);
}

void DruckMatch::Umbenennen(const char* heim, const char* gast, const char* ersterGast)
{
    VereinDb.Exec("UPDATE Mannschaft SET Mschnameheim = ?, Mschnamegast = ? WHERE Tindex = ?;",
                  {SqlText(Ansi(heim)), SqlText(Ansi(gast)), SqlInt(Tindex)});
    // Only the guest result with Ergnr 0 is renamed, the row whose name the constructor took from
    // ersterGast.
    VereinDb.Exec("UPDATE Ergebnisse SET Sname = ? WHERE Tindex = ? AND Heimflag = 0 AND Ergnr = 0;",
                  {SqlText(Ansi(ersterGast)), SqlInt(Tindex)});
    NeuLaden();
}

AusgabeMatch DruckMatch::Ausgabe() const
{
    return {.Tindex = daten.Tindex, .Mschnameheim = daten.Mschnameheim, .Mschnamegast = daten.Mschnamegast, .ErgebnisLabels = sheet};
}

int DruckeMeldung(DruckMatch& m, PrintCanvas& c) { return PrintErgebnismeldung(m.sheet, m.daten, c); }
int DruckeListe(DruckMatch& m, PrintCanvas& c) { return PrintErgebnisliste(m.sheet, m.daten, c); }
int DruckeGrafik(DruckMatch& m, PrintCanvas& c) { return PrintErgebnisgrafik(m.sheet, m.daten, c); }
int DruckeTeiler(DruckMatch& m, PrintCanvas& c) { return PrintTeilerwertung(c, m.Ausgabe(), m.daten); }
