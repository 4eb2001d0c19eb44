#pragma once
// Machine shots that found no free field in the lane: neither shown nor stored, so the user must
// learn every one of them (how many, and their ring values) to type them into the right lane. They
// are gathered across records until the user acts on them.
#include "platform/AnsiString.h"

#include <vector>

class OhneFeldListe {
public:
    // The ring value as the user reads it on the machine ("?" for a shot it could not read).
    void Add(const AnsiString& ringwert);
    void Clear();
    int Count() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    // The message: every value, or, with erste below the count, the first erste values, "…" and
    // the last one. Empty without shots.
    AnsiString Text(int erste) const;
    AnsiString Text() const { return Text(m_count); }

private:
    // Only so many are kept from the start of the list (a runaway machine); the newest is kept too.
    static constexpr std::size_t kBehalten = 200;
    std::vector<AnsiString> m_erste;
    AnsiString m_letzter;
    int m_count = 0;
};
