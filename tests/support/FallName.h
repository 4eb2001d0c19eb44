#pragma once
// Test cases of a table print as their name (not as bytes) in test output and test names.
#include <ostream>

template <class Fall>
    requires requires(const Fall& f) { f.name; }
void PrintTo(const Fall& f, std::ostream* os)
{
    *os << f.name;
}
