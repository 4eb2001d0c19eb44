#pragma once
// A TRm3WinCom on a simulated DISAG machine, with its events recorded on the main thread.
#include "drivers/Rm3WinCom.h"
#include "support/DisagSimulator.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

inline const char* const DefaultSettings =
    "SCH=LG10;RIA=GR;KAL=22;RIB=RB;TEA=KT;TEG=250;SSC=1;SGE=10;SZI=0;TEM;DRT=Text";

inline std::string Replace(std::string s, const std::string& from, const std::string& to)
{
    s.replace(s.find(from), from.size(), to);
    return s;
}

// The machine's own waits: an answer ends each wait at once, and on a busy test machine a
// shortened wait would make the sender repeat commands. Only the probe's reply wait (a fixed
// time the model line may take) is longer.
inline TRm3WinTimings TestTimings()
{
    TRm3WinTimings t;
    t.AckWait = 1s;     // a frame sent again would meet the machine's next line
    t.ReplyWait = 1s;
    return t;
}

class Rm3WinTest : public ::testing::Test {
protected:
    DisagSimulator sim;
    TRm3WinCom com;
    std::vector<std::string> data;
    int errors = 0;
    std::vector<std::pair<int, std::string>> edits;

    void SetUp() override
    {
        com.SetPort(sim.PortName());
        com.SetTimings(TestTimings());
        com.OnData = [this](TCustomComPort* s, const AnsiString& d) {
            EXPECT_EQ(s, &com);
            data.push_back(d.str());
        };
        com.OnError = [this](TCustomComPort*, int code) {
            EXPECT_EQ(code, 0);
            ++errors;
        };
    }

    // Opens and waits until the machine has taken the settings string.
    void OpenAndSettle(const std::string& settings = DefaultSettings)
    {
        com.SetConnected(true);
        ASSERT_TRUE(WaitForCommands(1));
        ASSERT_EQ(sim.Commands().back(), settings);
    }

    // Commands that the main thread queues need its event loop while the test waits.
    bool WaitForCommands(std::size_t n, std::chrono::milliseconds timeout = 30s)
    {
        return ProcessEventsUntil([&] { return sim.Commands().size() >= n; }, timeout);
    }

    bool WaitForData(std::size_t n, std::chrono::milliseconds timeout = 30s)
    {
        return ProcessEventsUntil([&] { return data.size() >= n; }, timeout);
    }
};
