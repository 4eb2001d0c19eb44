// The serial-port layer over a pseudo-terminal: raw line, exclusive open, errors, events.
#include "platform/MainThreadQueue.h"
#include "platform/SerialPort.h"
#include "platform/WakeEvent.h"
#include "support/Fixtures.h"
#include "support/MachineSimulator.h"

#include <QCoreApplication>
#include <QThread>

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

// COMn maps to ttyS(n-1) with the case ignored, as in com10 → /dev/ttyS9. Surrounding spaces are
// trimmed and bare names get "/dev/" in front. An empty name, COM0, a non-numeric COM suffix, any
// ".." and any path outside /dev all give an empty path.
TEST(SerialPortNames, DevicePathOfPortNames)
{
    const struct {
        const char* port;
        const char* path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"}, {"com10", "/dev/ttyS9"}, {"ttyUSB0", "/dev/ttyUSB0"}, {"pts/3", "/dev/pts/3"},
        {"/dev/ttyACM1", "/dev/ttyACM1"}, {" ttyS1 ", "/dev/ttyS1"}, {"", ""}, {"COM0", ""}, {"COMx", ""},
        {"../etc/passwd", ""}, {"pts/../sda", ""}, {"/etc/passwd", ""}, {"/dev/../etc/passwd", ""},
    };
    // Streaming the port name means a failure names the input that caused it.
    for (const auto& c : cases) EXPECT_EQ(SerialDevicePath(c.port).string(), c.path) << c.port;
}

TEST(SerialPortNames, ListOffersDevicesWithHardwareInNaturalOrder)
{
    namespace fs = std::filesystem;
    // Builds a small tree under the working directory in which each tty is a directory, optionally
    // with a "device" subdirectory and a "type" file.
    const fs::path root = fs::current_path() / "tty";
    auto add = [&](const char* name, bool device, const char* type) {
        fs::create_directories(root / name);
        if (device) fs::create_directories(root / name / "device");
        if (type) std::ofstream(root / name / "type") << type << "\n";
    };
    add("tty0", false, nullptr);        // virtual console
    add("console", false, nullptr);
    add("ttyS0", true, "4");            // a 16550A
    add("ttyS1", true, "0");            // reserved name, no UART
    add("ttyS10", true, "4");
    add("ttyS2", true, "4");
    add("ttyUSB0", true, nullptr);
    add("ttyACM0", true, nullptr);
    // Expected: entries without "device" (tty0, console) are left out, and so is ttyS1, whose type
    // is 0. USB and ACM entries count without a type file. The sort is natural, so ttyS2 comes
    // before ttyS10.
    const auto ports = ListSerialPorts(root);
    std::vector<std::string> names;
    for (const auto& p : ports) names.push_back(p.str());
    EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS2", "ttyS10", "ttyUSB0"}));
    // A missing root gives an empty list rather than an error.
    EXPECT_TRUE(ListSerialPorts(root / "missing").empty());
}

// The fixture only names the simulator's pseudo-terminal as the port. Each test opens it itself.
class SerialPortTest : public ::testing::Test {
protected:
    MachineSimulator sim;
    TCustomComPort port;
    void SetUp() override { port.SetPort(sim.PortName()); }
};

TEST_F(SerialPortTest, OpensPseudoTerminalRawWithLineSettings)
{
    port.BaudRate = br38400;
    int afterOpen = 0, beforeClose = 0;
    // Adds 1 when the port is connected and 100 when it is not, so a total of 1 means the handler
    // ran exactly once and the port was open at that moment.
    port.OnAfterOpen = [&](TCustomComPort* p) { afterOpen += p->Connected() ? 1 : 100; };
    port.OnBeforeClose = [&](TCustomComPort* p) { beforeClose += p->Connected() ? 1 : 100; };
    port.SetConnected(true);
    port.SetConnected(true);   // the same value again does nothing
    ASSERT_TRUE(port.Connected());
    EXPECT_EQ(afterOpen, 1);

    termios t{};
    // A second open of the same device succeeds only for root because the port was opened
    // exclusively. The attribute checks run only in that case.
    const int fd = open(sim.DevicePath().c_str(), O_RDONLY | O_NOCTTY);
    if (fd >= 0) {   // only root gets past the exclusive flag
        tcgetattr(fd, &t);
        close(fd);
        // Expected line: 8 data bits, no parity, one stop bit, no hardware or software flow
        // control, no CR/NL translation, non-canonical, no echo or signals, output speed 38400.
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR));
        EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B38400));
    }
    EXPECT_EQ(port.Signals(), 0u);   // a pseudo-terminal has no modem lines, which is fine

    // Every byte passes unchanged both ways: CR, XON/XOFF, Ctrl-C, 0xFF.
    std::string all;
    // All 256 byte values, including CR, XON/XOFF, Ctrl-C and 0xFF.
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    ASSERT_TRUE(sim.Write(all));
    std::string got;
    // The bytes can arrive in several pieces, so Read is called repeatedly and its counts are
    // appended until all 256 have come.
    ProcessEventsUntil([&] {
        char buf[300];
        got.append(buf, static_cast<std::size_t>(port.Read(buf, sizeof buf)));
        return got.size() >= all.size();
    });
    EXPECT_EQ(got, all);
    EXPECT_EQ(port.WriteStr(all), 256);
    EXPECT_TRUE(sim.WaitForFromProgram([&](const std::string& s) { return s == all; }));

    // Closing twice raises OnBeforeClose only once, while the port is still connected, so the
    // total is 1 and not 100.
    port.SetConnected(false);
    port.SetConnected(false);
    EXPECT_EQ(beforeClose, 1);
    EXPECT_FALSE(port.Connected());
}

TEST_F(SerialPortTest, DiscardNullAndBufferOperations)
{
    // With DiscardNull on, InputCount still counts the NUL bytes (6 here), while Read returns only
    // the rest, "abc".
    port.DiscardNull = true;
    port.SetConnected(true);
    ASSERT_TRUE(sim.Write(std::string("a\0b\0\0c", 6)));
    ASSERT_TRUE(port.WaitForInput(2s));
    ProcessEventsUntil([&] { return port.InputCount() == 6; });
    char buf[16];
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(port.Read(buf, sizeof buf))), "abc");
    // The read buffer holds 16 bytes, yet Read returns the "z" behind 1000 NULs, so discarded NULs
    // take no room in the buffer.
    ASSERT_TRUE(sim.Write(std::string(1000, '\0') + "z"));
    ProcessEventsUntil([&] { return port.InputCount() == 1001; });
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(port.Read(buf, sizeof buf))), "z");

    ASSERT_TRUE(sim.Write("stale"));
    ProcessEventsUntil([&] { return port.InputCount() == 5; });
    // With the first flag set, the pending input is dropped: the count falls to 0 and a later wait
    // times out.
    port.ClearBuffer(true, false);
    EXPECT_EQ(port.InputCount(), 0);
    EXPECT_FALSE(port.WaitForInput(20ms));

    WakeEvent cancel;
    cancel.Set();
    const auto t0 = std::chrono::steady_clock::now();
    // A cancel descriptor that is already signalled ends the wait at once with false, well short
    // of the 5 s limit.
    EXPECT_FALSE(port.WaitForInput(5s, cancel.Fd()));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);

    port.TransmitChar('\x06');
    EXPECT_TRUE(sim.WaitForFromProgram([](const std::string& s) { return s == "\x06"; }));
}

TEST_F(SerialPortTest, OpenFailureNamesPortAndReasonAndLeavesPortClosed)
{
    // Keeps the simulator's port open so that opening the same name a second time fails as busy.
    TCustomComPort& first = port;
    first.SetConnected(true);

    const struct {
        AnsiString port;
        const char* reason;
    } cases[] = {{"ttyDoesNotExist7", "No such file or directory"}, {sim.PortName(), "busy"}, {"../null", "No such file"}};
    for (const auto& c : cases) {
        TCustomComPort com;
        bool opened = false;
        com.OnAfterOpen = [&](TCustomComPort*) { opened = true; };
        com.SetPort(c.port);
        try {
            com.SetConnected(true);
            ADD_FAILURE() << "opened " << c.port.str();
        } catch (const EComPort& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("Unable to open com port"), std::string::npos) << what;
            EXPECT_NE(what.find(c.port.str()), std::string::npos) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
            EXPECT_EQ(e.Port(), c.port);
        }
        // A failed open leaves the port closed and never raises OnAfterOpen.
        EXPECT_FALSE(com.Connected());
        EXPECT_FALSE(opened);
    }
    // The first opening is unharmed and the port is free again after it closes.
    EXPECT_TRUE(first.Connected());
    first.SetConnected(false);
    TCustomComPort again;
    again.SetPort(sim.PortName());
    // After the first port closes, the exclusive hold is gone and a new port opens the same name
    // without error.
    EXPECT_NO_THROW(again.SetConnected(true));
}

TEST_F(SerialPortTest, ReceiveEventOnLayerThreadOrMainThread)
{
    port.Events = evRxChar;
    for (TSyncMethod method : {smNone, smThreadSync}) {
        port.SyncMethod = method;
        std::atomic<bool> onMain{false};
        std::string got;
        // The handler may run on another thread while the main thread polls `got`, so both sides
        // lock.
        std::mutex m;
        port.OnRxChar = [&](TCustomComPort* p, int count) {
            EXPECT_GT(count, 0);
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            char buf[64];
            std::lock_guard lock(m);
            got.append(buf, static_cast<std::size_t>(p->Read(buf, sizeof buf)));
        };
        port.SetConnected(true);
        ASSERT_TRUE(sim.Write("hello"));
        EXPECT_TRUE(ProcessEventsUntil([&] {
            std::lock_guard lock(m);
            return got == "hello";
        }));
        EXPECT_EQ(onMain.load(), method == smThreadSync);
        port.SetConnected(false);
    }
}

TEST_F(SerialPortTest, BytesLeftUnreadWaitForTheNextArrivalAndOnlyKeptCallsRunAfterClose)
{
    port.Events = evRxChar;
    port.SyncMethod = smNone;
    std::atomic<int> calls{0};
    port.OnRxChar = [&](TCustomComPort*, int) { ++calls; };   // reads nothing
    port.SetConnected(true);
    ASSERT_TRUE(sim.Write("x"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return calls == 1; }));
    ProcessEventsFor(50ms);
    // A byte left unread raises no new event by itself. Only the next arrival does, and then both
    // bytes are waiting (count 2).
    EXPECT_EQ(calls.load(), 1);   // the waiting byte alone raises no further event
    ASSERT_TRUE(sim.Write("y"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return calls == 2; }));
    EXPECT_EQ(port.InputCount(), 2);

    std::vector<int> ran;
    // Only the calls posted with the second argument set survive closing. DeliverReceived then
    // runs them in order, and the dropped first call never arrives later.
    port.PostToMainThread([&] { ran.push_back(1); });
    port.PostToMainThread([&] { ran.push_back(2); }, true);
    port.PostToMainThread([&] { ran.push_back(3); }, true);
    port.SetConnected(false);
    port.DeliverReceived();
    EXPECT_EQ(ran, (std::vector<int>{2, 3}));
    ProcessEventsFor(30ms);
    EXPECT_EQ(ran, (std::vector<int>{2, 3}));
}

TEST_F(SerialPortTest, AHangUpIsReportedOnceOnTheEventThread)
{
    port.Events = evRxChar;
    port.SyncMethod = smNone;
    std::atomic<int> lost{0};
    std::string got;
    std::mutex m;
    port.OnRxChar = [&](TCustomComPort* p, int) {
        char buf[64];
        std::lock_guard lock(m);
        got.append(buf, static_cast<std::size_t>(p->Read(buf, sizeof buf)));
    };
    port.OnLineLost = [&](TCustomComPort*) { ++lost; };
    port.SetConnected(true);
    ASSERT_TRUE(sim.Write("last"));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        std::lock_guard lock(m);
        return got == "last";
    }));
    // The hang-up raises OnLineLost exactly once. The port stays connected until the owner closes
    // it, and that close must finish within 2 s.
    sim.Unplug();
    ASSERT_TRUE(ProcessEventsUntil([&] { return lost == 1; }));
    ProcessEventsFor(100ms);
    EXPECT_EQ(lost.load(), 1);
    EXPECT_TRUE(port.Connected());   // closing is the owner's decision
    const auto t0 = std::chrono::steady_clock::now();
    port.SetConnected(false);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
}

TEST(SerialMainThreadQueue, CallsRunInOrderAlsoAfterOneFails)
{
    ScriptedMessageBoxes boxes;
    MainThreadQueue queue;
    std::vector<int> ran;
    std::thread worker([&] {
        queue.Post([&] { ran.push_back(1); });
        // The throwing call shows its message in a box, and the call after it still runs.
        queue.Post([&] { throw std::runtime_error("kaputt"); });
        queue.Post([&] { ran.push_back(3); });
    });
    worker.join();
    EXPECT_TRUE(ProcessEventsUntil([&] { return ran.size() == 2; }, 2s));
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"kaputt"});
}
