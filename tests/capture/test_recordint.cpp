// The whole numbers of machine records: one reader, three forms. The table holds the inputs on
// which the forms differ; each form keeps what its readers have always accepted.
#include "capture/DisagSchuss.h"
#include "capture/RikaSamSchuss.h"
#include "drivers/RecordInt.h"
#include "drivers/Rm3WinInitstring.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {
using N = std::optional<int32_t>;
constexpr std::nullopt_t nein = std::nullopt;

struct Fall {
    const char* name;
    std::string feld;
    N digits, padded, text;
};

const Fall kFaelle[] = {
    {"plain digits", "7", 7, 7, 7},
    {"leading zeros", "007", 7, 7, 7},
    {"nine digits", "123456789", 123456789, 123456789, 123456789},
    {"ten digits with leading zeros", "0000000007", nein, 7, 7},
    {"beyond int32", "2147483648", nein, nein, nein},
    {"lowest int32", "-2147483648", nein, INT32_MIN, INT32_MIN},
    {"blank before", " 7", nein, 7, 7},
    {"blank after", "7 ", nein, 7, 7},
    {"tab before, CR LF after", "\t7\r\n", nein, 7, 7},
    {"CR before", "\r7", nein, 7, nein},
    {"control character after", std::string("7\x01"), nein, 7, nein},
    {"NUL before", std::string("\0" "7", 2), nein, 7, nein},
    {"plus sign", "+7", nein, 7, 7},
    {"minus sign", "-7", nein, -7, -7},
    {"blank between sign and digits", "- 7", nein, nein, nein},
    {"plus before minus", "+-7", nein, -7, -7},
    {"empty", "", nein, nein, nein},
    {"blanks only", "   ", nein, nein, nein},
    {"blank inside", "1 2", nein, nein, nein},
    {"decimal point", "9.5", nein, nein, nein},
    {"trailing letter", "7a", nein, nein, nein},
};
}

TEST(RecordInt, EachFormReadsTheInputsOnWhichTheFormsDiffer)
{
    for (const Fall& f : kFaelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(ParseRecordInt(f.feld, RecordInt::Digits), f.digits);
        EXPECT_EQ(ParseRecordInt(f.feld, RecordInt::Padded), f.padded);
        EXPECT_EQ(ParseRecordInt(f.feld, RecordInt::Text), f.text);
    }
}

TEST(RecordInt, AFieldThatIsNoNumberLeavesTheTargetAsItWas)
{
    int32_t wert = 42;
    EXPECT_FALSE(ParseRecordInt("x", RecordInt::Padded, wert));
    EXPECT_EQ(wert, 42);
    EXPECT_TRUE(ParseRecordInt(" 8", RecordInt::Padded, wert));
    EXPECT_EQ(wert, 8);
}

// Each reader keeps its own form: a signed shot number is no DISAG shot number, a RIKA ring
// value may stand between control characters, the settings text takes CR LF after the number.
TEST(RecordInt, EachReaderKeepsItsForm)
{
    EXPECT_EQ(LeseDisagSchuss("SCH=3;9.5;12.3;45.0").Schussnr, 3);
    EXPECT_EQ(LeseDisagSchuss("SCH=+3;9.5;12.3;45.0").Schussnr, 10);
    EXPECT_EQ(LeseDisagSchuss("SCH=0000000003;9.5;12.3;45.0").Schussnr, 10);

    // RIKA: head of 28 characters, the count at 28, the first block at 32.
    std::string rika(28, ' ');
    rika += "001 ";
    rika += std::string("\x01" "9", 2) + "5 00012 000010 000020 ";
    const auto schuesse = LeseRikaDatensatz(AnsiString(rika), nullptr);
    ASSERT_EQ(schuesse.size(), 1u);
    EXPECT_TRUE(schuesse[0].Lesbar);
    EXPECT_EQ(schuesse[0].Ringwert, 9);

    TRm3WinInitstring s;
    s.SetScheibenschusszahl(" 5\r\n");
    EXPECT_EQ(s.Scheibenschusszahl(), "5");
    EXPECT_THROW(s.SetScheibenschusszahl("\r5"), EConvertError);
}
