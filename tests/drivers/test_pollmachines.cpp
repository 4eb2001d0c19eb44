// TRikaCom and TSamCom against simulated machines on a pseudo-terminal: the bytes on the wire,
// records, silent and broken machines, closing under traffic, and the probes.
#include "drivers/RikaCom.h"
#include "drivers/SamCom.h"
#include "support/PollSimulator.h"

#include <gtest/gtest.h>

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

TEST_P(PollMachineTest, SilentMachineGivesTheErrorAfterTheWaitAndPollingGoesOn)
{
    sim.SetAnswering(false);
    Waits(200ms, 200ms);
    const auto start = std::chrono::steady_clock::now();
    com->SetConnected(true);
    ASSERT_TRUE(sim.WaitFor([&] { return errors >= 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    ASSERT_TRUE(sim.WaitFor([&] { return errors >= 2; }));
    // The machine comes back: records flow again without reopening.
    sim.SetAnswering(true);
    sim.QueueRecord("wieder da");
    ASSERT_TRUE(WaitForData(1));
    EXPECT_EQ(data[0], "wieder da");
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

TEST(RikaCom, UnansweredCommandGivesTheErrorAndPollingGoesOn)
{
    PollSimulator sim{PollSimulator::Rika()};
    sim.SetAnswerCommands(false);
    TRikaCom com;
    com.SetPort(sim.PortName());
    TPollTimings t = com.Timings();
    t.AnswerWait = 200ms;
    com.SetTimings(t);
    int errors = 0;
    std::vector<std::string> data;
    com.OnError = [&](TCustomComPort*, int) { ++errors; };
    com.OnData = [&](TCustomComPort*, const AnsiString& d) { data.push_back(d.str()); };
    com.SetConnected(true);
    // One error for each of the five settings commands, each after its wait; polls in between.
    ASSERT_TRUE(sim.WaitFor([&] { return errors >= 5 && sim.Commands().size() == 5; }));
    sim.QueueRecord("weiter");
    ASSERT_TRUE(sim.WaitFor([&] { return data.size() == 1; }));
    EXPECT_EQ(errors, 5);
}

TEST(RikaCom, ProbeReportsTheVersionAndSilenceAsNotFound)
{
    PollSimulator sim{PollSimulator::Rika()};
    TRikaCom com;
    com.SetPort(sim.PortName());
    TPollTimings t = com.Timings();
    t.ProbeWait = 2s;   // a busy machine may answer late; an answer ends the wait at once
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
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Polls() >= 6; }));
    com.SetConnected(false);
    ASSERT_TRUE(sim.WaitFor([&] { return sim.Ends() == 1; }));
    const std::string wire = sim.Line.FromProgram();
    EXPECT_NE(wire.find("\x05\x06\x05"), std::string::npos);
    EXPECT_EQ(wire.back(), '\xB0');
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
