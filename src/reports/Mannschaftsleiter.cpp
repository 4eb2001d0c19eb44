/*
 * Reads team-leader data from WklDb into class, team and leader records and formats them as
 * TAB-separated text padded to column widths. Every read goes through Lesen, which turns a failed
 * query into an empty table, so missing data gives empty lists instead of errors.
 * GetMschLeiterText first measures each column over all classes, then writes the head line and the
 * rows; it leaves out Tel Verein and the leader columns whose width stayed 0. SaveMschLeiterDatei
 * keeps the text in Intdat and writes it; two helpers build the save path and the proposed name.
 */
#include "Mannschaftsleiter.h"

#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "data/Ligadaten.h"

#include <algorithm>

namespace {
SqlTable Lesen(const char* sql, const std::vector<SqlValue>& params)
{
    SqlTable t;
    WklDb.TryQuery(sql, params, t);  // a failed read counts as no rows
    return t;
}

MschLeiterTeam LoadTeam(int32_t disz, int32_t vrnr, int32_t rmschnr)
{
    MschLeiterTeam team;
    team.Vrnr = vrnr;
    team.Rmschnr = rmschnr;
    team.Name = GetMannschaftsname(vrnr, rmschnr);
    const SqlTable tel = Lesen("SELECT TelSstd FROM Vereine_zstext WHERE Nummer = ?;", {SqlInt(vrnr)});
    // Only the first phone row counts; without one, TelVerein stays empty.
    if (!tel.Empty()) team.TelVerein = tel.Cell(0, 0);
    const SqlTable l = Lesen("SELECT Name, Strasse, Plz, Ort, Tel_a, Tel_b, Fax, Mail FROM Msch_fuehrer "
                             "WHERE Disznr = ? AND Vrnr = ? AND Rmschnr = ?;",
                             {SqlInt(disz), SqlInt(vrnr), SqlInt(rmschnr)});
    for (int i = 0; i < l.RowCount(); ++i) {
        MschLeiterZeile z;
        // One record per leader row, its eight cells in SELECT order.
        for (int c = 0; c < 8; ++c) z.Werte[c] = l.Cell(i, c);
        team.Leiter.push_back(std::move(z));
    }
    return team;
}

void LoadTeams(int32_t disz, MschLeiterKlasse& k)
{
    const SqlTable t = Lesen("SELECT Vrnr, Rmschnr FROM Msch_in_klassen WHERE Mklnr = ? AND Disznr = ? "
                             "ORDER BY Pos_in_mklnr;",
                             {SqlInt(k.Nr), SqlInt(disz)});
    // Teams follow Pos_in_mklnr, the class's own order.
    for (int i = 0; i < t.RowCount(); ++i)
        k.Teams.push_back(LoadTeam(disz, static_cast<int32_t>(t.Int(i, 0)), static_cast<int32_t>(t.Int(i, 1))));
}

std::vector<MschLeiterKlasse> Klassen(const SqlTable& t, int32_t disz)
{
    std::vector<MschLeiterKlasse> out;
    for (int i = 0; i < t.RowCount(); ++i) {
        MschLeiterKlasse k;
        k.Nr = static_cast<int32_t>(t.Int(i, 0));
        k.Klname = t.Cell(i, 1);
        LoadTeams(disz, k);
        out.push_back(std::move(k));
    }
    return out;
}

std::string Gepolstert(const AnsiString& wert, int breite)
{
    std::string s = wert.str();
    // Values are padded with blanks up to breite; longer values are kept whole, never cut.
    if (static_cast<int>(s.size()) < breite) s.append(breite - s.size(), ' ');
    return s;
}

// A phone counts for the column's width only when it begins with a whole number above 0.
bool TelefonZaehlt(const AnsiString& tel)
{
    const std::string& s = tel.str();
    std::size_t i = s.find_first_not_of(' ');
    // Leading blanks are skipped, and the leading digit run must hold a digit other than 0: " 0711
    // 12" counts, while "0", "000 5" and "-" do not.
    if (i == std::string::npos || s[i] < '0' || s[i] > '9') return false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (s[i] != '0') return true;
    return false;
}

enum Spalte { Klasse = 0, TelVerein, Mannschaft, Leiter0 };  // Leiter0 + field: the eight leader columns
}

WklKontakt LoadWklKontakt(int32_t disz)
{
    WklKontakt k;
    const auto d = Disziplin::Load(WklDb, disz);
    if (!d) return k;
    // The leader's name, fax and mail are taken from the first row only.
    const SqlTable w = Lesen("SELECT Name, Fax, Mail FROM Wettkampfleiter WHERE Nr = ?;", {SqlInt(d->WklNr)});
    if (w.Empty()) return k;
    k.gefunden = true;
    k.Name = w.Cell(0, 0);
    k.Fax = w.Cell(0, 1);
    k.Mail = w.Cell(0, 2);
    return k;
}

AnsiString WklZeilentext(const WklKontakt& k)
{
    return AnsiString::Format("Wettkampfleiter: %s, Fax: %s, Mail: %s", k.Name.c_str(), k.Fax.c_str(), k.Mail.c_str());
}

std::vector<MschLeiterKlasse> LoadVereinsKlassen(int32_t disz, int32_t verein)
{
    std::vector<MschLeiterKlasse> out;
    const SqlTable nr = Lesen("SELECT DISTINCT Mklnr FROM Msch_in_klassen WHERE Disznr = ? AND Vrnr = ? ORDER BY Mklnr;",
                              {SqlInt(disz), SqlInt(verein)});
    // Each class number is queried on its own; one number can return several class rows, which the
    // empty-line rule in GetMschLeiterText allows for.
    for (int i = 0; i < nr.RowCount(); ++i) {
        auto k = Klassen(Lesen("SELECT Nr, Klname FROM Mschklassen WHERE Nr = ? AND Disznr = ? ORDER BY Nr;",
                               {SqlInt(nr.Int(i, 0)), SqlInt(disz)}),
                         disz);
        for (auto& e : k) out.push_back(std::move(e));
    }
    return out;
}

std::vector<MschLeiterKlasse> LoadAlleKlassen(int32_t disz)
{
    // The query sets no order, so classes come in whatever order the database returns.
    return Klassen(Lesen("SELECT Nr, Klname FROM Mschklassen WHERE Disznr = ?;", {SqlInt(disz)}), disz);
}

AnsiString LoadVereinsname(int32_t verein)
{
    // Numbers 0 and below skip the query.
    if (verein <= 0) return AnsiString();
    const SqlTable t = Lesen("SELECT Name FROM Vereine_gau WHERE Nummer = ?;", {SqlInt(verein)});
    return t.Empty() ? AnsiString() : t.Cell(0, 0);
}

AnsiString GetMschLeiterKopfzeile(const std::array<int, 11>& a)
{
    static const char* const koepfe[11] = {"Klasse",  "Tel Verein", "Mannschaft",  "Mannschaftsleiter",
                                           "Strasse", "Plz",        "Ort",         "Tel. Privat",
                                           "Tel.Firma/Handy", "Fax", "Mail"};
    // Klasse and Mannschaft are always written; Tel Verein and the eight leader heads appear only
    // with a width above 0. Widths come from the values alone, so a head longer than its column is
    // written whole.
    std::string s = "\r\n" + Gepolstert(koepfe[Klasse], a[Klasse]) + "\t" + Gepolstert(koepfe[Mannschaft], a[Mannschaft]) + "\t";
    for (int i : {1, 3, 4, 5, 6, 7, 8, 9, 10})
        if (a[i] > 0) s += Gepolstert(koepfe[i], a[i]) + "\t";
    return s + "\r\n";
}

AnsiString GetMschLeiterText(int32_t disz, int32_t verein)
{
    std::string text;
    AnsiString bezeichnung, saison;
    if (const auto d = Disziplin::Load(WklDb, disz)) {
        bezeichnung = d->Bezeichnung;
        saison = d->Saisonname;
    }
    const WklKontakt wkl = LoadWklKontakt(disz);
    if (wkl.gefunden)
        text = AnsiString::Format("%s\r\nRundenwettkampf %s\r\nMannschaftsleiter %s\r\n", Konfigdaten.Gauname.c_str(),
                                  bezeichnung.c_str(), saison.c_str())
                   .str();

    const AnsiString vereinsname = LoadVereinsname(verein);
    if (!vereinsname.IsEmpty()) {
        text += "\r\n" + vereinsname.str() + "\r\n";
        const std::vector<MschLeiterKlasse> klassen = LoadVereinsKlassen(disz, verein);
        // Column indices as in the heads: 0 Klasse, 1 Tel Verein, 2 Mannschaft, 3.. the leader's fields.
        std::array<int, 11> a{};
        // Keeps the greatest length seen for each column.
        auto messen = [&a](int spalte, const AnsiString& wert) { a[spalte] = std::max(a[spalte], wert.Length()); };
        for (const MschLeiterKlasse& k : klassen) {
            messen(Klasse, k.Klname);
            for (const MschLeiterTeam& t : k.Teams) {
                // A phone that does not count adds nothing to the width; if none counts, the whole
                // Tel Verein column is left out, even for teams that hold some phone text.
                if (TelefonZaehlt(t.TelVerein)) messen(TelVerein, t.TelVerein);
                messen(Mannschaft, t.Name);
                for (const MschLeiterZeile& z : t.Leiter)
                    for (int f = 0; f < 8; ++f) messen(Leiter0 + f, z.Werte[f]);
            }
        }
        text += GetMschLeiterKopfzeile(a).str();
        // Blanks as wide as the class column, so that continuation lines start under the team
        // column.
        const std::string einzug(a[Klasse], ' ');
        for (std::size_t ki = 0; ki < klassen.size(); ++ki) {
            const MschLeiterKlasse& k = klassen[ki];
            text += "\r\n" + Gepolstert(k.Klname, a[Klasse]);
            bool erstes = true;
            for (const MschLeiterTeam& t : k.Teams) {
                // Every team after the first starts a new line, indented by einzug.
                if (!erstes) text += "\r\n" + einzug;
                erstes = false;
                // A team with no name keeps only its line start, the class name or the indent, and
                // gets no cells.
                if (t.Name.IsEmpty()) continue;
                const std::string kopf = "\t" + Gepolstert(t.Name, a[Mannschaft]) + "\t";
                text += kopf;
                if (a[TelVerein] > 0) text += Gepolstert(t.TelVerein, a[TelVerein]) + "\t";
                // A second leader of the team gets a line of its own under the first.
                for (std::size_t li = 0; li < t.Leiter.size(); ++li) {
                    if (li > 0) {
                        // Blank cells as wide as Mannschaft and Tel Verein keep the later leader's
                        // fields under the first one's.
                        text += "\r\n" + einzug + "\t" + std::string(a[Mannschaft], ' ') + "\t";
                        if (a[TelVerein] > 0) text += std::string(a[TelVerein], ' ') + "\t";
                    }
                    for (int f = 0; f < 8; ++f)
                        if (a[Leiter0 + f] > 0) text += Gepolstert(t.Leiter[li].Werte[f], a[Leiter0 + f]) + "\t";
                }
            }
            // One class number can stand for more than one class row; the empty line closes the number.
            const bool letzteDerNummer = ki + 1 == klassen.size() || klassen[ki + 1].Nr != k.Nr;
            // With class rows numbered 3, 3, 5, the empty line follows the second 3 and then the
            // 5.
            if (letzteDerNummer) text += "\r\n";
        }
    }
    // The leader line is always added; when no leader was found, its fields are empty.
    text += "\r\n" + WklZeilentext(wkl).str() + "\r\n\r\n";
    return text;
}

int SaveMschLeiterDatei(const AnsiString& pfad, int32_t disz, int32_t verein)
{
    // The text is stored before writing, so it stays in Intdat even when the write fails.
    Intdat.MschLeiterText = GetMschLeiterText(disz, verein);
    return WriteTextdatei(pfad, Intdat.MschLeiterText);
}

AnsiString MschLeiterDateipfad(const AnsiString& gewaehlt)
{
    std::string p = gewaehlt.str();
    auto endetMit = [&p](const char* e) {
        const std::size_t n = std::char_traits<char>::length(e);
        return p.size() >= n && p.compare(p.size() - n, n, e) == 0;
    };
    // The check is case-sensitive: "liste.htm" becomes "liste.txt", "a.html" becomes "a.txt", and
    // "A.TXT" becomes "A.TXT.txt".
    if (endetMit(".txt") || endetMit(".dbf") || endetMit(".htm")) p.resize(p.size() - 4);
    if (endetMit(".html")) p.resize(p.size() - 5);
    return p + ".txt";
}

AnsiString MschLeiterDateiname(const AnsiString& vereinseintrag)
{
    std::string s = vereinseintrag.Trim().str();
    for (char& ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // After trimming, control bytes, DEL and the nine listed characters become underscores;
        // the result is then cut to 200 bytes.
        if (c < 0x20 || c == 0x7F || std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos) ch = '_';
    }
    if (s.size() > 200) s.resize(200);
    return "Mannschaftsleiter " + s;
}
