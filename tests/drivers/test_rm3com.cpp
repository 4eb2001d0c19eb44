// TRm3Com, the older DISAG line component, against a simulated line.
#include "drivers/Rm3Com.h"
#include "support/MachineSimulator.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Fixture that opens TRm3Com on the simulator's port and records each OnData text in `lines` and
// each OnError code in `errors`, in arrival order.
class Rm3ComTest : public ::testing::Test {
protected:
    MachineSimulator sim;
    TRm3Com com;
    std::vector<std::string> lines;
    std::vector<int> errors;

    void SetUp() override
    {
        com.SetPort(sim.PortName());
        com.OnData = [this](TCustomComPort*, const AnsiString& d) { lines.push_back(d.str()); };
        com.OnError = [this](TCustomComPort*, int code) { errors.push_back(code); };
    }

    // True only when everything the program has sent so far equals `bytes` exactly, so each check
    // must list every byte since the opening, as in "111\r131501121\r".
    bool WaitForWire(const std::string& bytes)
    {
        return sim.WaitForFromProgram([&](const std::string& b) { return b == bytes; });
    }
};
}

TEST_F(Rm3ComTest, SettingsTextOnOpeningAndOnEachChangeWhileOpen)
{
    com.SetInitString("111");   // closed: kept, not sent
    com.SetConnected(true);
    ASSERT_TRUE(WaitForWire("111\r"));
    // A change while open goes out at once with its CR, after the text sent at opening.
    com.SetInitString("131501121");
    ASSERT_TRUE(WaitForWire("111\r131501121\r"));
    EXPECT_EQ(com.Einstellstring(), "131501121");
    // A newly made TRm3Com reads the same value, so the string is not kept per instance.
    EXPECT_EQ(TRm3Com().Einstellstring(), "131501121");
}

TEST_F(Rm3ComTest, LinesWithoutNulAndEndeSendsTheSettingsBeforeTheLineArrives)
{
    bool settingsBeforeEnde = false;
    com.OnData = [&](TCustomComPort*, const AnsiString& d) {
        lines.push_back(d.str());
        // Checks, before OnData returns for "ENDE", that the settings went out a second time.
        if (d == "ENDE") settingsBeforeEnde = sim.WaitForFromProgram([](const std::string& b) { return b == "131501121\r131501121\r"; }, 30s);
    };
    com.SetConnected(true);
    ASSERT_TRUE(WaitForWire("131501121\r"));
    // The length 7 keeps the embedded NUL, which a plain C-string constructor would cut off at.
    sim.Write(std::string("SCH\0=1\r", 7));
    sim.Write("ENDE\r" + std::string(2000, 'x') + "\rnach\r");
    ASSERT_TRUE(ProcessEventsUntil([&] { return lines.size() >= 3; }));
    EXPECT_EQ(lines, (std::vector<std::string>{"SCH=1", "ENDE", "nach"}));   // the over-long line dropped
    EXPECT_TRUE(settingsBeforeEnde);
}

TEST_F(Rm3ComTest, DsrWatchdogOnTheMainThread)
{
    TRm3ComTimings t;
    t.Watchdog = 100ms;
    com.SetTimings(t);
    com.SetConnected(true);
    // DSR off and back on before the time: the timer is gone at once.
    com.OnDSRChange(&com, false);
    EXPECT_TRUE(com.WatchdogActive());
    com.OnDSRChange(&com, true);
    EXPECT_FALSE(com.WatchdogActive());
    // Off for good: one error with code 1.
    com.OnDSRChange(&com, false);
    // The error comes only through event processing, once the 100 ms have passed.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int>{1});
    EXPECT_FALSE(com.WatchdogActive());
    // Closing stops a running watchdog.
    com.OnDSRChange(&com, false);
    com.SetConnected(false);
    EXPECT_FALSE(com.WatchdogActive());
}
