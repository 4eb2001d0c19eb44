// The lane model on its own: sequences of machine shots, typed values, entered fields,
// corrections and deletions, and where each value ends up.
#include "capture/LaneModel.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

namespace {
MaschinenSchuss Ring(int ringe)
{
    MaschinenSchuss s;
    s.Lesbar = true;
    s.TeilerGelesen = true;
    s.Ringwert = ringe;
    s.Ringwert_z = ringe * 10;
    s.Teilerwert = 100 + ringe;
    s.x = ringe;
    s.y = -ringe;
    s.Kflag = s.Gflag = 1;
    return s;
}

MaschinenSchuss Unlesbar()
{
    MaschinenSchuss s;
    s.Lesbar = false;
    return s;
}

// What the lane stored, by field.
struct Speicher {
    std::map<int, pelk32_schuss> schuesse;
    std::map<int, pelk32_teiler> teiler;
    int schreibvorgaenge = 0;
    bool fehler = false;
};

struct Schritt {
    std::string was;
    std::function<void(LaneModel&, Speicher&)> tun;
};

Schritt Laden(int felder, std::vector<std::pair<int, int>> gespeichert = {})
{
    return {"laden", [=](LaneModel& m, Speicher& sp) {
                std::vector<pelk32_schuss> zeilen;
                for (auto [ergnr, ringe] : gespeichert) {
                    zeilen.push_back({5, "12", ergnr, ringe, ringe * 10, 0, 0, 0});
                    sp.schuesse[ergnr] = zeilen.back();
                }
                m.Load(5, "12", felder, false, zeilen);
            }};
}
// A DISAG shot; every one is a record of its own.
Schritt Maschine(int ringe)
{
    return {"maschine", [=](LaneModel& m, Speicher&) {
                static int nummer = 0;
                ++nummer;
                m.DisagShot(AnsiString::Format("SCH=%d;%d.0", nummer, ringe), nummer, Ring(ringe), 0);
            }};
}
Schritt MaschineUnlesbar()
{
    return {"unlesbar", [](LaneModel& m, Speicher&) { m.DisagShot("SCH=0;x.y", 0, Unlesbar(), 0); }};
}
Schritt Disag(const char* satz, int nummer, int ringe)
{
    return {satz, [=](LaneModel& m, Speicher&) { m.DisagShot(satz, nummer, Ring(ringe), 0); }};
}
Schritt Sta() { return {"STA", [](LaneModel& m, Speicher&) { m.DisagLine("STA=1"); }}; }
Schritt Satz(std::vector<int> ringe)
{
    return {"satz", [=](LaneModel& m, Speicher&) {
                std::vector<MaschinenSchuss> s;
                for (int r : ringe) s.push_back(r < 0 ? Unlesbar() : Ring(r));
                m.MachineRecord(s, 1, 2);
            }};
}
// The user enters a field (click, Tab, Enter, arrow key).
Schritt Betreten(int i) { return {"betreten", [=](LaneModel& m, Speicher&) { m.Enter(i); }}; }
Schritt Tippen(int i, const char* text) { return {"tippen", [=](LaneModel& m, Speicher&) { m.Type(i, text); }}; }
// The user leaves a field; byUser false: the machine moved the focus away.
Schritt Verlassen(int i, bool durchBenutzer = true)
{
    return {"verlassen", [=](LaneModel& m, Speicher&) { m.Leave(i, true, durchBenutzer); }};
}
// Typing a value and Enter: stored on leaving, the next field entered.
Schritt Eingabe(int i, const char* text)
{
    return {"eingabe", [=](LaneModel& m, Speicher&) {
                m.Enter(i);
                m.Type(i, text);
                m.Leave(i, true, true);
                if (i + 1 < m.Fields) m.Enter(i + 1);
            }};
}
Schritt Loeschen() { return {"loeschen", [](LaneModel& m, Speicher& sp) { sp.schuesse.clear(), m.Cleared(); }}; }
Schritt SpeicherFaellt(bool f) { return {"speicherfehler", [=](LaneModel&, Speicher& sp) { sp.fehler = f; }}; }

struct Fall {
    std::string name;
    std::vector<Schritt> schritte;
    std::string felder;   // the texts of the lane's fields, "_" for empty, up to the last non-empty
    int schussIndex;
    int grau;
    std::string gespeichert;   // "Ergnr:Ringwert" of every stored row
    friend void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }
};

std::string Texte(const LaneModel& m)
{
    std::vector<std::string> t;
    for (int i = 0; i < m.Fields; ++i) t.push_back(m.At(i).Text.IsEmpty() ? "_" : m.At(i).Text.str());
    while (!t.empty() && t.back() == "_") t.pop_back();
    std::string s;
    for (const auto& x : t) s += (s.empty() ? "" : " ") + x;
    return s;
}

std::string Gespeichert(const Speicher& sp)
{
    std::string s;
    for (const auto& [ergnr, z] : sp.schuesse) s += (s.empty() ? "" : " ") + std::to_string(ergnr) + ":" + std::to_string(z.Ringwert);
    return s;
}

class LaneModelFolgen : public testing::TestWithParam<Fall> {};
}

TEST_P(LaneModelFolgen, ValuesEndUpWhereTheyBelong)
{
    const Fall& f = GetParam();
    LaneModel m;
    Speicher sp;
    m.Store = [&](const pelk32_schuss& s, const pelk32_teiler* t) {
        if (sp.fehler) return false;
        ++sp.schreibvorgaenge;
        sp.schuesse[s.Ergnr] = s;
        if (t) sp.teiler[t->Ergnr] = *t;
        return true;
    };
    for (const Schritt& s : f.schritte) s.tun(m, sp);
    EXPECT_EQ(Texte(m), f.felder);
    EXPECT_EQ(m.SchussIndex, f.schussIndex);
    EXPECT_EQ(m.Grey, f.grau);
    EXPECT_EQ(Gespeichert(sp), f.gespeichert);
    // Every stored row is what its field shows.
    for (const auto& [ergnr, z] : sp.schuesse) {
        if (ergnr < m.Fields) {
            EXPECT_EQ(m.At(ergnr).Text, AnsiString::Format("%d", z.Ringwert)) << ergnr;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streifen, LaneModelFolgen,
    testing::Values(
        Fall{"MachineShotsFillTheLaneInOrder", {Laden(10), Maschine(9), Maschine(8)}, "9 8", 2, 1, "0:9 1:8"},
        Fall{"LoadedLaneGoesOnAfterItsHighestShot", {Laden(10, {{0, 9}, {3, 7}}), Maschine(8)}, "9 _ _ 7 8", 5, 4, "0:9 3:7 4:8"},
        // After "Schuss 2 nicht lesbar" the user types it; Enter moves on to the stored shot 3.
        Fall{"TypedValueAfterAnUnreadableShotDoesNotLetTheNextShotReplaceShot3",
             {Laden(10), Maschine(9), MaschineUnlesbar(), Maschine(9), Eingabe(1, "7"), Maschine(10)},
             "9 7 9 10", 4, 3, "0:9 1:7 2:9 3:10"},
        Fall{"ClickingAnEmptyFieldSendsTheNextShotThere", {Laden(10), Maschine(9), Betreten(5), Maschine(8)}, "9 _ _ _ _ 8", 6, 5,
             "0:9 5:8"},
        Fall{"ClickingAStoredFieldSendsTheNextShotToTheNextEmptyOne",
             {Laden(10, {{0, 9}, {1, 9}, {2, 9}}), Betreten(1), Maschine(7)}, "9 9 9 7", 4, 3, "0:9 1:9 2:9 3:7"},
        Fall{"TextTypedButNotYetLeftIsNotOverwritten", {Laden(10), Betreten(0), Tippen(0, "8"), Maschine(9), Verlassen(0, false)},
             "8 9", 2, 1, "0:8 1:9"},
        // The user typed "1" and erased it again: still typing there.
        Fall{"AFieldTypedEmptyStaysTheUsersUntilLeft",
             {Laden(10), Maschine(9), Betreten(1), Tippen(1, "1"), Tippen(1, ""), Maschine(8)}, "9 _ 8", 3, 2, "0:9 2:8"},
        Fall{"FullLaneDropsTheShotAndKeepsEveryValue",
             {Laden(3, {{0, 9}, {1, 8}, {2, 7}}), Maschine(10)}, "9 8 7", 1, 0, "0:9 1:8 2:7"},
        Fall{"LeavingTheLastFieldStartsAtTheTopAndTheShotTakesTheFirstEmptyField",
             {Laden(10, {{0, 9}, {1, 9}}), Betreten(9), Tippen(9, "6"), Verlassen(9), Maschine(8)}, "9 9 8 _ _ _ _ _ _ 6", 3, 2,
             "0:9 1:9 2:8 9:6"},
        Fall{"TheMachineMovingTheFocusOffTheLastFieldStartsNothingAgain",
             {Laden(10, {{0, 9}}), Betreten(9), Maschine(8), Verlassen(9, false), Maschine(7)}, "9 _ _ _ _ _ _ _ _ 8", 11, 9,
             "0:9 9:8"},
        Fall{"ShotBeyondTheFieldsCountsAsACompleteLane", {Laden(4, {{0, 9}, {1, 9}, {45, 9}}), Maschine(8)}, "9 9 8", 3, 2,
             "0:9 1:9 2:8 45:9"},
        Fall{"DisagRecordSentAgainIsStoredOnce",
             {Laden(10), Disag("SCH=3;9.3;12.0;90.0", 3, 9), Disag("SCH=3;9.3;12.0;90.0", 3, 9), Disag("SCH=4;8.1;12.0;90.0", 4, 8)},
             "9 8", 2, 1, "0:9 1:8"},
        Fall{"ADisagRecordSentAgainAfterTheLaneChangedStaysInItsLane",
             {Laden(10), Disag("SCH=2;9.3;12.0;90.0", 2, 9), Laden(10), Disag("SCH=2;9.3;12.0;90.0", 2, 9), Disag("SCH=3;7.7;1.0;1.0", 3, 7)},
             "7", 1, 0, "0:7"},
        Fall{"TheSameDisagRecordOnTheNextCardIsANewShot",
             {Laden(10), Disag("SCH=1;9.3;12.0;90.0", 1, 9), Sta(), Disag("SCH=1;9.3;12.0;90.0", 1, 9)}, "9 9", 2, 1, "0:9 1:9"},
        Fall{"RecordOfSeveralShotsPassesOverStoredFields",
             {Laden(10, {{1, 10}}), Betreten(0), Satz({9, 8, -1, 7})}, "9 10 8 _ 7", 5, 4, "0:9 1:10 2:8 4:7"},
        Fall{"DeletingEmptiesTheLaneAndStartsAtTheTop", {Laden(10, {{0, 9}, {1, 9}}), Loeschen(), Maschine(8)}, "8", 1, 0, "0:8"},
        Fall{"AFailedWriteShowsTheShotAndStoresItWhenTheFieldIsLeft",
             {Laden(10), SpeicherFaellt(true), Maschine(9), SpeicherFaellt(false), Betreten(0), Verlassen(0)}, "9", 0, 0, "0:9"},
        Fall{"AValueNoTargetGivesIsRefusedAndTheStoredOneShownAgain",
             {Laden(10, {{0, 9}}), Betreten(0), Tippen(0, "12"), Verlassen(0)}, "9", 0, 0, "0:9"}),
    CaseName());

TEST(LaneModel, EnteringAFieldMovesTheGreyMarkOnlyOnceTheUserMoves)
{
    LaneModel m;
    m.Load(5, "12", 40, false, {{5, "12", 0, 9, 90, 0, 0, 0}, {5, "12", 1, 9, 90, 0, 0, 0}});
    EXPECT_EQ(m.Grey, 1);
    EXPECT_EQ(m.EingabeStatus, -1);
    // The focus going to the next shot's field after loading shows the loaded current shot.
    EXPECT_EQ(m.Enter(2), std::optional<int>(1));
    EXPECT_EQ(m.Grey, 1);
    EXPECT_EQ(m.SchussIndex, 2);
    // The user moves: the grey mark follows, the picture shows that shot.
    EXPECT_EQ(m.Enter(7), std::optional<int>(7));
    EXPECT_EQ(m.Grey, 7);
    // A machine shot marks its own field; the entry that follows it draws nothing.
    m.MachineShot(Ring(8), 1, 2);
    EXPECT_EQ(m.EingabeStatus, 1);
    EXPECT_EQ(m.Enter(7), std::nullopt);
    EXPECT_EQ(m.EingabeStatus, -2);
}

TEST(LaneModel, ACorrectionFindsTheFieldItsShotWentTo)
{
    LaneModel m;
    std::map<int, pelk32_schuss> gespeichert;
    m.Store = [&](const pelk32_schuss& s, const pelk32_teiler*) {
        gespeichert[s.Ergnr] = s;
        return true;
    };
    m.Load(5, "12", 20, true, {{5, "12", 1, 8, 80, 0, 0, 0}});
    m.Enter(0);
    // Shots 1 to 3 of a card: the second passes over the stored field 1.
    m.DisagShot("SCH=1;9.5;30.0;90.0", 1, Ring(9), 0);
    m.DisagShot("SCH=2;9.6;30.0;90.0", 2, Ring(9), 0);
    m.DisagShot("SCH=3;9.7;30.0;90.0", 3, Ring(9), 0);
    EXPECT_EQ(m.CorrectionField(1, 10), 0);
    EXPECT_EQ(m.CorrectionField(2, 10), 2);
    EXPECT_EQ(m.CorrectionField(3, 10), 3);
    // A shot this lane did not take, counted back from the next shot's place: before the lane.
    EXPECT_EQ(m.CorrectionField(5, 10), -1);
    // Confirmed unchanged: nothing written; changed: written without mark.
    gespeichert.clear();
    EXPECT_FALSE(m.Correct(2, "9.0", "9.0"));
    EXPECT_TRUE(m.Correct(2, "9.8", "9.0"));
    EXPECT_EQ(gespeichert.at(2).Ringwert_z, 98);
    EXPECT_EQ(gespeichert.at(2).Kflag, 0);
    EXPECT_EQ(m.At(2).Text, "9.8");
    EXPECT_EQ(m.At(1).Text, "8.0");
    // A new card: the numbers count from the place again.
    m.DisagLine("STA");
    EXPECT_EQ(m.CorrectionField(1, 1), 3);
}

TEST(LaneModel, AWriteTriedAgainWritesTheRowAsItCame)
{
    LaneModel m;
    bool fehler = true;
    std::map<int, pelk32_schuss> schuesse;
    std::map<int, pelk32_teiler> teiler;
    m.Store = [&](const pelk32_schuss& s, const pelk32_teiler* t) {
        if (fehler) return false;
        schuesse[s.Ergnr] = s;
        if (t) teiler[t->Ergnr] = *t;
        return true;
    };
    m.Load(5, "12", 10, false, {});
    // Two machine shots the database refuses; the machine confirms the second's value.
    m.DisagShot("SCH=1;9.0;109.0;90.0", 1, Ring(9), 0);
    m.DisagShot("SCH=2;8.0;108.0;90.0", 2, Ring(8), 0);
    EXPECT_FALSE(m.Correct(1, "8", "8"));
    EXPECT_TRUE(m.At(1).Edited);
    // The user types over the first before leaving it.
    m.Enter(0);
    m.Type(0, "7");
    fehler = false;
    m.Leave(0, true, true);
    m.Enter(1);
    m.Leave(1, true, true);
    EXPECT_EQ(schuesse.at(0).Ringwert, 7);
    EXPECT_EQ(schuesse.at(0).Kflag, 0);
    EXPECT_EQ(teiler.at(0).Teilerwert, 0);
    // The machine's shot with its position, mark and Teiler.
    EXPECT_EQ(schuesse.at(1).Ringwert, 8);
    EXPECT_EQ(schuesse.at(1).x, 8);
    EXPECT_EQ(schuesse.at(1).Kflag, 1);
    EXPECT_EQ(teiler.at(1).Teilerwert, 108);
    EXPECT_EQ(teiler.at(1).Gflag, 1);
    EXPECT_FALSE(m.At(1).Edited);
}
