#pragma once
// A line-up's list position: its rank among the Mannschaft rows by Tindex descending (0 = newest).
#include <cstdint>

// Tindex of the n-th line-up, -1 outside the list.
int32_t GetTindex(int n);
// List position of a line-up, -1 when it does not exist.
int PositionOfTindex(int32_t tindex);
