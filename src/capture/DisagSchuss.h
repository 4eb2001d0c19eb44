#pragma once
// A shot record of a DISAG machine, "SCH=" shot number ";" ring value ";" Teiler ";" direction
// [";" ...], read into what the results-entry window stores. Read without locale or exceptions:
// a field that is no number never stops the shot from being stored.
#include "RikaSamSchuss.h"
#include "platform/AnsiString.h"

#include <cstdint>

struct DisagSchuss {
    int32_t Schussnr = 10;   // the machine's shot number on its card (10 when it is no number)
    // The ring value is a number ("9.8": digits, a point, digits) of at most 10.9 rings. Any
    // other record is no shot: the window stores nothing for it.
    bool Lesbar = false;
    int32_t Ringwert = 0;    // whole rings
    int32_t Ringwert_z = 0;  // tenths
    int32_t Teilerwert = 0;  // in tenths of the machine's unit
    float Teiler = 0;        // Teilerwert x 0.1
    int32_t x = 0, y = 0;    // hit position, when computed
    bool Position = false;
    int32_t Kflag = 0;       // 1: drawn on the target picture
    int32_t Gflag = 0;       // 1: counts for the Teiler ranking
};

bool IstDisagSchuss(const AnsiString& data);
DisagSchuss LeseDisagSchuss(const AnsiString& data);
// The shot as every machine family hands it to the lane.
MaschinenSchuss AlsMaschinenSchuss(const DisagSchuss& d);

// Hit position from the Teiler and the direction in degrees (0 up, 90 right), each coordinate
// truncated towards zero; false when the direction is not finite.
bool DisagTrefferlage(float teiler, float winkelGrad, int32_t& x, int32_t& y);
