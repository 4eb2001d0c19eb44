// The target picture rendered into an image and checked pixel by pixel.
#include "ErfassungsFixture.h"

#include "app/Konfig.h"
#include "capture/ErgRingeDlg.h"
#include "capture/ErgScheibeDlg.h"
#include "capture/Scheibenzeichnung.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {
QImage Zeichne(int typ, int S)
{
    QImage bild(S, S, QImage::Format_RGB32);
    bild.fill(Qt::white);
    QPainter p(&bild);
    ZeichneScheibe(p, typ, S);
    return bild;
}

// The pixel at distance r from the centre along the diagonal (clear of the ring numbers).
QRgb Diagonal(const QImage& b, double r)
{
    const int c = b.width() / 2;
    const int d = static_cast<int>(r / std::sqrt(2.0));
    return b.pixel(c + d, c - d) & 0xFFFFFF;
}

constexpr QRgb Weiss = 0xFFFFFF, Schwarz = 0x000000;
}

TEST(ErfassungScheibe, RingGeometryOfTheAirRifleTarget)
{
    // 400 wide: ring step 21.111, innermost radius 2, ring 1 radius 192.
    EXPECT_NEAR(RingRadius(0, 400, 10), 2.0, 1e-4);
    EXPECT_NEAR(RingRadius(0, 400, 9) - RingRadius(0, 400, 10), 21.111, 1e-3);
    EXPECT_NEAR(RingRadius(0, 400, 1), 192.0, 1e-3);
    // The numbers of ring 1 stand at x 13 (left) and 374 (right), from y 185 down.
    const QImage b = Zeichne(0, 400);
    auto schwarzIn = [&](int x0, int y0) {
        int n = 0;
        for (int x = x0; x < x0 + 12; ++x)
            for (int y = y0; y < y0 + 14; ++y) n += qGray(b.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(schwarzIn(13, 185), 3);
    EXPECT_GT(schwarzIn(374, 185), 3);
    EXPECT_EQ(schwarzIn(13, 165), 0);
    EXPECT_STREQ(ScheibenName(0), "Luftgewehr");
    EXPECT_STREQ(ScheibenName(4), "KK-Scheibe 100 m");
    EXPECT_EQ(ScheibenName(5), nullptr);
}

TEST(ErfassungScheibe, TargetsAreBlackFromTheirFirstBlackRingInwards)
{
    struct Fall {
        int typ;
        int ersterSchwarzer;
    };
    const Fall faelle[] = {{0, 4}, {1, 7}, {2, 6}, {3, 4}, {4, 4}};
    const int S = 400;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.typ);
        const QImage b = Zeichne(f.typ, S);
        // Inside the first black ring, halfway into its band: black.
        const double rSchwarz = RingRadius(f.typ, S, f.ersterSchwarzer) - 10;
        const double rWeiss = RingRadius(f.typ, S, f.ersterSchwarzer - 1) - 10;
        EXPECT_EQ(Diagonal(b, rSchwarz), Schwarz);
        if (f.typ == 3) {
            // Small-bore 50 m: the black circle of radius S x 0.38 reaches beyond ring 4.
            EXPECT_EQ(Diagonal(b, S * 0.38 - 5), Schwarz);
            EXPECT_EQ(Diagonal(b, S * 0.38 + 8), Weiss);
        } else {
            EXPECT_EQ(Diagonal(b, rWeiss), Weiss);
        }
        EXPECT_EQ(Diagonal(b, 199), Weiss);
        // On the rifle targets ring 1 lies inside the picture: its outline is black on white.
        if (f.typ == 0 || f.typ == 4) {
            const int c = S / 2;
            EXPECT_EQ(b.pixel(static_cast<int>(c - RingRadius(f.typ, S, 1)), c) & 0xFFFFFF, Schwarz);
        }
    }
    // The inner ten of the pistol target: a white outline of radius S x 0.018 inside the black.
    const QImage lp = Zeichne(1, S);
    int weiss = 0;
    for (int x = S / 2 + 1; x <= S / 2 + 10; ++x) weiss += (lp.pixel(x, S / 2) & 0xFFFFFF) == Weiss;
    EXPECT_EQ(weiss, 1);
    EXPECT_EQ(lp.pixel(S / 2 + 9, S / 2) & 0xFFFFFF, Schwarz);
    // An unknown type draws nothing.
    const QImage leer = Zeichne(9, S);
    EXPECT_EQ(leer.pixel(S / 2, S / 2) & 0xFFFFFF, Weiss);
}

TEST(ErfassungScheibe, MarkSquareFollowsTheMachineUnits)
{
    // A mark at the centre of the 400 air-rifle picture: diameter 40.8, square (179, 179, 220, 220).
    const QRect q = SchussMarkenQuadrat(0, 400, 0, 0);
    EXPECT_EQ(q.left(), 179);
    EXPECT_EQ(q.top(), 179);
    EXPECT_EQ(q.right() + 1, 220);
    EXPECT_EQ(q.bottom() + 1, 220);
    // 248 machine units right and below are 100 picture units: 21.1 pixels on this picture.
    const QRect r = SchussMarkenQuadrat(0, 400, 248, 248);
    EXPECT_EQ(r.center().x() - q.center().x(), 21);
    EXPECT_EQ(r.center().y() - q.center().y(), 21);
}

class ErfassungScheibeFenster : public ErfassungsTest {
protected:
    void SetUp() override
    {
        SetDefaultSchussfarben();
        Konfigdaten.Ringfarben[10] = 0x0000FF;  // red, as a Windows value
        Konfigdaten.Ringfarben[9] = 0xFF0000;   // blue
        Konfigdaten.FarbeUebrigeSchuesse = 0x00FF00;
        ErgScheibeDlg->SetSummenQuelle([this] { return summen; });
        ErgScheibeDlg->show();
        ErgScheibeDlg->resize(400, 400);
        Ereignisse();
        ErgScheibeDlg->Scheibentyp = 0;
    }
    QRgb Pixel(int x, int y) const { return ErgScheibeDlg->Bild().pixel(x, y) & 0xFFFFFF; }
    ScheibenSummen summen;
};

TEST_F(ErfassungScheibeFenster, MarksInTheConfiguredColours)
{
    ASSERT_EQ(ErgScheibeDlg->Bild().width(), 400);
    ErgScheibeDlg->ClearSchussMarken();
    for (int i = 0; i < 4; ++i) ErgScheibeDlg->PutSchussMarke({0, 0, 0, i, 0});
    ErgScheibeDlg->AddSchussMarke({1, "1", 0, 10, 104, 0, 0, 1});      // centre
    ErgScheibeDlg->AddSchussMarke({1, "1", 1, 9, 95, 248 * 3, 0, 1});  // 63 pixels right
    ErgScheibeDlg->AddSchussMarke({1, "1", 2, 8, 80, 248 * 3, -248 * 3, 0});  // no position: no mark
    ErgScheibeDlg->DrawScheibe();
    ErgScheibeDlg->DrawSchussMarken(0, 4);
    EXPECT_EQ(Pixel(200, 200), 0x00FF00u);
    EXPECT_EQ(Pixel(263, 200), 0x00FF00u);
    EXPECT_EQ(Pixel(263, 137), Schwarz);  // where the shot without position would be
    EXPECT_EQ(Pixel(179 + 1, 200), 0x808080u);  // grey rim
    // The selected shot takes the colour of its whole ring value.
    ErgScheibeDlg->SelectSchuss(0);
    EXPECT_EQ(Pixel(200, 200), 0xFF0000u);
    EXPECT_EQ(Pixel(263, 200), 0x00FF00u);
    ErgScheibeDlg->SelectSchuss(1);
    EXPECT_EQ(Pixel(263, 200), 0x0000FFu);
    EXPECT_EQ(ErgScheibeDlg->AusgewaehlterSchuss, 1);
    // Drawing it as an ordinary shot again.
    ErgScheibeDlg->DrawSchuss(1);
    EXPECT_EQ(Pixel(263, 200), 0x00FF00u);
    // Outside the list: no selection.
    ErgScheibeDlg->SelectSchuss(7);
    EXPECT_EQ(ErgScheibeDlg->AusgewaehlterSchuss, -1);
    ErgScheibeDlg->SelectSchuss(-1);
    EXPECT_EQ(ErgScheibeDlg->AusgewaehlterSchuss, -1);
}

TEST_F(ErfassungScheibeFenster, RingValueAboveTenTakesTheColourOfTen)
{
    ErgScheibeDlg->ClearSchussMarken();
    ErgScheibeDlg->PutSchussMarke({0, 0, 250, 0, 1});  // a stored 25.0
    ErgScheibeDlg->PutSchussMarke({0, 0, -30, 1, 1});
    ErgScheibeDlg->SelectSchuss(0);
    EXPECT_EQ(Pixel(200, 200), 0xFF0000u);
    EXPECT_EQ(RingFarbe(-30), FromWinColor(Konfigdaten.Ringfarben[0]));
    EXPECT_EQ(RingFarbe(1000), FromWinColor(Konfigdaten.Ringfarben[10]));
}

TEST_F(ErfassungScheibeFenster, ShotListPlacesAndRanges)
{
    ErgScheibeDlg->ClearSchussMarken();
    for (int i = 0; i < 40; ++i) ErgScheibeDlg->PutSchussMarke({0, 0, 0, i, 0});
    ErgScheibeDlg->PutSchussMarke({5, 5, 90, 12, 1});
    EXPECT_EQ(ErgScheibeDlg->Schussliste.size(), 40u);
    EXPECT_EQ(ErgScheibeDlg->Schussliste[12].x, 5);
    ErgScheibeDlg->PutSchussMarke({5, 5, 90, 40, 1});
    EXPECT_EQ(ErgScheibeDlg->Schussliste.size(), 41u);
    // Series picture: only the marks of the series of the index.
    ErgRingeDlg->CalcScheibenBereich(23, 1);
    EXPECT_EQ(ErgRingeDlg->BereichVon, 20);
    EXPECT_EQ(ErgRingeDlg->BereichBis, 29);
    ErgRingeDlg->CalcScheibenBereich(23, 0);
    EXPECT_EQ(ErgRingeDlg->BereichVon, 0);
    EXPECT_EQ(ErgRingeDlg->BereichBis, 41);
    ErgScheibeDlg->Schussliste.resize(25);
    ErgRingeDlg->CalcScheibenBereich(23, 1);
    EXPECT_EQ(ErgRingeDlg->BereichBis, 24);
}

TEST_F(ErfassungScheibeFenster, SumsAndRingTextAtTheCorners)
{
    summen.zehntel = true;
    summen.gesamt = "";
    summen.serien = {"", ""};
    ErgScheibeDlg->ClearSchussMarken();
    ErgScheibeDlg->PutSchussMarke({0, 0, 95, 0, 1});
    ErgScheibeDlg->SelectSchuss(0);
    // The ring value's silver box at the top left, the white sums box at the bottom right.
    EXPECT_EQ(Pixel(4, 4), 0xC0C0C0u);
    const QImage& b = ErgScheibeDlg->Bild();
    bool schwarzUnten = false;
    for (int x = 300; x < 396; ++x)
        for (int y = 330; y < 398; ++y) schwarzUnten |= (b.pixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_TRUE(schwarzUnten);  // "0,0" and the line above it
}

TEST_F(ErfassungScheibeFenster, AnEmptySumShowsItsZeroWithTheDecimalPointOfTheOthers)
{
    auto bild = [&](const char* erste) {
        summen.serien = {erste, "19.9"};
        ErgScheibeDlg->DrawScheibe();
        ErgScheibeDlg->DrawSerienSummen();
        return ErgScheibeDlg->Bild().copy();
    };
    summen.zehntel = true;
    summen.gesamt = "19.9";
    const QImage punkt = bild("1.0"), komma = bild("1,0"), leer = bild("");
    // Where a point and a comma differ, the empty sum's zero looks like "1.0".
    int stellen = 0;
    for (int y = 0; y < punkt.height(); ++y)
        for (int x = 0; x < punkt.width(); ++x)
            if (punkt.pixel(x, y) != komma.pixel(x, y)) {
                ++stellen;
                EXPECT_EQ(leer.pixel(x, y), punkt.pixel(x, y)) << x << "," << y;
            }
    EXPECT_GT(stellen, 0);
}

TEST_F(ErfassungScheibeFenster, WindowStaysSquare)
{
    ErgScheibeDlg->resize(300, 500);
    Ereignisse();
    EXPECT_EQ(ErgScheibeDlg->width(), ErgScheibeDlg->height());
    EXPECT_EQ(ErgScheibeDlg->Bild().width(), ErgScheibeDlg->Bild().height());
    ErgScheibeDlg->resize(450, 260);
    Ereignisse();
    EXPECT_EQ(ErgScheibeDlg->width(), 450);
    EXPECT_EQ(ErgScheibeDlg->height(), 450);
    // Hiding it stores its place and unticks the box in the entry window.
    ErgRingeDlg->CheckBoxSchSpiegel->setChecked(true);
    ErgScheibeDlg->close();
    EXPECT_EQ(Konfigdaten.FensterErgScheibe.Width, 450);
    EXPECT_FALSE(ErgRingeDlg->CheckBoxSchSpiegel->isChecked());
    EXPECT_FALSE(ErgRingeDlg->RadioGroupSchussbild->isEnabled());
}

TEST_F(ErfassungScheibeFenster, ANarrowerRingTextLeavesNothingOfTheWiderOneBeforeIt)
{
    summen.zehntel = true;
    auto nurAuswahl = [&](std::vector<int> werte) {
        ErgScheibeDlg->ClearSchussMarken();
        for (int i = 0; i < static_cast<int>(werte.size()); ++i) ErgScheibeDlg->PutSchussMarke({0, 0, werte[i], i, 1});
        for (int i = 0; i < static_cast<int>(werte.size()); ++i) ErgScheibeDlg->SelectSchuss(i);
        // Only the text corner: the marks of both shots lie on the centre.
        return ErgScheibeDlg->Bild().copy(0, 0, 120, 60);
    };
    const struct {
        const char* name;
        std::vector<int> vorher;
    } faelle[] = {{"8.3 after 10.3", {103, 83}}, {"a shot without ring text after 10.3", {103, 0}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QImage danach = nurAuswahl(f.vorher);
        const QImage allein = nurAuswahl({f.vorher.back()});
        EXPECT_TRUE(danach == allein);
    }
}
