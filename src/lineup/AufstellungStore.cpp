/*
 * Stores team line-ups in the club database (VereinDb) and reads the leader database (WklDb) for
 * classes, dates, pairings and shooters. A save runs in one transaction in a fixed order: a
 * duplicate check first, then the discipline's remembered class and match (leader-data mode only),
 * then the Mannschaft row, then one Ergebnisse row per occupied shooter row, then the shots and
 * Teiler moved after lane changes, then the home team's defaults, and the commit. Only after the
 * commit is the current discipline kept in Konfigdaten. Loading turns the Mannschaft and
 * Ergebnisse rows back into an Aufstellung; the other functions feed the list, the delete question
 * and the shooter picker.
 */
#include "AufstellungStore.h"

#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Ligadaten.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The value is cast to long long so that it matches %lld whatever type int64_t is on the platform.
AnsiString ZahlText(int64_t v) { return AnsiString::Format("%lld", static_cast<long long>(v)); }

// The lane as the database keeps it: a text of digits is stored as a number ("07" reads back "7").
std::string StreifenSchluessel(const AnsiString& t)
{
    // Examples: "007" gives "7", "000" gives "0", and "7a" and "" come back unchanged, so only
    // all-digit texts are normalised.
    const std::string& s = t.str();
    // The digit test takes unsigned char because std::isdigit is undefined for negative char
    // values, which bytes above 127 can be.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); })) return s;
    const std::size_t nz = s.find_first_not_of('0');
    return nz == std::string::npos ? std::string("0") : s.substr(nz);
}

// Gives -1 when the discipline cannot be loaded, and that -1 is then stored as Sbtyp.
int Scheibentyp(int disc)
{
    const auto d = Disziplin::Load(VereinDb, disc);
    return d ? static_cast<int>(d->Scheibentypindex) : -1;
}

// Ergnr is the row index (0..14), and it pairs with Heimflag to find the row again on later saves;
// both sums start at 0.
bool InsertErgebnis(int Tindex, int heimflag, const AufstellungZeile& z, int sbtyp, int ergnr)
{
    return VereinDb.Exec("INSERT INTO Ergebnisse (Tindex, Heimflag, Passnr, Sname, Streifennr, Ergsumme, Ergsumme_z, "
                         "Sbtyp, Ergnr) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?);",
                         {SqlInt(Tindex), SqlInt(heimflag), SqlInt(z.Passnr.ToInt64()), SqlText(z.Sname),
                          SqlText(z.Streifennr), SqlInt(sbtyp), SqlInt(ergnr)});
}

// Shots and Teiler values belong to a shooter through the lane text: a shooter moved to another
// lane takes them along. Two steps over unique interim names, so that lanes can be swapped.
bool VerschiebeSchuesse(int Tindex, const std::vector<std::pair<AnsiString, AnsiString>>& wechsel)
{
    // Swapping lanes 3 and 4 gives the pairs (3,4) and (4,3). Done in one step, 3→4 and then 4→3
    // would put both shooters' shots on lane 3. Here step 0 moves 3→"\x01" 0 and 4→"\x01" 1, and
    // step 1 moves those to 4 and 3.
    for (int schritt = 0; schritt < 2; ++schritt)
        for (std::size_t i = 0; i < wechsel.size(); ++i) {
            const AnsiString zwischen = AnsiString::Format("\x01%zu", i);
            const AnsiString& von = schritt == 0 ? wechsel[i].first : zwischen;
            const AnsiString& nach = schritt == 0 ? zwischen : wechsel[i].second;
            // Both tables are moved within this Tindex only, and the first failing statement ends
            // the move with false.
            for (const char* sql : {"UPDATE Schuss SET Streifennr = ? WHERE Tindex = ? AND Streifennr = ?;",
                                    "UPDATE Teiler SET Streifennr = ? WHERE Tindex = ? AND Streifennr = ?;"})
                if (!VereinDb.Exec(sql, {SqlText(nach), SqlInt(Tindex), SqlText(von)})) return false;
        }
    return true;
}

// Writes the shooter rows of both teams; false at the first failing statement.
bool SaveAufstellungZeilen(bool neu, int Tindex, const Aufstellung& a)
{
    const int sbtyp = Scheibentyp(a.Diszindex);
    // A new key comes from Mannschaft alone, so Ergebnisse rows already stored under that Tindex
    // are removed before any insert.
    if (neu && !VereinDb.Exec("DELETE FROM Ergebnisse WHERE Tindex = ?;", {SqlInt(Tindex)})) return false;
    std::vector<std::pair<AnsiString, AnsiString>> spurwechsel;  // (old lane, new lane) as stored
    // Rows are walked by row index, and within each index the home row (Heimflag 1) comes before
    // the guest row (0).
    for (int r = 0; r < kAufstellungZeilen; ++r) {
        for (int heimflag : {1, 0}) {
            const AufstellungZeile& z = heimflag ? a.Heim[r] : a.Gast[r];
            // For a new line-up only occupied rows get a row; the ones left empty are not written.
            if (neu) {
                if (z.Belegt() && !InsertErgebnis(Tindex, heimflag, z, sbtyp, r)) return false;
                continue;
            }
            SqlTable vorhanden;
            const char* const suche = "SELECT Ergnr, Streifennr FROM Ergebnisse WHERE Tindex = ? AND Heimflag = ? AND Ergnr = ?;";
            // An existing line-up is matched row by row on (Tindex, Heimflag, Ergnr), which
            // decides among insert, update and delete.
            if (!VereinDb.TryQuery(suche, {SqlInt(Tindex), SqlInt(heimflag), SqlInt(r)}, vorhanden)) {
                // The save stops here and rolls back: the user must learn why.
                ShowSqlError(suche, VereinDb.LastError());
                return false;
            }
            bool ok = true;
            if (vorhanden.Empty()) {
                // A row that has no stored row yet gets one only when it is occupied; an empty row
                // with nothing stored needs no statement.
                if (z.Belegt()) ok = InsertErgebnis(Tindex, heimflag, z, sbtyp, r);
            } else if (z.Belegt()) {
                // A row that still holds a shooter keeps its results.
                ok = VereinDb.Exec("UPDATE Ergebnisse SET Passnr = ?, Sname = ?, Streifennr = ?, Sbtyp = ? "
                                   "WHERE Tindex = ? AND Heimflag = ? AND Ergnr = ?;",
                                   {SqlInt(z.Passnr.ToInt64()), SqlText(z.Sname), SqlText(z.Streifennr), SqlInt(sbtyp),
                                    SqlInt(Tindex), SqlInt(heimflag), SqlInt(r)});
                // Compared as stored ("07" and "7" are one lane).
                SqlTable jetzt;
                // The lane is read back after the update so that both sides are in the stored
                // form. A lane pair is recorded only when the old lane was non-empty and the
                // stored value changed; "07" to "7" records nothing.
                if (ok && VereinDb.TryQuery("SELECT Streifennr FROM Ergebnisse WHERE Tindex = ? AND Heimflag = ? AND Ergnr = ?;",
                                            {SqlInt(Tindex), SqlInt(heimflag), SqlInt(r)}, jetzt) &&
                    !jetzt.Empty() && !vorhanden.Cell(0, 1).IsEmpty() && jetzt.Cell(0, 0) != vorhanden.Cell(0, 1))
                    spurwechsel.emplace_back(vorhanden.Cell(0, 1), jetzt.Cell(0, 0));
            } else {
                // The delete also matches Sbtyp against the current discipline's target type, so a
                // stored row with another Sbtyp is left in place.
                ok = VereinDb.Exec("DELETE FROM Ergebnisse WHERE Tindex = ? AND Heimflag = ? AND Ergnr = ? AND Sbtyp = ?;",
                                   {SqlInt(Tindex), SqlInt(heimflag), SqlInt(r), SqlInt(sbtyp)});
            }
            if (!ok) return false;
        }
    }
    // The shots and Teiler are moved after every row has been written, so that swaps between rows
    // are handled together in one two-step pass.
    return VerschiebeSchuesse(Tindex, spurwechsel);
}

// Replaces the defaults for this discipline and home team name: all old rows are deleted and each
// home row with a pass number of 1 or more is inserted with Posindex set to its row index.
bool SaveMschvorgabe(const Aufstellung& a)
{
    if (!VereinDb.Exec("DELETE FROM Mschvorgabe WHERE Diszindex = ? AND Mschname = ?;",
                       {SqlInt(a.Diszindex), SqlText(a.Mschnameheim)}))
        return false;
    for (int r = 0; r < kAufstellungZeilen; ++r) {
        const int64_t passnr = a.Heim[r].Passnr.ToInt64();
        // Rows with a name or a lane but no positive pass number are not kept as defaults.
        if (passnr <= 0) continue;
        if (!VereinDb.Exec("INSERT INTO Mschvorgabe (Diszindex, Mschname, Passnr, Sname, Posindex) VALUES (?, ?, ?, ?, ?);",
                           {SqlInt(a.Diszindex), SqlText(a.Mschnameheim), SqlInt(passnr), SqlText(a.Heim[r].Sname),
                            SqlInt(r)}))
            return false;
    }
    return true;
}

// Only a-z are folded to upper case, and all other bytes are compared by their unsigned value. For
// example, "abc" against "ABD" gives C(67) < D(68), so -1; when one text is a prefix of the other,
// the shorter one sorts first.
int CompareText(const AnsiString& a, const AnsiString& b)
{
    const std::string& x = a.str();
    const std::string& y = b.str();
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(x[i]), d = static_cast<unsigned char>(y[i]);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        if (d >= 'a' && d <= 'z') d = static_cast<unsigned char>(d - 32);
        if (c != d) return c < d ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

}  // namespace

// A pass number counts only when it is 1 or more, so a "0" on its own leaves the row empty.
bool AufstellungZeile::Belegt() const { return Passnr.ToInt64() >= 1 || !Sname.IsEmpty() || !Streifennr.IsEmpty(); }

// ---- leader data --------------------------------------------------------------------------

int CheckWklDisziplin(int disc)
{
    return Disziplin::Load(WklDb, disc) ? 1 : 0;
}

std::vector<AnsiString> LoadKlassen(int disc)
{
    std::vector<AnsiString> k;
    // The classes are returned in Nr order.
    const SqlTable t = WklDb.Query("SELECT Klname FROM Mschklassen WHERE Disznr = ? ORDER BY Nr;", {SqlInt(disc)});
    for (int i = 0; i < t.RowCount(); ++i) k.push_back(t.Cell(i, 0));
    return k;
}

// Gives 0 when the class name is not found for this discipline.
int GetMklnr(int disc, const AnsiString& cls)
{
    const SqlTable t = WklDb.Query("SELECT Nr FROM Mschklassen WHERE Disznr = ? AND Klname = ?;", {SqlInt(disc), SqlText(cls)});
    return t.Empty() ? 0 : static_cast<int>(t.Int(0, 0));
}

int GetAnzahlTermine(int disc, const AnsiString& cls)
{
    const SqlTable t =
        WklDb.Query("SELECT AnzahlTermine FROM Mschklassen WHERE Disznr = ? AND Klname = ?;", {SqlInt(disc), SqlText(cls)});
    return t.Empty() ? 0 : static_cast<int>(t.Int(0, 0));
}

AnsiString GetTermin(int disc, const AnsiString& cls, int match)
{
    // The match position is 0-based here and Nr_in_klasse is 1-based: position 0 reads
    // Nr_in_klasse 1.
    const SqlTable t = WklDb.Query("SELECT Termin FROM Termine WHERE Mklnr = ? AND Disznr = ? AND Nr_in_klasse = ?;",
                                   {SqlInt(GetMklnr(disc, cls)), SqlInt(disc), SqlInt(match + 1)});
    return t.Cell(0, 0);
}

std::vector<_gegner> LoadPaarungen(int disc, const AnsiString& cls, int match)
{
    std::vector<_gegner> p;
    const int mklnr = GetMklnr(disc, cls);
    // The rows' stored order, made explicit so that the list and every look-up agree.
    const SqlTable t = WklDb.Query("SELECT Heimvrnr, Heimmschnr, Gastvrnr, Gastmschnr FROM Gegner "
                                   "WHERE Disznr = ? AND Mklnr = ? AND Kampfnr = ? ORDER BY rowid;",
                                   {SqlInt(disc), SqlInt(mklnr), SqlInt(match + 1)});
    for (int i = 0; i < t.RowCount(); ++i) {
        // Kampfnr is stored 1-based, in the same way as the query's match number.
        _gegner g{disc, mklnr, match + 1, static_cast<int32_t>(t.Int(i, 0)), static_cast<int32_t>(t.Int(i, 1)),
                  static_cast<int32_t>(t.Int(i, 2)), static_cast<int32_t>(t.Int(i, 3))};
        // Pairings with a club number below 1 are dropped, so Paarindex counts only the pairings
        // that are kept.
        if (g.Heimvrnr >= 1 && g.Gastvrnr >= 1) p.push_back(g);
    }
    return p;
}

AnsiString PaarungText(const _gegner& g)
{
    return AnsiString::Format("%s - %s", GetMannschaftsname(g.Heimvrnr, g.Heimmschnr).c_str(),
                              GetMannschaftsname(g.Gastvrnr, g.Gastmschnr).c_str());
}

_gegner PaarungFuerSpeichern(const std::vector<_gegner>& paarungen, int paarindex)
{
    if (paarungen.empty()) return _gegner{};
    // With three pairings, an index of 5 or of -1 gives the first pairing.
    if (paarindex < 0 || paarindex >= static_cast<int>(paarungen.size())) return paarungen.front();
    return paarungen[static_cast<std::size_t>(paarindex)];
}

std::optional<AnsiString> GetSchuetzenname(int64_t passnr)
{
    const SqlTable t = WklDb.Query("SELECT Name FROM Schuetzen WHERE Passnr = ?;", {SqlInt(passnr)});
    if (t.Empty()) return std::nullopt;
    return t.Cell(0, 0);
}

// ---- club data ----------------------------------------------------------------------------

std::vector<Disziplin> LoadDisziplinen()
{
    std::vector<Disziplin> d = Disziplin::LoadAll(VereinDb);
    // Disciplines without a name are dropped from the list.
    std::erase_if(d, [](const Disziplin& e) { return e.Bezeichnung.IsEmpty(); });
    return d;
}

AufstellungTeam LoadMschvorgabe(int disc, const AnsiString& heimname)
{
    AufstellungTeam team;
    const SqlTable t = VereinDb.Query("SELECT Passnr, Sname, Posindex FROM Mschvorgabe WHERE Diszindex = ? AND Mschname = ?;",
                                      {SqlInt(disc), SqlText(heimname)});
    for (int i = 0; i < t.RowCount(); ++i) {
        const int64_t r = t.Int(i, 2);
        // A Posindex outside 0..14 is skipped; the guest side and the lanes stay empty.
        if (r < 0 || r >= kAufstellungZeilen) continue;
        team[static_cast<std::size_t>(r)].Passnr = t.Cell(i, 0);
        team[static_cast<std::size_t>(r)].Sname = t.Cell(i, 1);
    }
    return team;
}

// Examples: "0" and "-3" both give 1, and "4" gives 4.
int DgnrAusText(const AnsiString& t) { return static_cast<int>(std::max<int64_t>(1, t.ToInt64())); }

// Examples: "20" gives 15, "0" gives 1, "11" gives 11.
int MschstaerkeAusText(const AnsiString& t) { return static_cast<int>(std::clamp<int64_t>(t.ToInt64(), 1, 15)); }

AnsiString Doppelung::Meldung() const
{
    return AnsiString::Format(art == Streifen ? "Streifennr. %s bereits vorhanden!" : "Passnr. %s bereits vorhanden!",
                              text.c_str());
}

std::optional<Doppelung> FindeDoppelung(const Aufstellung& a)
{
    std::vector<std::string> streifen;
    std::vector<int64_t> passnr;
    // Home rows are checked before guest rows, and within a row the lane before the pass number.
    // The hit reported is therefore the second use: a home lane "07" followed by a guest lane "7"
    // in row 0 gives Streifen, heim false, zeile 0, text "7".
    for (bool heim : {true, false}) {
        const AufstellungTeam& team = heim ? a.Heim : a.Gast;
        for (int r = 0; r < kAufstellungZeilen; ++r) {
            const AufstellungZeile& z = team[static_cast<std::size_t>(r)];
            if (!z.Streifennr.IsEmpty()) {
                const std::string k = StreifenSchluessel(z.Streifennr);
                if (std::find(streifen.begin(), streifen.end(), k) != streifen.end())
                    return Doppelung{Doppelung::Streifen, heim, r, z.Streifennr};
                streifen.push_back(k);
            }
            // Pass numbers below 1 are not checked, so any number of rows may leave them out.
            const int64_t p = z.Passnr.ToInt64();
            if (p >= 1) {
                if (std::find(passnr.begin(), passnr.end(), p) != passnr.end())
                    return Doppelung{Doppelung::Passnr, heim, r, z.Passnr};
                passnr.push_back(p);
            }
        }
    }
    return std::nullopt;
}

int NeuerTindex()
{
    // MAX over an empty table yields a NULL, which reads back as an empty cell and gives 0. A
    // table whose highest Tindex is 41 gives 42.
    const SqlTable t = VereinDb.Query("SELECT MAX(Tindex) FROM Mannschaft;");
    if (t.Empty() || t.Cell(0, 0).IsEmpty()) return 0;
    return static_cast<int>(t.Int(0, 0)) + 1;
}

SpeicherStatus SaveMannschaftsaufstellung(const Aufstellung& a, int Tindex)
{
    SpeicherStatus st;
    // Tindex -1 is rejected, -2 or below means a new line-up, and 0 or above updates that row.
    if (Tindex == -1) {
        st.ergebnis = SpeicherErgebnis::UngueltigerIndex;
        return st;
    }
    if (auto d = FindeDoppelung(a)) {
        st.ergebnis = SpeicherErgebnis::Doppelt;
        st.doppelt = d;
        return st;
    }
    const bool neu = Tindex < -1;
    const int dgnr = DgnrAusText(a.Dgnr);
    const int mschstaerke = MschstaerkeAusText(a.Mschstaerke);
    AnsiString mklname = a.Mklname;
    // An empty class name is stored as a single space.
    if (mklname.IsEmpty()) mklname = " ";
    // A line-up made by hand stores zeros for all club and team numbers.
    const _gegner p = a.WklModus ? a.Paarung : _gegner{};

    Transaction tr(VereinDb);
    // st still holds DbFehler here, so this return and every later early return report a database
    // error without committing.
    if (!tr.Active()) return st;
    if (a.WklModus) {
        Disziplin d;
        d.Nr = a.Diszindex;
        d.Kampfindex = a.Dgindex;
        d.Mklindex = a.Mklindex;
        // Only Kampfindex and Mklindex are named for saving, so the discipline's other fields are
        // not written by this step.
        if (!d.Save(VereinDb, {&Disziplin::Kampfindex, &Disziplin::Mklindex})) return st;
    }
    // The order of the values matches the column order of both statements: the INSERT puts Tindex
    // in front and the UPDATE appends it for its WHERE.
    const std::vector<SqlValue> werte = {SqlInt(a.Diszindex), SqlText(mklname),     SqlInt(a.Mklindex),
                                         SqlInt(a.Dgindex),   SqlInt(dgnr),          SqlText(a.Dgtermin),
                                         SqlInt(a.Paarindex), SqlInt(a.Sortflag),    SqlInt(mschstaerke),
                                         SqlInt(p.Heimvrnr),  SqlInt(p.Heimmschnr),  SqlInt(p.Gastvrnr),
                                         SqlInt(p.Gastmschnr), SqlText(a.Mschnameheim), SqlText(a.Mschnamegast)};
    if (neu) {
        // The new key is taken inside the transaction, just before the Mannschaft row is inserted
        // under it.
        Tindex = NeuerTindex();
        std::vector<SqlValue> v = {SqlInt(Tindex)};
        v.insert(v.end(), werte.begin(), werte.end());
        if (!VereinDb.Exec("INSERT INTO Mannschaft (Tindex, Diszindex, Mklname, Mklindex, Dgindex, Dgnr, Dgtermin, "
                           "Paarindex, Sortflag, Mschstaerke, Vrnrheim, Rmschnrheim, Vrnrgast, Rmschnrgast, "
                           "Mschnameheim, Mschnamegast) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                           v))
            return st;
    } else {
        std::vector<SqlValue> v = werte;
        v.push_back(SqlInt(Tindex));
        if (!VereinDb.Exec("UPDATE Mannschaft SET Diszindex = ?, Mklname = ?, Mklindex = ?, Dgindex = ?, Dgnr = ?, "
                           "Dgtermin = ?, Paarindex = ?, Sortflag = ?, Mschstaerke = ?, Vrnrheim = ?, Rmschnrheim = ?, "
                           "Vrnrgast = ?, Rmschnrgast = ?, Mschnameheim = ?, Mschnamegast = ? WHERE Tindex = ?;",
                           v))
            return st;
    }
    // The shooter rows need the final Tindex, which is why they come after the Mannschaft row.
    if (!SaveAufstellungZeilen(neu, Tindex, a)) return st;
    if (!SaveMschvorgabe(a)) return st;
    if (!tr.Commit()) return st;
    // The current discipline is changed only once the commit has succeeded.
    Konfigdaten.AktDisziplinIndex = static_cast<int8_t>(a.Diszindex);
    st.ergebnis = SpeicherErgebnis::Gespeichert;
    st.Tindex = Tindex;
    return st;
}

bool LoadMannschaftsaufstellung(int Tindex, Aufstellung& a)
{
    // Both sides are cleared first, so a missing line-up leaves empty shooter rows while the other
    // fields of a keep their old values.
    a.Heim = AufstellungTeam{};
    a.Gast = AufstellungTeam{};
    const SqlTable m = VereinDb.Query("SELECT Diszindex, Mklname, Mklindex, Dgindex, Dgnr, Dgtermin, Paarindex, Sortflag, "
                                      "Mschstaerke, Mschnameheim, Mschnamegast FROM Mannschaft WHERE Tindex = ?;",
                                      {SqlInt(Tindex)});
    const bool gefunden = !m.Empty();
    if (gefunden) {
        a.Diszindex = static_cast<int>(m.Int(0, 0));
        a.Mklname = m.Cell(0, 1);
        a.Mklindex = static_cast<int>(m.Int(0, 2));
        a.Dgindex = static_cast<int>(m.Int(0, 3));
        a.Dgnr = ZahlText(m.Int(0, 4));
        a.Dgtermin = m.Cell(0, 5);
        a.Paarindex = static_cast<int>(m.Int(0, 6));
        // Any stored value of 1 or more becomes 1, and anything else becomes 0.
        a.Sortflag = m.Int(0, 7) >= 1 ? 1 : 0;
        a.Mschstaerke = ZahlText(m.Int(0, 8));
        a.Mschnameheim = m.Cell(0, 9);
        a.Mschnamegast = m.Cell(0, 10);
        // A line-up made by hand stays one even when leader data for its discipline arrived later.
        a.WklModus = a.Mklindex >= 0 && CheckWklDisziplin(a.Diszindex) > 0;
    }
    // Ergebnisse rows are read even when no Mannschaft row was found.
    const SqlTable e = VereinDb.Query("SELECT Heimflag, Ergnr, Passnr, Sname, Streifennr FROM Ergebnisse WHERE Tindex = ?;",
                                      {SqlInt(Tindex)});
    for (int i = 0; i < e.RowCount(); ++i) {
        const int64_t r = e.Int(i, 1);
        if (r < 0 || r >= kAufstellungZeilen) continue;
        // Heimflag 1 selects the home side and any other value the guest side.
        AufstellungZeile& z = (e.Int(i, 0) == 1 ? a.Heim : a.Gast)[static_cast<std::size_t>(r)];
        // A stored pass number of 0 or below comes back as an empty text.
        z.Passnr = e.Int(i, 2) > 0 ? ZahlText(e.Int(i, 2)) : AnsiString();
        z.Sname = e.Cell(i, 3);
        z.Streifennr = e.Cell(i, 4);
    }
    return gefunden;
}

// ---- stored line-ups list -----------------------------------------------------------------

std::vector<MannschaftEintrag> LoadMannschaftsListe()
{
    std::vector<MannschaftEintrag> liste;
    const SqlTable t = VereinDb.Query("SELECT Tindex, Diszindex, Mklname, Dgnr, Mschnameheim, Mschnamegast FROM Mannschaft "
                                      "ORDER BY Tindex DESC;");
    for (int i = 0; i < t.RowCount(); ++i) {
        MannschaftEintrag e;
        e.Tindex = static_cast<int>(t.Int(i, 0));
        // When the discipline no longer exists, only Tindex is filled and DisziplinVorhanden stays
        // false.
        if (const auto d = Disziplin::Load(VereinDb, t.Int(i, 1))) {
            e.DisziplinVorhanden = true;
            e.Disziplin = d->Bezeichnung;
            e.Mklname = t.Cell(i, 2);
            e.Dgnr = static_cast<int>(t.Int(i, 3));
            e.Gegner = AnsiString::Format("%s - %s", t.Cell(i, 4).c_str(), t.Cell(i, 5).c_str());
        }
        liste.push_back(std::move(e));
    }
    return liste;
}

AnsiString LoeschFrage(int Tindex)
{
    const SqlTable t = VereinDb.Query("SELECT Diszindex, Mklname, Dgnr, Mschnameheim, Mschnamegast FROM Mannschaft "
                                      "WHERE Tindex = ?;",
                                      {SqlInt(Tindex)});
    const auto d = Disziplin::Load(VereinDb, t.Int(0, 0));
    const AnsiString gegner = AnsiString::Format("%s - %s", t.Cell(0, 3).c_str(), t.Cell(0, 4).c_str());
    // When the discipline cannot be loaded, its name in the question is left empty.
    return AnsiString::Format("Soll die Mannschaftsaufstellung\n%s,\nKlasse %s,\nDurchgang Nr. %d,\n%s\n entfernt werden ?",
                              d ? d->Bezeichnung.c_str() : "", t.Cell(0, 1).c_str(), static_cast<int>(t.Int(0, 2)), gegner.c_str());
}

bool DeleteMannschaft(int Tindex)
{
    // Negative keys are refused before the database is touched.
    if (Tindex < 0) return false;
    return DeleteAufstellung(VereinDb, Tindex);
}

bool DeleteAlleMannschaften() { return DeleteAlleAufstellungen(VereinDb); }

// ---- shooter picker -----------------------------------------------------------------------

std::optional<AnsiString> GetVereinsname(int club)
{
    const SqlTable t = WklDb.Query("SELECT Name FROM Vereine_gau WHERE Nummer = ?;", {SqlInt(club)});
    if (t.Empty()) return std::nullopt;
    return t.Cell(0, 0);
}

std::vector<SchuetzeEintrag> LoadSchuetzen(int club)
{
    std::vector<SchuetzeEintrag> l;
    const SqlTable t = WklDb.Query("SELECT Passnr, Name, Gebdat FROM Schuetzen WHERE VrNr = ?;", {SqlInt(club)});
    for (int i = 0; i < t.RowCount(); ++i) l.push_back({t.Int(i, 0), t.Cell(i, 1), t.Cell(i, 2)});
    return l;
}

int CompareSchuetzen(const SchuetzeEintrag& a, const SchuetzeEintrag& b, int spalte, int richtung)
{
    if (spalte == 0) {
        // A richtung of -1 turns every result around, which gives a descending order.
        if (a.Passnr < b.Passnr) return -richtung;
        if (a.Passnr > b.Passnr) return richtung;
        return 0;
    }
    // Column 1 compares the names, and any other column other than 0 compares the Gebdat texts.
    return CompareText(spalte == 1 ? a.Name : a.Gebdat, spalte == 1 ? b.Name : b.Gebdat) * richtung;
}

void SortSchuetzen(std::vector<SchuetzeEintrag>& liste, int spalte, int richtung)
{
    // stable_sort keeps entries that compare equal in the order in which they were loaded.
    std::stable_sort(liste.begin(), liste.end(), [&](const SchuetzeEintrag& a, const SchuetzeEintrag& b) {
        return CompareSchuetzen(a, b, spalte, richtung) < 0;
    });
}
