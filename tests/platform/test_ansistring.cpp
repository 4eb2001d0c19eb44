/*
 * Tests the platform string layer: converting between Windows-1252 bytes and QString, printf-style
 * formatting that ignores the user's locale, integer parsing that reports failure rather than
 * throwing, fixed-width byte fields, and the message-box service with scripted answers. The locale
 * test changes LC_NUMERIC and restores it before its last check.
 */
#include "platform/AnsiString.h"
#include "support/Fixtures.h"

#include <QString>
#include <clocale>
#include <gtest/gtest.h>

TEST(Cp1252, RoundTripsEveryAssignedByte)
{
    for (int b = 1; b < 256; ++b) {
        // These five bytes are unassigned in Windows-1252, so no round trip is expected for them.
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
        const std::string in(1, char(b));
        EXPECT_EQ(cp1252::fromQString(cp1252::toQString(in)), in) << b;
    }
    EXPECT_EQ(cp1252::toQString("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(cp1252::fromQString(QString::fromUtf8("Schütze €")), "Sch\xfctze \x80");
}

TEST(Cp1252, UnrepresentableBecomesQuestionMark)
{
    // The emoji lies outside the BMP, yet it yields a single '?', not one per UTF-16 surrogate.
    EXPECT_EQ(cp1252::fromQString(QString::fromUtf8("a\u0416b\U0001F600c")), "a?b?c");
}

TEST(AnsiStringFormat, IgnoresUserLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    // A German locale would print 9,5; if neither name is installed, only the restore and the
    // later check run.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE")) {
        EXPECT_EQ(AnsiString::Format("%.1f", 9.5).str(), "9.5");
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(AnsiString::Format("%s-%03d %.2f", "Heim", 7, 1.25).str(), "Heim-007 1.25");
}

TEST(AnsiStringNumbers, ParsesWithoutExceptions)
{
    struct Case { const char* text; bool ok; int64_t value; };
    const Case cases[] = {{"42", true, 42},     {" 7 ", true, 7},   {"-3", true, -3},  {"+5", true, 5},
                          {"", false, 0},       {"abc", false, 0},  {"12x", false, 0}, {"9999999999", true, 9999999999LL},
                          {"99999999999999999999", false, 0}};
    for (const auto& c : cases) {
        int64_t v = -1;
        EXPECT_EQ(parseInt64(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // Unlike parseInt64, which rejects "12x", ToInt keeps the leading digits and gives 0 when
    // there are none.
    EXPECT_EQ(AnsiString("12x").ToInt(), 12);
    EXPECT_EQ(AnsiString("x").ToInt(), 0);
    EXPECT_EQ(AnsiString("").ToInt(), 0);
}

TEST(FixedField, ReadsWithinWidthAndCutsToWidthLessOne)
{
    unsigned char f[6];
    // A six-byte field keeps five characters and ends with a NUL.
    writeFixedField(f, sizeof f, "abcdefgh");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(f), 6), std::string("abcde\0", 6));
    const unsigned char full[4] = {'w', 'x', 'y', 'z'};  // no terminating NUL
    EXPECT_EQ(readFixedField(full, 4), "wxyz");
}

TEST(MessageBoxService, ScriptedAnswersAndSqlErrorBox)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    EXPECT_EQ(ShowMessageBox("Frage?", "Info", MB_YESNO | MB_ICONQUESTION), IDNO);
    ShowSqlError("SELECT 1", "kaputt");
    // Two boxes: the scripted question, then the SQL error.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text.str(), "Fehler\n\rSELECT 1\n\rkaputt");
    EXPECT_EQ(boxes.Shown()[1].caption.str(), "Fehler");
    EXPECT_EQ(boxes.Shown()[1].icon(), 0u);
}
