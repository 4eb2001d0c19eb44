/*
 * Gathers the ring values of machine shots that found no field and builds the user's message from
 * them. It keeps the first kBehalten values, the newest value and the total count, so Text can
 * list every value or shorten the middle with a gap mark.
 */
#include "OhneFeldListe.h"

#include <algorithm>

void OhneFeldListe::Add(const AnsiString& ringwert)
{
    if (m_erste.size() < kBehalten) m_erste.push_back(ringwert);
    m_letzter = ringwert;
    ++m_count;
}

void OhneFeldListe::Clear()
{
    m_erste.clear();
    m_letzter = AnsiString();
    m_count = 0;
}

AnsiString OhneFeldListe::Text(int erste) const
{
    if (m_count == 0) return AnsiString();
    if (m_count == 1) return AnsiString::Format("Kein freies Feld mehr: Schuss %s nicht gespeichert", m_letzter.c_str());
    // Every value is known while the kept start and the newest one meet.
    const int bekannt = static_cast<int>(m_erste.size());
    const bool ganz = bekannt + 1 >= m_count;
    const int vorn = std::clamp(erste, 1, bekannt);
    std::string werte;
    auto dazu = [&werte](const AnsiString& w) {
        if (!werte.empty()) werte += ", ";
        werte += w.str();
    };
    // With five shots and erste 3, 3 + 1 is below 5, so the text shows the first three values, the
    // gap mark and the fifth. With erste 5 it shows the first four and then the newest.
    if (ganz && erste + 1 >= m_count) {
        for (int i = 0; i < std::min(bekannt, m_count - 1); ++i) dazu(m_erste[static_cast<std::size_t>(i)]);
    } else {
        for (int i = 0; i < vorn; ++i) dazu(m_erste[static_cast<std::size_t>(i)]);
        dazu("\x85");
    }
    dazu(m_letzter);
    return AnsiString::Format("Kein freies Feld mehr: %d Sch\xfc" "sse nicht gespeichert: %s", m_count, werte.c_str());
}
