#pragma once
// Team names from the leader data and the day numbers that date an import.
#include "platform/AnsiString.h"

#include <QDate>
#include <cstdint>

// Club name, a blank and the Roman numeral of the team; empty when the club is unknown.
AnsiString GetMannschaftsname(int32_t vereinsnummer, int32_t mannschaftsnummer);
// Days of a non-leap year before the month (1..12), else 0.
int32_t GetTageVorMonat(int32_t monat);
// (year mod 100) * 365 + days before the month + day of month; leap days are not counted.
int32_t GetTagesnummer(const QDate& datum);
int32_t GetTagesnummer();
// True when the leader data were imported 5 or more day numbers ago.
bool CheckWklDatenAlter();
