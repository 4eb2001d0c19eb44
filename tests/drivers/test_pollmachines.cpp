// TRikaCom and TSamCom against simulated machines on a pseudo-terminal: the bytes on the wire,
// records, records sent again, silent, broken and unplugged machines, closing under traffic,
// and the probes.
#include "drivers/RikaCom.h"
#include "drivers/SamCom.h"
#include "support/PollSimulator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <time.h>

using namespace std::chrono_literals;

namespace {
template <class C> struct Of {
    static std::unique_ptr<TMachineComPort> Make() { return std::make_unique<C>(); }
    static TPollTimings Get(TMachineComPort& c) { return static_cast<C&>(c).Timings(); }
    static void Set(TMachineComPort& c, const TPollTimings& t) { static_cast<C&>(c).SetTimings(t); }
};

struct Family {
    const char* name;
    PollSimulator::Protocol (*protocol)();
    std::unique_ptr<TMachineComPort> (*make)();
    TPollTimings (*getTimings)(TMachineComPort&);
    void (*setTimings)(TMachineComPort&, const TPollTimings&);
    std::size_t maxRecord;
};

const Family Families[] = {
    {"Rika", PollSimulator::Rika, Of<TRikaCom>::Make, Of<TRikaCom>::Get, Of<TRikaCom>::Set, TRikaCom::MaxRecord},
    {"Sam", PollSimulator::Sam, Of<TSamCom>::Make, Of<TSamCom>::Get, Of<TSamCom>::Set, TSamCom::MaxRecord},
};

std::string FamilyName(const ::testing::TestParamInfo<Family>& i)
{
    return i.param.name;
}

class PollMachineTest : public ::testing::TestWithParam<Family> {
protected:
    PollSimulator sim{GetParam().protocol()};
    std::unique_ptr<TMachineComPort> com = GetParam().make();
    std::vector<std::string> data;
    int errors = 0;

    void SetUp() override
    {
        com->SetPort(sim.PortName());
        com->OnData = [this](TCustomComPort*, const AnsiString& d) { data.push_back(d.str()); };
        com->OnError = [this](TCustomComPort*, int code) {
            EXPECT_EQ(code, 0);
            ++errors;
        };
    }

    // The component's own pauses, with the waits for answers and between bytes set.
    void Waits(std::chrono::milliseconds answer, std::chrono::milliseconds gap)
    {
        TPollTimings t = GetParam().getTimings(*com);
        t.AnswerWait = answer;
        t.ByteGap = gap;
        GetParam().setTimings(*com, t);
    }

    bool WaitForData(std::size_t n) { return sim.WaitFor([&] { return data.size() >= n; }); }
    bool WaitForPolls(int n) { return sim.WaitFor([&] { return sim.Polls() >= n; }); }
};

// A component of one family on its simulated machine, its events recorded; the wait for an
// answer shortened (a poll sent again changes nothing).
template <class C> struct MachineOnLine {
    PollSimulator sim;
    C com;
    std::vector<std::string> data;
    std::vector<int> codes, statuses;

    MachineOnLine(PollSimulator::Protocol p, std::chrono::milliseconds answerWait) : sim(std::move(p))
    {
        com.SetPort(sim.PortName());
        TPollTimings t = com.Timings();
        t.AnswerWait = answerWait;
        com.SetTimings(t);
        com.OnData = [this](TCustomComPort*, const AnsiString& d) { data.push_back(d.str()); };
        com.OnError = [this](TCustomComPort*, int code) { codes.push_back(code); };
        com.OnStatus = [this](TCustomComPort*, int status) { statuses.push_back(status); };
    }
};
}

INSTANTIATE_TEST_SUITE_P(Families, PollMachineTest, ::testing::ValuesIn(Families), FamilyName);

TEST_P(PollMachineTest, RecordDeliveredOnceWithCrAsSemicolonAndConfirmed)
{
    sim.QueueRecord("Kopf\r12 3\r");
    com->SetConnected(true);
    ASSERT_TRUE(WaitForData(1));
    EXPECT_EQ(data[0], "Kopf;12 3;");
    // Polling goes on; the record does not come again.
    const int polls = sim.Polls();
    ASSERT_TRUE(WaitForPolls(polls + 3));
    EXPECT_EQ(data.size(), 1u);
    EXPECT_EQ(sim.Confirms(), 1);
    EXPECT_EQ(sim.Waiting(), 0u);
    EXPECT_EQ(errors, 0);
}

TEST_P(PollMachineTest, ConfirmedBeforeTheHandOffSoClosingForTheRecordLosesNothing)
{
    // The window closes the port as soon as a record arrives and opens it again afterwards.
    com->OnData = [this](TCustomComPort*, const AnsiString& d) {
        data.push_back(d.str());
        com->SetConnected(false);
    };
    sim.QueueRecord("eins");
    com->SetConnected(true);
    ASSERT_TRUE(WaitForData(1));
    EXPECT_FALSE(com->Connected());
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Confirms() == 1; }));
    com->SetConnected(true);
    const int polls = sim.Polls();
    ASSERT_TRUE(WaitForPolls(polls + 3));
    EXPECT_EQ(data, std::vector<std::string>{"eins"});
    EXPECT_EQ(sim.Waiting(), 0u);
}

TEST_P(PollMachineTest, ARecordSentAgainForAMissedConfirmationIsConfirmedAndNotHandedOnTwice)
{
    // The window closes the port for each record and opens it again.
    com->OnData = [this](TCustomComPort*, const AnsiString& d) {
        data.push_back(d.str());
        com->SetConnected(false);
    };
    sim.QueueRecord("eins", 1);   // the machine misses the first confirmation and sends it again
    sim.QueueRecord("zwei");
    sim.QueueRecord("eins");      // equal to an earlier record, but not to the one just before
    auto reopened = [&] {
        if (!com->Connected()) com->SetConnected(true);
        return true;
    };
    ASSERT_TRUE(sim.WaitFor([&] { return reopened() && sim.Waiting() == 0 && data.size() >= 3; }));
    const int polls = sim.Polls();
    ASSERT_TRUE(sim.WaitFor([&] { return reopened() && sim.Polls() >= polls + 3; }));
    EXPECT_EQ(data, (std::vector<std::string>{"eins", "zwei", "eins"}));
    EXPECT_EQ(sim.Confirms(), 4);
    EXPECT_EQ(errors, 0);
}

TEST_P(PollMachineTest, AnEqualRecordIsTheMachinesRepeatOnlyWhenPolledShortlyAfterItsConfirmation)
{
    AdvancingClock uhr;
    com->SetClock(uhr.Fn());
    com->OnData = [this](TCustomComPort*, const AnsiString& d) {
        data.push_back(d.str());
        com->SetConnected(false);
    };
    // The machine misses the confirmation and keeps the record while the port stays closed for
    // long: the first polls after opening get it again, and it is the same shot.
    sim.QueueRecord("eins", 1);
    com->SetConnected(true);
    ASSERT_TRUE(WaitForData(1));
    uhr.Advance(1h);
    com->SetConnected(true);
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Confirms() == 2; }));
    const int polls = sim.Polls();
    // The repeat is dealt with before the next poll (handed on, it would close the port).
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Polls() > polls || data.size() > 1; }));
    EXPECT_EQ(data.size(), 1u);
    EXPECT_TRUE(com->Connected());

    // Polled later, the same bytes are the next target's record (a machine without record numbers).
    uhr.Advance(TMachineComPort::RepeatWindow + 1ms);
    sim.QueueRecord("eins");
    ASSERT_TRUE(WaitForData(2));
    EXPECT_EQ(data, (std::vector<std::string>{"eins", "eins"}));
    // The confirmation goes out before the hand-off; the machine may read it a moment later.
    EXPECT_TRUE(sim.WaitFor([&] { return sim.Confirms() == 3; }));
    EXPECT_EQ(errors, 0);
}

TEST_P(PollMachineTest, AnUnpluggedMachineIsReportedAtOnceAndPollingStops)
{
    sim.Line.StableName();
    com->SetPort(sim.Line.PortName());
    std::vector<int> codes;
    com->OnError = [&](TCustomComPort*, int code) { codes.push_back(code); };
    com->SetConnected(true);
    ASSERT_TRUE(WaitForPolls(3));
    sim.Line.Unplug();
    // At once: not after the wait for an answer (10 s).
    ASSERT_TRUE(sim.WaitFor([&] { return !codes.empty(); }, 5s));
    EXPECT_EQ(codes, std::vector<int>{ERROR_LINE_LOST});
    // The worker waits for its stop without spinning.
    const auto cpu = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    };
    const auto cpu0 = cpu();
    std::this_thread::sleep_for(1s);
    EXPECT_LT(cpu() - cpu0, 300ms);
    ProcessEventsFor(100ms);
    EXPECT_EQ(codes.size(), 1u);
    EXPECT_TRUE(com->Connected());   // closing is the window's decision

    // Plugged in again: closing and opening brings the line back.
    com->SetConnected(false);
    sim.Line.Plug();
    sim.QueueRecord("wieder da");
    com->SetConnected(true);
    ASSERT_TRUE(WaitForData(1));
    EXPECT_EQ(data[0], "wieder da");
    EXPECT_EQ(codes.size(), 1u);
}

TEST_P(PollMachineTest, StalledNoisyAndOverlongRecordsAreDroppedAndPollingGoesOn)
{
    Waits(10s, 200ms);
    const Family& f = GetParam();
    const auto p = f.protocol();
    sim.QueueRaw(std::string(1, static_cast<char>(p.recordStart)) + "halber Datensatz");   // stalls
    sim.QueueRaw("\x7F\x33 Rauschen");
    sim.QueueRaw(std::string(1, static_cast<char>(p.recordStart)) + std::string(f.maxRecord + 1, 'x') +
                 static_cast<char>(p.recordEnd) + p.trailer);
    sim.QueueRecord(std::string(f.maxRecord, 'y'));   // the longest record still counts
    sim.QueueRecord("gut");
    com->SetConnected(true);
    ASSERT_TRUE(WaitForData(2));
    EXPECT_EQ(data[0], std::string(f.maxRecord, 'y'));
    EXPECT_EQ(data[1], "gut");
    EXPECT_EQ(errors, 0);
}

TEST_P(PollMachineTest, ClosingInTheMiddleOfARecordIsPromptAndDeliversNothing)
{
    const auto p = GetParam().protocol();
    for (int i = 0; i < 20; ++i) {
        sim.QueueRaw(std::string(1, static_cast<char>(p.recordStart)) + "angefangen");
        com->SetConnected(true);
        ASSERT_TRUE(sim.WaitFor([&] { return sim.Waiting() == 0; }));
        const auto start = std::chrono::steady_clock::now();
        com->SetConnected(false);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    }
    ProcessEventsFor(50ms);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(sim.Starts(), 20);
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Ends() == 20; }));
}

TEST_P(PollMachineTest, TheMachinesFirstAnswerOfEachOpeningIsReportedOnce)
{
    // A silent machine: polls sent again cannot change what it answers.
    Waits(300ms, 3s);
    std::vector<int> statuses;
    com->OnStatus = [&](TCustomComPort*, int s) { statuses.push_back(s); };
    auto answers = [&] { return std::count(statuses.begin(), statuses.end(), int(TMachineComPort::STATUS_ANSWERING)); };
    com->SetConnected(true);
    ASSERT_TRUE(sim.WaitFor([&] { return answers() == 1; }));
    ASSERT_TRUE(WaitForPolls(sim.Polls() + 5));
    EXPECT_EQ(answers(), 1);
    com->SetConnected(false);
    // The next opening, to a machine that is silent at first: nothing until it answers.
    sim.SetAnswering(false);
    com->SetConnected(true);
    ASSERT_TRUE(WaitForPolls(sim.Polls() + 3));
    EXPECT_EQ(answers(), 1);
    sim.SetAnswering(true);
    ASSERT_TRUE(sim.WaitFor([&] { return answers() == 2; }));
    ASSERT_TRUE(WaitForPolls(sim.Polls() + 3));
    EXPECT_EQ(answers(), 2);
}

TEST_P(PollMachineTest, ProbeOnAMissingPortRaisesAndLeavesTheHandlersInPlace)
{
    com->SetPort("ttyPELKORA_FEHLT");
    auto probe = [&] {
        if (auto* r = dynamic_cast<TRikaCom*>(com.get())) return r->Test();
        return static_cast<TSamCom&>(*com).Test();
    };
    EXPECT_THROW(probe(), EComPort);
    EXPECT_FALSE(com->Connected());
    // The worker still starts on the next opening.
    com->SetPort(sim.PortName());
    sim.QueueRecord("danach");
    com->SetConnected(true);
    ASSERT_TRUE(WaitForData(1));
}

TEST(RikaCom, BytesOnTheWireStartCommandsPollsConfirmEnd)
{
    PollSimulator sim{PollSimulator::Rika()};
    sim.SetStartAnswer("105");
    TRikaCom com;
    com.SetPort(sim.PortName());
    std::vector<std::string> data;
    com.OnData = [&](TCustomComPort*, const AnsiString& d) { data.push_back(d.str()); };
    com.SetConnected(true);
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Polls() >= 6; }));
    // One queued command before each poll.
    const std::string start = "\xD3\x1BS010\r\x16\x1BT0000\r\x16\x1B" "F01\r\x16\x1BU1\r\x16\x1BZ0\r\x16\x16";
    EXPECT_EQ(sim.Line.FromProgram().substr(0, start.size()), start);

    sim.QueueRecord("R");
    ASSERT_TRUE(sim.WaitFor([&] { return data.size() == 1; }));
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Polls() >= 8; }));
    com.SetConnected(false);
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Ends() == 1; }));
    const std::string wire = sim.Line.FromProgram();
    EXPECT_NE(wire.find("\x16\x0C\x16"), std::string::npos);   // FF right after the record's poll
    EXPECT_EQ(wire.back(), '\xD0');
    EXPECT_EQ(sim.Starts(), 1);
}

TEST(RikaCom, SettingsCommands)
{
    const struct {
        const char* name;
        std::function<void(TRikaConfig&)> write;
        const char* command;   // nullptr: refused, nothing sent
    } cases[] = {
        {"Serie5", [](TRikaConfig& c) { c.SetSerie(5); }, "S005"},
        {"Serie200", [](TRikaConfig& c) { c.SetSerie(200); }, "S200"},
        {"Serie201", [](TRikaConfig& c) { c.SetSerie(201); }, nullptr},
        {"SerieMinus1", [](TRikaConfig& c) { c.SetSerie(-1); }, nullptr},
        {"Teiler6500", [](TRikaConfig& c) { c.SetTeiler(6500); }, "T6500"},
        {"Teiler6501", [](TRikaConfig& c) { c.SetTeiler(6501); }, nullptr},
        {"Teilerfaktor0", [](TRikaConfig& c) { c.SetTeilerfaktor(0); }, nullptr},
        {"Teilerfaktor7", [](TRikaConfig& c) { c.SetTeilerfaktor(7); }, "F07"},
        {"SchussSz3", [](TRikaConfig& c) { c.SetSchuss(sz3); }, "U3"},
        {"ZehntelZRT", [](TRikaConfig& c) { c.SetZehntelwertung(zwZRT); }, "Z3"},
    };
    PollSimulator sim{PollSimulator::Rika()};
    TRikaCom com;
    com.SetPort(sim.PortName());
    com.SetConnected(true);
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Commands().size() == 5; }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t serie = com.GetEinstellungen()->Serie();
        const std::size_t before = sim.Commands().size();
        c.write(*com.GetEinstellungen());
        // A marker command shows that everything queued before it has gone out.
        const std::string marke = std::string("M") + c.name;
        com.SendString(AnsiString(marke));
        ASSERT_TRUE(sim.WaitFor([&] { return !sim.Commands().empty() && sim.Commands().back() == marke; }));
        const auto cmds = sim.Commands();
        if (c.command) {
            ASSERT_EQ(cmds.size(), before + 2);
            EXPECT_EQ(cmds[before], c.command);
        } else {
            EXPECT_EQ(cmds.size(), before + 1);
            EXPECT_EQ(com.GetEinstellungen()->Serie(), serie);
        }
    }
    // The values are kept while closed and all go out at the next opening.
    com.SetConnected(false);
    const std::size_t before = sim.Commands().size();
    com.SetConnected(true);
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Commands().size() >= before + 5; }));
    const auto cmds = sim.Commands();
    EXPECT_EQ(std::vector<std::string>(cmds.end() - 5, cmds.end()), (std::vector<std::string>{"S200", "T6500", "F07", "U3", "Z3"}));
}

TEST(RikaCom, UnansweredCommandIsNoErrorAndPollingGoesOn)
{
    MachineOnLine<TRikaCom> m{PollSimulator::Rika(), 200ms};
    m.sim.SetAnswerCommands(false);
    m.com.SetConnected(true);
    // Each of the five settings commands waits for its answer, then polling goes on.
    ASSERT_TRUE(m.sim.WaitFor([&] { return m.sim.Commands().size() == 5; }));
    m.sim.QueueRecord("weiter");
    ASSERT_TRUE(m.sim.WaitFor([&] { return m.data.size() == 1; }));
    EXPECT_TRUE(m.codes.empty());
    // The machine answered from the start and never fell silent.
    EXPECT_EQ(m.statuses, std::vector<int>{TRikaCom::STATUS_ANSWERING});
    EXPECT_TRUE(m.com.Connected());
}

TEST(RikaCom, OnlyTheUnansweredStartByteIsAnErrorSilentPollsAreAStatus)
{
    MachineOnLine<TRikaCom> m{PollSimulator::Rika(), 200ms};
    PollSimulator& sim = m.sim;
    sim.SetAnswering(false);
    m.com.SetConnected(true);
    // The start byte unanswered: the one error. Unanswered polls: silence, reported once.
    ASSERT_TRUE(sim.WaitFor([&] { return !m.statuses.empty() && sim.Polls() >= 4; }));
    EXPECT_EQ(m.codes, std::vector<int>{ERROR_NO_ANSWER});
    EXPECT_EQ(m.statuses, std::vector<int>{TRikaCom::STATUS_SILENT});
    EXPECT_TRUE(m.com.Connected());

    // The machine answers again: reported once, records flow without reopening.
    sim.SetAnswering(true);
    sim.QueueRecord("wieder da");
    ASSERT_TRUE(sim.WaitFor([&] { return m.data.size() == 1; }));
    int polls = sim.Polls();
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Polls() >= polls + 3; }));
    EXPECT_EQ(m.statuses, (std::vector<int>{TRikaCom::STATUS_SILENT, TRikaCom::STATUS_ANSWERING}));

    // Silent again in the middle of the match: a status again, still no error.
    sim.SetAnswering(false);
    polls = sim.Polls();
    ASSERT_TRUE(sim.WaitFor([&] { return m.statuses.size() == 3 && sim.Polls() >= polls + 3; }));
    EXPECT_EQ(m.statuses.back(), TRikaCom::STATUS_SILENT);
    EXPECT_EQ(m.codes.size(), 1u);
    EXPECT_TRUE(m.com.Connected());
}

TEST(RikaCom, ProbeGivesTheMachineItsFullTimeAfterTheStartByte)
{
    // The version comes in two parts with a pause between them.
    MachineSimulator line;
    line.SetOnByte([&](uint8_t b) {
        if (b == TRikaCom::Start) {
            line.Write("1");
            std::this_thread::sleep_for(60ms);
            line.Write("05");
        } else if (b == TRikaCom::SYN) {
            line.Write(std::string(1, '\0'));
        }
    });
    TRikaCom com;
    com.SetPort(line.PortName());
    TPollTimings t = com.Timings();
    t.ProbeWait = 1s;
    com.SetTimings(t);
    AnsiString version;
    EXPECT_TRUE(com.Test(version));
    EXPECT_EQ(version, "105");
    line.SetOnByte(nullptr);
    std::optional<MachineSimulator::Clock::time_point> start, poll;
    for (const auto& r : line.Records()) {
        if (r.fromProgram && r.byte == TRikaCom::Start && !start) start = r.time;
        if (r.fromProgram && r.byte == TRikaCom::SYN && !poll) poll = r.time;
    }
    ASSERT_TRUE(start && poll);
    EXPECT_GE(*poll - *start, 900ms);   // the line's own delay may shorten what the machine sees
}

TEST(RikaCom, ProbeReportsTheVersionAndSilenceAsNotFound)
{
    PollSimulator sim{PollSimulator::Rika()};
    TRikaCom com;
    com.SetPort(sim.PortName());
    TPollTimings t = com.Timings();
    t.ProbeWait = 1s;   // a busy machine may answer late; the answer to the poll ends its wait
    com.SetTimings(t);
    sim.SetStartAnswer("98");
    AnsiString version;
    EXPECT_TRUE(com.Test(version));
    EXPECT_EQ(version, "98");
    EXPECT_FALSE(com.Connected());
    ASSERT_TRUE(sim.Line.WaitForFromProgram([](const std::string& b) { return b.size() >= 3; }));
    EXPECT_EQ(sim.Line.FromProgram(), "\xD3\x16\xD0");

    sim.SetProbeAnswer("\x07");   // something, but not the machine's answer
    EXPECT_FALSE(com.Test(version));
    sim.SetAnswering(false);
    t.ProbeWait = 100ms;
    com.SetTimings(t);
    EXPECT_FALSE(com.Test(version));
    EXPECT_EQ(version, "");
}

TEST(SamCom, BytesOnTheWireStartPollsAckEnd)
{
    PollSimulator sim{PollSimulator::Sam()};
    TSamCom com;
    com.SetPort(sim.PortName());
    std::vector<std::string> data;
    com.OnData = [&](TCustomComPort*, const AnsiString& d) { data.push_back(d.str()); };
    com.SetConnected(true);
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Polls() >= 3; }));
    EXPECT_EQ(sim.Line.FromProgram().substr(0, 4), "\xB2\x05\x05\x05");
    sim.QueueRecord("R");
    ASSERT_TRUE(sim.WaitFor([&] { return data.size() == 1; }));
    // The poll after the acknowledgement (on a busy machine the polls before the record may
    // have been many).
    const int polls = sim.Polls();
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Polls() > polls; }));
    com.SetConnected(false);
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Ends() == 1; }));
    const std::string wire = sim.Line.FromProgram();
    EXPECT_NE(wire.find("\x05\x06\x05"), std::string::npos);
    EXPECT_EQ(wire.back(), '\xB0');
}

TEST(SamCom, SilentMachineGivesTheErrorAfterEachWaitAndPollingGoesOn)
{
    MachineOnLine<TSamCom> m{PollSimulator::Sam(), 200ms};
    m.sim.SetAnswering(false);
    const auto start = std::chrono::steady_clock::now();
    m.com.SetConnected(true);
    ASSERT_TRUE(m.sim.WaitFor([&] { return m.codes.size() >= 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    ASSERT_TRUE(m.sim.WaitFor([&] { return m.codes.size() >= 2; }));
    EXPECT_EQ(m.codes[0], ERROR_NO_ANSWER);
    // The machine comes back: records flow again without reopening.
    m.sim.SetAnswering(true);
    m.sim.QueueRecord("wieder da");
    ASSERT_TRUE(m.sim.WaitFor([&] { return m.data.size() == 1; }));
    EXPECT_EQ(m.data[0], "wieder da");
}

TEST(SamCom, ProbeTakesAckOrNakAsAnswer)
{
    const struct {
        const char* name;
        const char* answer;   // nullptr: silent
        bool found;
    } cases[] = {{"Nak", "\x15", true}, {"Ack", "\x06", true}, {"Other", "\x41", false}, {"Silent", nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PollSimulator sim{PollSimulator::Sam()};
        TSamCom com;
        com.SetPort(sim.PortName());
        TPollTimings t = com.Timings();
        t.ProbeWait = c.answer ? 2s : 100ms;
        com.SetTimings(t);
        if (c.answer) sim.SetProbeAnswer(c.answer);
        else sim.SetAnswering(false);
        EXPECT_EQ(com.Test(), c.found);
        ASSERT_TRUE(sim.Line.WaitForFromProgram([](const std::string& b) { return b.size() >= 3; }));
        EXPECT_EQ(sim.Line.FromProgram(), "\xB2\x05\xB0");
    }
}
