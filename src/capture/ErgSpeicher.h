#pragma once
// Shots, Teiler values and lane results in the club database.
// A shot is keyed by (Tindex, Streifennr, Ergnr); the writers keep one row per key.
// Every change of a lane is one transaction: it is stored whole or not at all.
#include "data/Database.h"
#include "platform/AnsiString.h"

#include <cstdint>
#include <optional>
#include <vector>

struct pelk32_schuss {
    int32_t Tindex = 0;
    AnsiString Streifennr;
    int32_t Ergnr = 0;
    int32_t Ringwert = 0;
    int32_t Ringwert_z = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t Kflag = 0;
};

struct pelk32_teiler {
    int32_t Tindex = 0;
    AnsiString Streifennr;
    int32_t Ergnr = 0;
    int32_t Teilerwert = 0;
    int32_t Gflag = 0;
};

// Inserts or updates the shot's row, the Teiler row when one is given, and the lane's
// Ergsumme/Ergsumme_z, in one transaction. A failed statement shows the SQL error box and
// rolls everything back. An empty lane text writes nothing. True when stored.
bool SpeichereSchuss(Database& db, const pelk32_schuss& s, const pelk32_teiler* t = nullptr);
// Inserts or updates one Teiler row in a transaction of its own; empty lane text: nothing.
bool SpeichereTeiler(Database& db, const pelk32_teiler& t);
// Recomputes Ergsumme and Ergsumme_z of the lane from its Schuss rows; empty lane text: nothing.
bool BerechneErgsumme(Database& db, int32_t Tindex, const AnsiString& Streifennr);
// Deletes the lane's Schuss and Teiler rows and sets its result to 0, in one transaction.
bool LoescheStreifenErgebnisse(Database& db, int32_t Tindex, const AnsiString& Streifennr);

// The stored shot of one key, if any.
std::optional<pelk32_schuss> LeseSchuss(const Database& db, int32_t Tindex, const AnsiString& Streifennr, int32_t Ergnr);
// The lane's shots in ascending Ergnr order.
std::vector<pelk32_schuss> LeseSchuesse(const Database& db, int32_t Tindex, const AnsiString& Streifennr);

// "Name, team" of the shooter on the lane; without a result row ", guest team"; empty without a line-up.
AnsiString SchuetzenNameText(const Database& db, int32_t Tindex, const AnsiString& Streifennr);
