// The message that names the machine shots which found no free field.
#include "capture/OhneFeldListe.h"

#include <gtest/gtest.h>
#include <string>

TEST(OhneFeldListe, NamesTheCountAndEveryValueOrTheFirstOnesAndTheNewest)
{
    const std::string viele = "Kein freies Feld mehr: %d Sch\xfcsse nicht gespeichert: ";
    struct Fall {
        const char* name;
        int anzahl;     // values "1.0", "2.0", ... in this order
        int erste;      // -1: every value
        std::string text;
    };
    // Each case gives the expected text; the "thousand" case leaves it empty because its text is
    // checked by its start, its end and its length instead.
    const Fall faelle[] = {
        {"none", 0, -1, ""},
        {"one", 1, -1, "Kein freies Feld mehr: Schuss 1.0 nicht gespeichert"},
        {"two", 2, -1, "Kein freies Feld mehr: 2 Sch\xfcsse nicht gespeichert: 1.0, 2.0"},
        {"four", 4, -1, "Kein freies Feld mehr: 4 Sch\xfcsse nicht gespeichert: 1.0, 2.0, 3.0, 4.0"},
        {"six, the first two and the newest", 6, 2, "Kein freies Feld mehr: 6 Sch\xfcsse nicht gespeichert: 1.0, 2.0, \x85, 6.0"},
        {"six, the first five are all but the newest", 6, 5,
         "Kein freies Feld mehr: 6 Sch\xfcsse nicht gespeichert: 1.0, 2.0, 3.0, 4.0, 5.0, 6.0"},
        // A runaway machine: the start and the newest are kept, the count is whole.
        {"thousand", 1000, -1, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        OhneFeldListe l;
        // Values are added as "1.0", "2.0", … in order, so the expected lists can be compared by
        // position.
        for (int i = 1; i <= f.anzahl; ++i) l.Add(AnsiString::Format("%d.0", i));
        EXPECT_EQ(l.Count(), f.anzahl);
        // A negative erste calls Text() with no argument; otherwise Text(erste). With six values,
        // erste 2 gives the first two, the marker and 6.0, while erste 5 leaves nothing between
        // the first five and the newest, so all six are listed.
        const std::string text = (f.erste < 0 ? l.Text() : l.Text(f.erste)).str();
        // The thousand case checks the start, the marker before the newest value and a size under
        // 2000, so the text stays bounded.
        if (f.anzahl == 1000) {
            EXPECT_EQ(text.rfind("Kein freies Feld mehr: 1000 Sch\xfcsse nicht gespeichert: 1.0, 2.0, ", 0), 0u);
            EXPECT_NE(text.find(", \x85, 1000.0"), std::string::npos);
            EXPECT_LT(text.size(), 2000u);
        } else {
            EXPECT_EQ(text, f.text);
        }
        // After Clear the list must be empty and give an empty text.
        l.Clear();
        EXPECT_TRUE(l.Empty());
        EXPECT_EQ(l.Text().str(), "");
    }
}
