// TRm3WinCom against a simulated DISAG machine on a pseudo-terminal.
#include "Rm3WinFixture.h"

#include <algorithm>
#include <thread>

namespace {
std::string L(std::string_view text)
{
    return DisagSimulator::LineBytes(text);
}

bool NoAckInsideFrames(const DisagSimulator& sim)
{
    for (const auto& e : sim.ProtocolErrors())
        if (e.rfind("ACK inside", 0) == 0) return false;
    return true;
}
}

TEST(Rm3WinFrame, CommandFramesWithChecksum)
{
    const struct {
        AnsiString text;
        std::string frame;
    } cases[] = {
        {"TYP", "TYP]\r"},
        {"", " \r"},
        {"EDI=0;0", "EDI=0;0N\r"},
        {DefaultSettings, std::string(DefaultSettings) + "M\r"},
        {"S=1;9.9;9.9;U", "S=1;9.9;9.9;U1\r"},
        // Only printable ASCII goes out; the checksum is that of the bytes sent.
        {"DRT=\xC4rger\rX", "DRT=?rger?X" + std::string(1, DisagSimulator::Checksum("DRT=?rger?X")) + "\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(TRm3WinCom::BuildFrame(c.text), c.frame) << c.text.str();
}

TEST_F(Rm3WinTest, ExactBytesOfSettingsCorrectionAnswerAndProbe)
{
    OpenAndSettle();
    EXPECT_EQ(sim.Line.FromProgram(), "\x05" + std::string(DefaultSettings) + "M\r");

    sim.Line.ClearRecords();
    sim.SendLine("WSC=-");   // corrections asked for with an empty list
    ASSERT_TRUE(WaitForCommands(2));
    EXPECT_EQ(sim.Line.FromProgram(), "\x06\x05" "EDI=0;0N\r");

    com.SetConnected(false);
    sim.Line.ClearRecords();
    sim.SetOnCommand([&](const std::string& t) {
        if (t == "TYP") sim.SendLine("TYP=RM IV");
    });
    AnsiString typ;
    EXPECT_TRUE(com.Test(typ));
    EXPECT_EQ(typ, "RM IV");
    EXPECT_TRUE(sim.Line.WaitForFromProgram([](const std::string& b) { return b.size() >= 7; }));
    EXPECT_EQ(sim.Line.FromProgram(), "\x05TYP]\r\x06");
    EXPECT_TRUE(sim.ProtocolErrors().empty());
}

TEST_F(Rm3WinTest, ShotLineDeliveredOnceAcknowledgedWithoutChecksum)
{
    OpenAndSettle();
    const std::string shot = "SCH=1;9.8;123.4;90.0;x";
    std::string withNul;
    for (char c : L(shot)) withNul += std::string(1, c) + '\0';
    const struct {
        const char* how;
        std::function<bool()> send;
        int acks;   // every complete line is acknowledged, also one that is dropped
    } ways[] = {
        {"whole", [&] { return sim.Line.Write(L(shot)); }, 1},
        {"byte by byte", [&] { return sim.Line.WriteSlowly(L(shot), 300us); }, 1},
        {"with NUL bytes", [&] { return sim.Line.WriteSlowly(withNul, 100us); }, 1},
        // A bare CR and an over-long line are acknowledged and dropped.
        {"after a bare CR and an over-long line", [&] { return sim.Line.Write("\r" + std::string(3000, 'x') + "\r" + L(shot)); }, 3},
        // Noise without a CR of its own in front of the record is dropped with it.
        {"behind noise without CR", [&] { return sim.Line.Write("\x13\xfe" "Q;9" + L(shot)); }, 1},
        // A record cut off before its CR does not hide the next one: the last beginning counts.
        {"behind a cut-off record", [&] { return sim.Line.Write("SCH=9;9" + L(shot)); }, 1},
        {"behind more noise than a line holds", [&] { return sim.Line.Write(std::string(1100, 'x') + L(shot)); }, 1},
    };
    for (const auto& w : ways) {
        data.clear();
        sim.ClearCounts();
        ASSERT_TRUE(w.send()) << w.how;
        ASSERT_TRUE(WaitForData(1)) << w.how;
        ASSERT_TRUE(sim.WaitForLineAcks(w.acks)) << w.how;
        ProcessEventsFor(30ms);
        EXPECT_EQ(data, std::vector<std::string>{shot}) << w.how;
        EXPECT_EQ(sim.LineAcks(), w.acks) << w.how;
    }
    EXPECT_EQ(errors, 0);
    const auto items = com.EditItems();
    EXPECT_EQ(items.size(), 7u);
    for (const auto& i : items) EXPECT_EQ(i.Schussnr, 1);
}

TEST_F(Rm3WinTest, RecordsReceivedBeforeACloseAreStillDelivered)
{
    OpenAndSettle();
    const std::vector<std::string> lines = {"SCH=1;9.8;123.4;90.0;x", "MEL", "SCH=2;10.0;5.0;0.0;G"};
    for (const auto& l : lines) sim.SendLine(l);
    // Acknowledged, but the main thread has not run yet.
    ASSERT_TRUE(sim.WaitForLineAcks(3));
    com.PostSync(SYNC_ERROR);   // an error of this opening goes with the close
    com.SetConnected(false);
    EXPECT_TRUE(data.empty());
    com.DeliverReceived();
    EXPECT_EQ(data, lines);
    ProcessEventsFor(30ms);
    EXPECT_EQ(data, lines);
    EXPECT_EQ(errors, 0);
}

TEST_F(Rm3WinTest, AnUnpluggedMachineIsReportedOnce)
{
    sim.Line.StableName();
    com.SetPort(sim.Line.PortName());
    int code = -1;
    com.OnError = [&](TCustomComPort*, int c) {
        code = c;
        ++errors;
    };
    OpenAndSettle();
    sim.SendLine("SCH=1;9.8;123.4;90.0;x");
    ASSERT_TRUE(sim.WaitForLineAcks(1));
    sim.Line.Unplug();
    ASSERT_TRUE(ProcessEventsUntil([&] { return errors == 1; }));
    EXPECT_EQ(code, int(ERROR_LINE_LOST));
    EXPECT_EQ(data, std::vector<std::string>{"SCH=1;9.8;123.4;90.0;x"});
    ProcessEventsFor(100ms);
    EXPECT_EQ(errors, 1);

    // Plugged in again under its name: closing and opening brings the line back.
    com.SetConnected(false);
    sim.Line.Plug();
    sim.ClearCounts();
    OpenAndSettle();
    sim.SendLine("SCH=2;8.0;1.0;1.0;x");
    ASSERT_TRUE(WaitForData(2));
    EXPECT_EQ(data.back(), "SCH=2;8.0;1.0;1.0;x");
}

TEST_F(Rm3WinTest, AnAnswerAlreadyWaitingWhenTheWaitEndsCounts)
{
    // No time at all to wait for the ACK: the machine's ACK came with its STX and is waiting.
    TRm3WinTimings t;
    t.AckWait = 0ms;
    com.SetTimings(t);
    sim.SetAnswerEnq([](int) { return false; });
    sim.SetOnCommand(nullptr);
    sim.SetAckFrames(false);
    std::atomic<bool> answered{false};
    sim.Line.SetOnByte([&](uint8_t b) {
        if (b == DisagSimulator::ENQ && !answered.exchange(true))
            sim.Line.Write(std::string{DisagSimulator::STX, DisagSimulator::ACK});
    });
    com.SetConnected(true);
    ASSERT_TRUE(sim.Line.WaitForFromProgram([](const std::string& b) { return b.find('\r') != std::string::npos; }));
    ProcessEventsFor(300ms);
    EXPECT_EQ(errors, 0);
    // One frame: it was not sent again.
    const std::string sent = sim.Line.FromProgram();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\r'), 1);
}

TEST_F(Rm3WinTest, SilentMachineGivesOneErrorAndLaterCommandsWorkAgain)
{
    sim.SetAnswerEnq([](int) { return false; });
    com.SetConnected(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return errors == 1; }));
    ASSERT_TRUE(sim.WaitForEnqs(10));
    ProcessEventsFor(100ms);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(sim.Enqs(), 10);
    EXPECT_TRUE(sim.Commands().empty());

    sim.SetAnswerEnq(nullptr);
    sim.SendLine("SCH=2;10.0;5.0;0.0;G");
    ASSERT_TRUE(WaitForData(1));
    EXPECT_TRUE(sim.WaitForLineAcks(1));
    com.GetInitString()->SetTeilergrenze("300");
    ASSERT_TRUE(WaitForCommands(1));
    EXPECT_NE(sim.Commands()[0].find("TEG=300;"), std::string::npos);

    // A machine that takes the handshake but never acknowledges: five frames, one error.
    sim.ClearCounts();
    sim.SetAckFrames(false);
    com.GetInitString()->SetTeilergrenze("301");
    ASSERT_TRUE(ProcessEventsUntil([&] { return errors == 2; }));
    ASSERT_TRUE(sim.WaitForFrames(5));
    EXPECT_EQ(sim.Enqs(), 1);
    EXPECT_EQ(sim.FramesReceived(), 5);
}

TEST_F(Rm3WinTest, TheFirstCommandTheMachineAcknowledgesIsItsAnswerOnceAnOpening)
{
    std::vector<int> statuses;
    com.OnStatus = [&](TCustomComPort*, int s) { statuses.push_back(s); };
    // Taking the handshake is no answer: the machine never acknowledges the frame (a frame sent
    // again cannot change that: a short wait).
    TRm3WinTimings kurz = TestTimings();
    kurz.AckWait = 100ms;
    com.SetTimings(kurz);
    sim.SetAckFrames(false);
    com.SetConnected(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return errors == 1; }));
    ProcessEventsFor(50ms);
    EXPECT_TRUE(statuses.empty());
    com.SetConnected(false);
    com.SetTimings(TestTimings());
    sim.SetAckFrames(true);
    for (std::size_t opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        sim.ClearCounts();
        com.SetConnected(true);
        ASSERT_TRUE(WaitForCommands(1));
        ASSERT_TRUE(ProcessEventsUntil([&] { return statuses.size() == opening; }));
        com.GetInitString()->SetTeilergrenze(opening == 1 ? "300" : "301");
        ASSERT_TRUE(WaitForCommands(2));
        ProcessEventsFor(50ms);
        EXPECT_EQ(statuses, std::vector<int>(opening, TRm3WinCom::STATUS_ANSWERING));
        com.SetConnected(false);
    }
}

TEST_F(Rm3WinTest, EnqDuringALineIsAnsweredAfterIt)
{
    OpenAndSettle();
    sim.ClearCounts();
    // The ENQ meets a line on its way (byte by byte); the machine finishes the line and takes
    // the next ENQ. The line's bytes must not use up the handshake's tries.
    sim.SetAnswerEnq([&](int n) {
        if (n == 1) sim.Line.WriteSlowly(L("SCH=7;9.1;20.0;10.0;12.5;345.6;RM IV;x"), 1ms);
        return n > 1;
    });
    com.GetInitString()->SetTeilergrenze("120");
    ASSERT_TRUE(WaitForCommands(1));
    EXPECT_NE(sim.Commands()[0].find("TEG=120;"), std::string::npos);
    ProcessEventsFor(50ms);
    EXPECT_EQ(errors, 0);
}

TEST_F(Rm3WinTest, LateHandshakeAnswerIsNoPartOfTheNextLine)
{
    // The machine answers only after the send has given up: its STX (or its ACK) arrives
    // right before its next shot line.
    sim.SetAnswerEnq([](int) { return false; });
    com.SetConnected(true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return errors == 1; }));
    const std::string shot1 = "SCH=1;9.8;123.4;90.0;x", shot2 = "SCH=2;10.0;5.0;0.0;G";
    ASSERT_TRUE(sim.Line.Write(std::string(1, DisagSimulator::STX) + L(shot1)));
    ASSERT_TRUE(WaitForData(1));
    ASSERT_TRUE(sim.Line.Write(std::string(1, DisagSimulator::ACK) + L(shot2)));
    ASSERT_TRUE(WaitForData(2));
    EXPECT_EQ(data, (std::vector<std::string>{shot1, shot2}));
    const auto items = com.EditItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Schussnr, 1);
    EXPECT_EQ(items[1].Schussnr, 2);
}

TEST_F(Rm3WinTest, StxOnTheLastTry)
{
    sim.SetAnswerEnq([](int n) { return n == 10; });
    com.SetConnected(true);
    ASSERT_TRUE(WaitForCommands(1));
    EXPECT_EQ(sim.Commands()[0], DefaultSettings);
    EXPECT_EQ(sim.Enqs(), 10);
    ProcessEventsFor(50ms);
    EXPECT_EQ(errors, 0);
}

TEST_F(Rm3WinTest, CorrectionExchange)
{
    OpenAndSettle();
    sim.ClearCounts();
    std::size_t dataAtEdit = 0;
    com.OnEdit = [&](TCustomComPort* s, int nr, AnsiString& ring) {
        EXPECT_EQ(s, &com);
        edits.push_back({nr, ring.str()});
        dataAtEdit = data.size();
        if (nr == 1) ring = "9.9";
    };
    for (const char* line : {"STA", "SCH=1;9.8;123.4;90.0;x", "SCH=2;10.1;12.0;45.0;G", "SCH=abc;8.5", "WSC=-"})
        sim.SendLine(line);
    ASSERT_TRUE(WaitForCommands(4));
    ASSERT_TRUE(WaitForData(5));
    // Only the items to confirm are offered, before the request itself reaches OnData.
    EXPECT_EQ(edits, (std::vector<std::pair<int, std::string>>{{1, "9.8"}, {10, "8.5"}}));
    EXPECT_EQ(dataAtEdit, 4u);
    EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"EDI=3;3", "S=1;9.9;9.9;U", "S=2;10.1;10.1;U", "S=10;8.5;8.5;U"}));

    // A second request repeats every item since "STA"; nothing is offered again.
    edits.clear();
    sim.SendLine("WSC=-");
    ASSERT_TRUE(WaitForCommands(8));
    EXPECT_TRUE(edits.empty());
    const auto c = sim.Commands();
    EXPECT_EQ(std::vector<std::string>(c.begin() + 4, c.end()), std::vector<std::string>(c.begin(), c.begin() + 4));

    sim.SendLine("STA");
    sim.SendLine("WSC=-");
    ASSERT_TRUE(WaitForCommands(9));
    EXPECT_EQ(sim.Commands().back(), "EDI=0;0");
    EXPECT_EQ(errors, 0);
}

TEST_F(Rm3WinTest, SecondRequestWaitsAndLinesGoOnWhileOnEditIsOpen)
{
    OpenAndSettle();
    sim.ClearCounts();
    int depth = 0, maxDepth = 0;
    bool first = true;
    com.OnEdit = [&](TCustomComPort*, int nr, AnsiString&) {
        maxDepth = std::max(maxDepth, ++depth);
        edits.push_back({nr, ""});
        if (first) {
            first = false;
            // While the dialog is open the machine reports a shot and asks again.
            const int acks = sim.LineAcks();
            sim.SendLine("SCH=3;7.0;1.0;1.0;x");
            sim.SendLine("WSC=-");
            EXPECT_TRUE(sim.WaitForLineAcks(acks + 2));   // the list's lock is not held here
            ProcessEventsFor(100ms);                            // the dialog's own event loop
        }
        --depth;
    };
    for (const char* line : {"STA", "SCH=1;9.0;1.0;1.0;x", "WSC=-"}) sim.SendLine(line);
    ASSERT_TRUE(WaitForCommands(5));
    ProcessEventsFor(50ms);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(edits, (std::vector<std::pair<int, std::string>>{{1, ""}, {3, ""}}));
    EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"EDI=1;1", "S=1;9.0;9.0;U", "EDI=2;2", "S=1;9.0;9.0;U", "S=3;7.0;7.0;U"}));
}

TEST_F(Rm3WinTest, DeferredCorrectionAnswerGoesOutOnceEveryItemIsAnswered)
{
    OpenAndSettle();
    sim.ClearCounts();
    std::vector<std::pair<int, TRm3WinCom::TEditAnswer>> asked;
    com.OnEditAsync = [&](TCustomComPort*, int nr, const AnsiString&, TRm3WinCom::TEditAnswer answer) {
        asked.push_back({nr, std::move(answer)});
    };
    for (const char* line : {"STA", "SCH=1;9.0;1.0;1.0;x", "SCH=2;8.0;1.0;1.0;x", "WSC=-"}) sim.SendLine(line);
    ASSERT_TRUE(WaitForData(4));
    ASSERT_EQ(asked.size(), 2u);
    // A second request while answers are missing waits; settings are not sent meanwhile.
    sim.SendLine("WSC=-");
    sim.SendLine("WSE");
    ASSERT_TRUE(WaitForData(6));
    ProcessEventsFor(100ms);
    EXPECT_TRUE(sim.Commands().empty());
    EXPECT_EQ(asked.size(), 2u);
    asked[1].second("7.5");
    asked[1].second("1.0");   // a second answer to one item counts nothing
    ProcessEventsFor(50ms);
    EXPECT_TRUE(sim.Commands().empty());
    asked[0].second("9.0");
    ASSERT_TRUE(WaitForCommands(6));
    EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"EDI=2;2", "S=1;9.0;9.0;U", "S=2;7.5;7.5;U", "EDI=2;2", "S=1;9.0;9.0;U",
                                                        "S=2;7.5;7.5;U"}));

    // An answer given after the port was reopened still goes out (the machine waits for it);
    // the settings string of the opening follows it.
    asked.clear();
    sim.SendLine("SCH=3;6.0;1.0;1.0;x");
    sim.SendLine("WSC=-");
    ASSERT_TRUE(ProcessEventsUntil([&] { return asked.size() == 1; }));
    com.SetConnected(false);
    sim.ClearCounts();
    com.SetConnected(true);
    ProcessEventsFor(100ms);
    EXPECT_TRUE(sim.Commands().empty());
    asked[0].second("5.0");
    ASSERT_TRUE(WaitForCommands(5));
    EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"EDI=3;3", "S=1;9.0;9.0;U", "S=2;7.5;7.5;U", "S=3;5.0;5.0;U", DefaultSettings}));
    EXPECT_EQ(errors, 0);
}

TEST_F(Rm3WinTest, SettingsWaitWhileAWaitingSecondRequestIsAnswered)
{
    OpenAndSettle();
    sim.ClearCounts();
    std::vector<TRm3WinCom::TEditAnswer> asked;
    com.OnEditAsync = [&](TCustomComPort*, int, const AnsiString&, TRm3WinCom::TEditAnswer answer) {
        asked.push_back(std::move(answer));
    };
    for (const char* line : {"STA", "SCH=1;9.0;1.0;1.0;x", "WSC=-"}) sim.SendLine(line);
    ASSERT_TRUE(ProcessEventsUntil([&] { return asked.size() == 1; }));
    // A new shot and a second request while the first still waits for its answer.
    sim.SendLine("SCH=2;8.0;1.0;1.0;x");
    sim.SendLine("WSC=-");
    ASSERT_TRUE(WaitForData(5));
    asked[0]("9.0");
    ASSERT_TRUE(ProcessEventsUntil([&] { return asked.size() == 2; }));
    // The second exchange runs now: a setting written meanwhile is not sent in between.
    com.GetInitString()->SetTeilergrenze("99");
    ASSERT_TRUE(WaitForCommands(2));
    ProcessEventsFor(100ms);
    EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"EDI=1;1", "S=1;9.0;9.0;U"}));
    asked[1]("8.0");
    ASSERT_TRUE(WaitForCommands(5));
    ProcessEventsFor(50ms);
    EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"EDI=1;1", "S=1;9.0;9.0;U", "EDI=2;2", "S=1;9.0;9.0;U", "S=2;8.0;8.0;U"}));
}

TEST_F(Rm3WinTest, CorrectionListSurvivesReopeningUntilSta)
{
    OpenAndSettle();
    sim.SendLine("STA");
    sim.SendLine("SCH=1;9.0;1.0;1.0;G");
    ASSERT_TRUE(WaitForData(2));
    com.SetConnected(false);
    sim.ClearCounts();
    OpenAndSettle();
    EXPECT_EQ(com.EditItems().size(), 1u);
    sim.SendLine("SCH=2;8.0;1.0;1.0;G");
    sim.SendLine("WSC=-");
    ASSERT_TRUE(WaitForCommands(4));
    EXPECT_EQ(sim.Commands(), (std::vector<std::string>{DefaultSettings, "EDI=2;2", "S=1;9.0;9.0;U", "S=2;8.0;8.0;U"}));
    sim.SendLine("STA");
    sim.SendLine("WSC=-");
    ASSERT_TRUE(WaitForCommands(5));
    EXPECT_EQ(sim.Commands().back(), "EDI=0;0");
}

TEST_F(Rm3WinTest, ClosingInsideOnEditSendsNoAnswerAndTheNextAnswerRepeatsTheItem)
{
    OpenAndSettle();
    sim.ClearCounts();
    com.OnEdit = [&](TCustomComPort*, int, AnsiString& ring) {
        com.SetConnected(false);   // e.g. the machine error closes the port under the dialog
        ring = "1.0";
    };
    for (const char* line : {"STA", "SCH=1;9.0;1.0;1.0;x", "WSC=-"}) sim.SendLine(line);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !com.Connected(); }));
    ASSERT_TRUE(WaitForData(3));   // the request itself was acknowledged: delivered after the close
    ProcessEventsFor(100ms);
    EXPECT_TRUE(sim.Commands().empty());

    com.OnEdit = nullptr;
    OpenAndSettle();   // the settings string was not blocked
    sim.SendLine("WSC=-");
    ASSERT_TRUE(WaitForCommands(3));
    EXPECT_EQ(sim.Commands()[1], "EDI=1;1");
    EXPECT_EQ(sim.Commands()[2], "S=1;1.0;1.0;U");
}

TEST_F(Rm3WinTest, ReceivePathLeavesStxAndAckToTheSend)
{
    OpenAndSettle();
    sim.ClearCounts();
    for (int i = 0; i < 30; ++i) com.GetInitString()->SetTeilergrenze(AnsiString::Format("%d", i));
    ASSERT_TRUE(WaitForCommands(30));
    // Each STX and each ACK reached the send: one ENQ and one frame per command.
    EXPECT_EQ(sim.Enqs(), 30);
    EXPECT_EQ(sim.FramesReceived(), 30);
    const std::string shot = "SCH=5;9.0;1.0;1.0;x";
    sim.SendLine(shot);
    ASSERT_TRUE(WaitForData(1));
    EXPECT_EQ(data, std::vector<std::string>{shot});   // no control byte glued to it
    EXPECT_EQ(errors, 0);
}

TEST_F(Rm3WinTest, LineArrivingWhileAFrameIsSent)
{
    OpenAndSettle();
    sim.ClearCounts();
    const std::string shot = "SCH=4;9.1;20.0;10.0;x";

    // The machine starts its line instead of answering the ENQ; the line's start is discarded
    // with the handshake, and the machine repeats the unacknowledged line afterwards.
    std::atomic<bool> interfered{false};
    sim.SetAnswerEnq([&](int) {
        if (interfered.exchange(true)) return true;
        sim.Line.Write(L(shot));
        return false;
    });
    com.GetInitString()->SetTeilergrenze("111");
    ASSERT_TRUE(WaitForCommands(1));
    EXPECT_NE(sim.Commands()[0].find("TEG=111;"), std::string::npos);
    if (sim.LineAcks() == 0) sim.SendLine(shot);
    ASSERT_TRUE(WaitForData(1));
    ProcessEventsFor(30ms);
    EXPECT_EQ(data, std::vector<std::string>{shot});

    // A line right behind the frame's ACK: the send takes only its ACK, the line arrives whole.
    data.clear();
    sim.ClearCounts();
    sim.SetOnCommand([&](const std::string&) { sim.SendLine(shot); });
    com.GetInitString()->SetTeilergrenze("222");
    ASSERT_TRUE(WaitForCommands(1));
    ASSERT_TRUE(WaitForData(1));
    ProcessEventsFor(30ms);
    EXPECT_EQ(data, std::vector<std::string>{shot});
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(sim.ProtocolErrors().empty());
}

TEST_F(Rm3WinTest, StaWseAndMelCountOnlyAtTheBeginningOfALine)
{
    OpenAndSettle();
    sim.ClearCounts();
    // Machine messages whose text names a key or a kind of line.
    const std::vector<std::string> lines = {"STA", "SCH=1;9.0;1.0;1.0;x", "MEL Scheibe einlegen, dann START", "MEL Neustart: WSE",
                                            "MEL STA"};
    for (const auto& l : lines) sim.SendLine(l);
    ASSERT_TRUE(WaitForData(lines.size()));
    EXPECT_EQ(data, lines);
    // Settings changed without sending: the next string shows which restart sent it.
    TRm3WinInitstring other;
    other.SetTeilergrenze("99");
    com.SetInitString(other);
    sim.SendLine("WSE");
    ASSERT_TRUE(WaitForCommands(1));
    sim.SendLine("WSC=-");
    ASSERT_TRUE(WaitForCommands(3));
    EXPECT_EQ(sim.Commands(), (std::vector<std::string>{other.BuildString().str(), "EDI=1;1", "S=1;9.0;9.0;U"}));
}

TEST_F(Rm3WinTest, ALineAroundTheHandshakeIsTakenAndTheCommandGoesOn)
{
    OpenAndSettle();
    const std::string shot = "SCH=5;10.4;25.5;265.0";
    const std::string stx(1, DisagSimulator::STX);
    const struct {
        const char* what;
        std::string answer;   // the machine's bytes for the ENQ
    } cases[] = {
        {"line just before the STX", L(shot) + stx},
        {"line just after the STX", stx + L(shot)},
    };
    int teilergrenze = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data.clear();
        sim.ClearCounts();
        std::atomic<bool> answered{false};
        sim.SetAnswerEnq([&](int) {
            if (!answered.exchange(true)) sim.Line.Write(c.answer);
            return false;
        });
        com.GetInitString()->SetTeilergrenze(AnsiString::Format("%d", ++teilergrenze));
        ASSERT_TRUE(WaitForCommands(1));
        ASSERT_TRUE(WaitForData(1));
        ProcessEventsFor(50ms);
        EXPECT_EQ(data, std::vector<std::string>{shot});
        EXPECT_EQ(sim.LineAcks(), 1);
        // One handshake and one frame: the line was no wrong answer.
        EXPECT_EQ(sim.Enqs(), 1);
        EXPECT_EQ(sim.FramesReceived(), 1);
        EXPECT_EQ(errors, 0);
        EXPECT_TRUE(sim.ProtocolErrors().empty());
    }
    const auto items = com.EditItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].Schussnr, 5);
    EXPECT_EQ(items[1].Ringwert, "10.4");
}

TEST_F(Rm3WinTest, HandshakeDiscardsPartOfALine)
{
    OpenAndSettle();
    // Half a line is in; a command goes out before the rest: the half must not be glued to
    // the next line.
    sim.Line.Write("SCH=1;9.");
    ProcessEventsFor(50ms);
    com.GetInitString()->SetTeilergrenze("123");
    ASSERT_TRUE(WaitForCommands(2));
    const std::string next = "SCH=2;8.0;1.0;1.0;x";
    sim.SendLine(next);
    ASSERT_TRUE(WaitForData(1));
    EXPECT_EQ(data, std::vector<std::string>{next});
}

TEST_F(Rm3WinTest, SettingsWritesAndRestartResendTheString)
{
    TRm3WinInitstring& s = *com.GetInitString();
    s.SetTeilergrenze("100");   // closed: nothing to send
    OpenAndSettle(Replace(DefaultSettings, "TEG=250", "TEG=100"));   // the value goes out at the opening
    ASSERT_EQ(sim.Commands().size(), 1u);

    const struct {
        const char* what;
        std::function<void()> write;
        bool sends;
    } writes[] = {
        {"Scheibentyp", [&] { s.SetScheibentyp(stLP); }, true},
        {"Ringauswertung", [&] { s.SetRingauswertung(raZR); }, true},
        {"Kalibereinstellung", [&] { s.SetKalibereinstellung(kl9MM); }, true},
        {"Ringberechnung", [&] { s.SetRingberechnung(rbMI); }, true},
        {"Teilerauswertung", [&] { s.SetTeilerauswertung(taZT); }, true},
        {"Teilergrenze", [&] { s.SetTeilergrenze("150"); }, true},
        {"Scheibenschusszahl", [&] { s.SetScheibenschusszahl("2"); }, true},
        {"Gesamtschusszahl", [&] { s.SetGesamtschusszahl("20"); }, true},
        {"Zwischensummenschusszahl", [&] { s.SetZwischensummenschusszahl("1"); }, true},
        {"Scheibenaufdruck true", [&] { s.SetScheibenaufdruck(true); }, false},
        {"Scheibenaufdruck false", [&] { s.SetScheibenaufdruck(false); }, true},
        {"Teilermarkierung false", [&] { s.SetTeilermarkierung(false); }, false},
        {"Teilermarkierung true", [&] { s.SetTeilermarkierung(true); }, true},
        {"Scheibentext empty", [&] { s.SetScheibentext(""); }, false},
        {"Scheibentext", [&] { s.SetScheibentext("Heim"); }, true},
        {"SetInitString", [&] { com.SetInitString(TRm3WinInitstring()); }, false},
    };
    std::size_t expected = 1;
    for (const auto& w : writes) {
        w.write();
        if (!w.sends) continue;
        ++expected;
        ASSERT_TRUE(WaitForCommands(expected)) << w.what;
        EXPECT_EQ(sim.Commands().size(), expected) << "a write before " << w.what << " sent something";
        EXPECT_EQ(sim.Commands().back(), s.BuildString().str()) << w.what;
    }
    EXPECT_EQ(sim.Commands().back(), "SCH=LP;RIA=ZR;KAL=9MM;RIB=RB;TEA=ZT;TEG=150;SSC=2;SGE=20;SZI=1;KSD;TEM;DRT=Heim");

    // The machine restarted: the whole string again.
    sim.SendLine("WSE");
    ASSERT_TRUE(WaitForCommands(expected + 1));
    EXPECT_EQ(sim.Commands().back(), s.BuildString().str());

    // During a correction exchange neither a write nor a restart sends the string.
    sim.ClearCounts();
    com.OnEdit = [&](TCustomComPort*, int, AnsiString&) {
        s.SetTeilergrenze("77");
        sim.SendLine("WSE");
        ProcessEventsUntil([&] { return data.size() >= 4; }, 2s);
    };
    data.clear();
    for (const char* line : {"STA", "SCH=1;9.0;1.0;1.0;x", "WSC=-"}) sim.SendLine(line);
    ASSERT_TRUE(WaitForCommands(2));
    ProcessEventsFor(100ms);
    EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"EDI=1;1", "S=1;9.0;9.0;U"}));
}

TEST_F(Rm3WinTest, ProbeReportsTheModel)
{
    const struct {
        const char* what;
        bool answerEnq;
        std::string reply;   // raw bytes after the ACK of "TYP"
        bool answered;
        const char* model;
    } cases[] = {
        {"model", true, L("TYP=RM IV"), true, "RM IV"},
        {"empty model", true, L("TYP="), true, ""},
        {"other line first", true, L("MEL=1") + L("TYP=RM III"), true, "RM III"},
        {"short reply", true, "TY", true, ""},
        {"checksum only", true, "TYP\r", true, ""},
        {"no reply", true, "", true, ""},
        {"no answer", false, "", false, ""},
    };
    for (const auto& c : cases) {
        sim.ClearCounts();
        sim.SetAnswerEnq([&](int) { return c.answerEnq; });
        sim.SetOnCommand([&](const std::string& t) {
            if (t == "TYP" && !c.reply.empty()) sim.Line.Write(c.reply);
        });
        AnsiString typ = "old";
        EXPECT_EQ(com.Test(typ), c.answered) << c.what;
        EXPECT_EQ(typ, c.model) << c.what;
        EXPECT_FALSE(com.Connected()) << c.what;
    }
    // Lines other than the answer take the receive path's way: handed on after the probe.
    ProcessEventsFor(30ms);
    EXPECT_EQ(data, (std::vector<std::string>{"MEL=1", "TY"}));
    EXPECT_EQ(errors, 0);
    data.clear();

    // A port that cannot be opened: the error reaches the caller, the handlers are kept.
    com.SetPort("ttyMissing9");
    EXPECT_THROW(com.Test(), EComPort);
    com.SetPort(sim.PortName());
    sim.SetAnswerEnq(nullptr);
    sim.SetOnCommand(nullptr);
    sim.ClearCounts();
    OpenAndSettle();
    sim.SendLine("SCH=1;9.0;1.0;1.0;x");
    EXPECT_TRUE(WaitForData(1));
}

TEST_F(Rm3WinTest, ProbeWaitsForTheLineThatBeginsWithTyp)
{
    TRm3WinTimings t = TestTimings();
    t.ReplyWait = 2s;   // the longest wait; the model line ends it
    com.SetTimings(t);
    sim.SetOnCommand([&](const std::string& text) {
        if (text != "TYP") return;
        sim.Line.Write(L("MEL=TYP=1"));
        std::this_thread::sleep_for(20ms);   // the model line follows a moment later
        sim.Line.Write(L("TYP=RM III"));
    });
    AnsiString typ;
    EXPECT_TRUE(com.Test(typ));
    EXPECT_EQ(typ, "RM III");
}

TEST_F(Rm3WinTest, AShotArrivingWithTheProbesAnswerIsAcknowledgedAndHandedOn)
{
    const std::string shot = "SCH=6;10.5;15.0;60.0";
    enum Write { Together, RightBehind, OnceAcknowledged };
    const struct {
        const char* what;
        std::string reply;
        Write shotWrite;   // Together: the shot is part of the reply
    } cases[] = {
        {"shot after the answer", L("TYP=RM IV") + L(shot), Together},
        {"shot before the answer", L(shot) + L("TYP=RM IV"), Together},
        {"shot in a write of its own right behind the answer", L("TYP=RM IV"), RightBehind},
        {"shot as soon as the answer is acknowledged", L("TYP=RM IV"), OnceAcknowledged},
    };
    std::atomic<bool> shotDue{false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data.clear();
        sim.ClearCounts();
        shotDue = c.shotWrite == OnceAcknowledged;
        sim.SetOnLineAck([&] {
            if (shotDue.exchange(false)) sim.Line.Write(L(shot));
        });
        sim.SetOnCommand([&](const std::string& t) {
            if (t != "TYP") return;
            sim.Line.Write(c.reply);
            if (c.shotWrite == RightBehind) sim.Line.Write(L(shot));
        });
        AnsiString typ;
        EXPECT_TRUE(com.Test(typ));
        EXPECT_EQ(typ, "RM IV");
        ASSERT_TRUE(sim.WaitForLineAcks(2));   // each line acknowledged
        ASSERT_TRUE(WaitForData(1));
        ProcessEventsFor(30ms);
        EXPECT_EQ(data, std::vector<std::string>{shot});
    }
    sim.SetOnLineAck(nullptr);
    sim.SetOnCommand(nullptr);
    const auto items = com.EditItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[3].Schussnr, 6);
    EXPECT_EQ(items[3].Ringwert, "10.5");
    EXPECT_EQ(errors, 0);
}

TEST_F(Rm3WinTest, WithoutAReceiverOnlyTheProbesAnswerIsAcknowledged)
{
    // Nobody takes a line: acknowledged, the machine would forget it.
    com.OnData = nullptr;
    const std::string shot = "SCH=7;9.6;40.0;30.0";
    const std::string stx(1, DisagSimulator::STX);
    const std::string probe = "\x05TYP]\r";
    const std::string settings = "\x05" + std::string(DefaultSettings) + "M\r";
    const struct {
        const char* what;
        std::string enqAnswer;   // the machine's bytes for the probe's ENQ, its STX among them
        std::string reply;       // its bytes after the ACK of "TYP"
        const char* model;
        std::string bytes;       // what the program sends for the probe
    } cases[] = {
        {"line just before the STX", L(shot) + stx, L("TYP=RM IV"), "RM IV", probe + "\x06"},
        {"line just after the STX", stx + L(shot), L("TYP=RM IV"), "RM IV", probe + "\x06"},
        {"line before the answer", stx, L(shot) + L("TYP=RM III"), "RM III", probe + "\x06"},
        {"line after the answer", stx, L("TYP=RM III") + L(shot), "RM III", probe + "\x06"},
        // The ACK of a reply without a complete line would be taken for the line.
        {"line and a reply without its CR", stx, L(shot) + "TYP=R", "", probe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim.ClearCounts();
        sim.Line.ClearRecords();
        std::atomic<bool> first{true};
        sim.SetAnswerEnq([&](int) {
            if (!first.exchange(false)) return true;
            sim.Line.Write(c.enqAnswer);
            return false;
        });
        sim.SetOnCommand([&](const std::string& t) {
            if (t == "TYP") sim.Line.Write(c.reply);
        });
        AnsiString typ;
        EXPECT_TRUE(com.Test(typ));
        EXPECT_EQ(typ, c.model);
        // The settings of an opening come after every byte of the probe.
        com.SetConnected(true);
        ASSERT_TRUE(WaitForCommands(2));
        com.SetConnected(false);
        EXPECT_EQ(sim.Line.FromProgram(), c.bytes + settings);
        EXPECT_TRUE(sim.ProtocolErrors().empty());
    }
    // A line around the handshake of an opening, and one while the port is open: the machine
    // writes it before it answers the next command's ENQ, so an ACK would come before that frame.
    sim.ClearCounts();
    std::atomic<bool> first{true};
    sim.SetAnswerEnq([&](int) {
        if (!first.exchange(false)) return true;
        sim.Line.Write(L(shot) + stx);
        return false;
    });
    sim.SetOnCommand(nullptr);
    com.SetConnected(true);
    ASSERT_TRUE(WaitForCommands(1));
    ASSERT_TRUE(sim.SendLine(shot));
    com.GetInitString()->SetTeilergrenze("99");
    ASSERT_TRUE(WaitForCommands(2));
    EXPECT_EQ(sim.LineAcks(), 0);
    ProcessEventsFor(30ms);
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(com.EditItems().empty());
    EXPECT_EQ(errors, 0);
}

TEST_F(Rm3WinTest, ClosingUnderTrafficFiftyTimes)
{
    std::atomic<bool> run{true};
    std::thread traffic([&] {
        const char* lines[] = {"SCH=1;9.8;123.4;90.0;x", "SCH=2;10.0;1.0;0.0;G", "WSE", "SCH=3;8.0;5.0;5.0;x", "WSC=-", "STA"};
        for (int i = 0; run; ++i) {
            sim.SendLine(lines[i % 6]);
            std::this_thread::sleep_for(300us);
        }
    });
    bool closeInEdit = false;
    com.OnEdit = [&](TCustomComPort*, int, AnsiString&) {
        if (closeInEdit) com.SetConnected(false);
    };
    std::size_t total = 0;
    for (int i = 0; i < 50; ++i) {
        // Every third opening the machine leaves ENQ unanswered, so a frame is in progress.
        sim.SetAnswerEnq([silent = i % 3 == 0](int) { return !silent; });
        closeInEdit = i % 4 == 1;
        com.SetConnected(true);
        ProcessEventsFor(std::chrono::milliseconds(1 + i % 7));
        const auto t0 = std::chrono::steady_clock::now();
        com.SetConnected(false);
        // Generous: the sender runs at the lowest priority and a busy machine may keep it waiting.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 20s) << "close hung in round " << i;
        // What was received comes now; nothing of the closed opening comes later.
        com.DeliverReceived();
        const std::size_t d = data.size();
        const int e = errors;
        ProcessEventsFor(5ms);
        EXPECT_EQ(data.size(), d) << "data after close in round " << i;
        EXPECT_EQ(errors, e) << "error after close in round " << i;
        total = data.size();
    }
    run = false;
    traffic.join();
    EXPECT_GT(total, 0u);
    EXPECT_TRUE(NoAckInsideFrames(sim));
}

TEST_F(Rm3WinTest, DefaultTimings)
{
    // The probe's fixed 100 ms for the model line is left to the tests above (a loaded test
    // machine may take longer to write it); everything else runs with the machine's own waits.
    com.SetTimings(TRm3WinTimings{});
    OpenAndSettle();
    sim.SendLine("SCH=1;9.8;123.4;90.0;x");
    ASSERT_TRUE(WaitForData(1));
    EXPECT_EQ(data[0], "SCH=1;9.8;123.4;90.0;x");

    sim.SetAnswerEnq([](int) { return false; });
    sim.ClearCounts();
    com.GetInitString()->SetTeilergrenze("260");
    ASSERT_TRUE(ProcessEventsUntil([&] { return errors == 1; }));
    ASSERT_TRUE(sim.WaitForEnqs(10));
    EXPECT_EQ(sim.Enqs(), 10);
    com.SetConnected(false);

    sim.SetAnswerEnq(nullptr);
    EXPECT_TRUE(com.Test());
}
