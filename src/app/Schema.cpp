/*
 * Holds the table definitions of the two databases and turns any one of them into a CREATE TABLE
 * statement. Each list is a function-local static built on its first call; later calls return the
 * same vector, which lives until the program ends. The column types are only the two texts INTEGER
 * and STRING, and they go into the statement as they stand.
 */
#include "Schema.h"

namespace {
// Short names keep the table lists readable; their text is copied verbatim into CreateTableText's
// output.
constexpr const char* I = "INTEGER";
constexpr const char* S = "STRING";

// Both lists call this, so the Wettkampfleiter table has identical columns in both databases.
TableDef wettkampfleiter()
{
    return {"Wettkampfleiter", {{"Nr", I}, {"Name", S}, {"Strasse", S}, {"Plz", S}, {"Ort", S}, {"Tel", S}, {"Fax", S}, {"Mail", S}}};
}
}

const std::vector<TableDef>& VereinTabellen()
{
    // Eight tables, in the order they are created. "Disznamen" exists here and in WklTabellen with
    // different columns, so a table name alone does not tell which database a definition belongs
    // to.
    static const std::vector<TableDef> t = {
        {"Disznamen", {{"Nr", I}, {"Bezeichnung", S}, {"Saisonname", S}, {"WklNr", I}, {"Kampfindex", I}, {"Mklindex", I},
                       {"Mschsortflag", I}, {"Mschstaerke", I}, {"AnzSerien", I}, {"Schproscheibe", I}, {"Teilergrenze", I},
                       {"Druckername", S}, {"Ergfilepfad", S}, {"AnzKpMeldung", I}, {"AnzKpmGrafik", I}, {"AnzKpoGrafik", I},
                       {"GrauwertGrafik", I}, {"ShowNameFlag", I}, {"ShowMschFlag", I}, {"ShowScheibeFlag", I},
                       {"Scheibentypindex", I}, {"SchussbildFlag", I}, {"Zehntelflag", I}}},
        wettkampfleiter(),
        {"Mannschaft", {{"Tindex", I}, {"Diszindex", I}, {"Mklname", S}, {"Mklindex", I}, {"Dgindex", I}, {"Dgnr", I},
                        {"Dgtermin", S}, {"Paarindex", I}, {"Sortflag", I}, {"Mschstaerke", I}, {"Vrnrheim", I},
                        {"Rmschnrheim", I}, {"Vrnrgast", I}, {"Rmschnrgast", I}, {"Mschnameheim", S}, {"Mschnamegast", S}}},
        {"Ergebnisse", {{"Tindex", I}, {"Heimflag", I}, {"Passnr", I}, {"Sname", S}, {"Streifennr", S}, {"Ergsumme", I},
                        {"Ergsumme_z", I}, {"Sbtyp", I}, {"Ergnr", I}}},
        {"Schuss", {{"Tindex", I}, {"Streifennr", S}, {"Ergnr", I}, {"Ringwert", I}, {"Ringwert_z", I}, {"x", S}, {"y", S}, {"Kflag", I}}},
        {"Teiler", {{"Tindex", I}, {"Streifennr", S}, {"Ergnr", I}, {"Teilerwert", I}, {"Gflag", I}}},
        {"Mailversand", {{"Disznr", I}, {"Servername", S}, {"Mailpw", S}, {"Mailadrabsender", S}, {"Mailadrempfaenger", S}}},
        {"Mschvorgabe", {{"Diszindex", I}, {"Mschname", S}, {"Passnr", I}, {"Sname", S}, {"Posindex", I}}},
    };
    return t;
}

const std::vector<TableDef>& WklTabellen()
{
    // Sixteen tables, in the order they are created; only the Wettkampfleiter definition is shared
    // with VereinTabellen.
    static const std::vector<TableDef> t = {
        {"Disznamen", {{"Nr", I}, {"Bezeichnung", S}, {"Saisonname", S}, {"WklNr", I}, {"Kampfindex", I}, {"Mklindex", I},
                       {"Gegnerpaarindex", I}, {"Vereinsindex", I}, {"MergMklindex", I}, {"EergVrindex", I}, {"MergVrindex", I},
                       {"SortEErgMinAnzErg", I}, {"SortEErgMinRinge", I}, {"Zehntelflag", I}}},
        wettkampfleiter(),
        {"Vereine_gau", {{"Nummer", I}, {"Name", S}}},
        {"Schuetzen", {{"Passnr", I}, {"VrNr", I}, {"Name", S}, {"Gebdat", S}, {"Geschl", S}, {"AktivFlag", S}, {"JklNr", I}, {"JklFlag", I}}},
        {"Schuetzensperre", {{"Passnr", I}, {"Disznr", I}, {"Sperrflag", I}, {"SperrEndDatum", S}}},
        {"Vereine_zstext", {{"Nummer", I}, {"ZsText", S}, {"TelSstd", S}}},
        {"Mschklassen", {{"Nr", I}, {"Klname", S}, {"AnzahlTermine", I}, {"Disznr", I}, {"SchuetzenproMannschaftUnsort", I},
                         {"SchuetzenproMannschaftSort", I}, {"Sortflag", I}, {"MaxSchuetzenproMannschaft", I}, {"Minerganzahl", I}}},
        {"Termine", {{"Mklnr", I}, {"Nr_in_klasse", I}, {"Termin", S}, {"Disznr", I}}},
        {"Msch_in_klassen", {{"Mklnr", I}, {"Pos_in_mklnr", I}, {"Disznr", I}, {"Vrnr", I}, {"Rmschnr", I}}},
        {"Mscherg", {{"Mklnr", I}, {"Vrnr", I}, {"Rmschnr", I}, {"Ringerg", I}, {"Pluspunkte", I}, {"Minuspunkte", I},
                     {"Korrekturpunkte", I}, {"Disznr", I}, {"Ergnr", I}}},
        {"Schuetzenerg", {{"Schnr", I}, {"Disznr", I}, {"Ringerg", I}, {"Ergnr", I}, {"Mschflag", I}, {"Mschklnr", I}, {"Vrnr", I}, {"Mschnr", I}}},
        {"Gegner", {{"Disznr", I}, {"Mklnr", I}, {"Kampfnr", I}, {"Heimvrnr", I}, {"Heimmschnr", I}, {"Gastvrnr", I}, {"Gastmschnr", I}}},
        {"Mschaufstlg", {{"Disznr", I}, {"Kampfnr", I}, {"Mklnr", I}, {"Posnr", I}, {"Schnr", I}, {"Vrnr", I}, {"Mschnr", I}}},
        {"JgKlassen", {{"Disznr", I}, {"Jklnr", I}, {"Jklname", S}, {"Jklbeginn", I}, {"Jklflagw", I}, {"Jklflagm", I}}},
        {"JgKlEinstellungen", {{"Disznr", I}, {"EndeSpjMt", I}, {"Defaultklw", I}, {"Defaultklm", I}}},
        {"Msch_fuehrer", {{"Disznr", I}, {"Vrnr", I}, {"Rmschnr", I}, {"Name", S}, {"Strasse", S}, {"Plz", S}, {"Ort", S},
                          {"Tel_a", S}, {"Tel_b", S}, {"Fax", S}, {"Mail", S}}},
    };
    return t;
}

// Names are inserted unquoted: {"Vereine_gau", {{"Nummer", I}, {"Name", S}}} gives "CREATE TABLE
// Vereine_gau (Nummer INTEGER, Name STRING);". A table without columns gives "CREATE TABLE Name
// ();".
std::string CreateTableText(const TableDef& t)
{
    std::string s = "CREATE TABLE ";
    s += t.name;
    s += " (";
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        // The separator goes before every column except the first, so the text has no trailing
        // comma.
        if (i) s += ", ";
        s += t.columns[i].first;
        s += ' ';
        s += t.columns[i].second;
    }
    s += ");";
    return s;
}
