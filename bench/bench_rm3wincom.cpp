// DISAG component over a pseudo-terminal: time from the CR of a shot line to the data event
// on the main thread, and the CPU the open, idle port costs.
//   bench_rm3wincom [lines=1000] [idle seconds=10]
#include "drivers/Rm3WinCom.h"
#include "BenchLine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {
using bench::Clock;
using bench::Percentile;

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    DisagSimulator sim;
    TRm3WinCom com;
    com.SetPort(sim.PortName());

    QEventLoop loop;
    Clock::time_point received;
    int events = 0;
    com.OnData = [&](TCustomComPort*, const AnsiString&) {
        received = Clock::now();
        ++events;
        loop.quit();
    };
    com.SetConnected(true);
    // The settings string goes out first.
    const auto settle = Clock::now() + std::chrono::seconds(5);
    while (sim.Commands().empty() && Clock::now() < settle) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::vector<double> ms;
    int lost = 0;
    for (int i = 0; i < lines; ++i) {
        const int before = events;
        const auto sent = bench::SendLineTimed(sim, loop, "SCH=" + std::to_string(i % 10 + 1) + ";9.8;123.4;90.0;x");
        if (events == before) {
            ++lost;
            continue;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(received - sent).count());
    }
    if (ms.empty()) {
        std::printf("no data event arrived\n");
        return 1;
    }
    std::printf("CR -> OnData on the main thread over %zu lines: median %.3f ms, 99th percentile %.3f ms%s\n",
                ms.size(), Percentile(ms, 0.5), Percentile(ms, 0.99), lost ? " (some lost)" : "");

    // Open and idle: the event loop runs, the machine sends nothing.
    const double cpu0 = CpuSeconds();
    const auto wall0 = Clock::now();
    QTimer idle;
    idle.setSingleShot(true);
    idle.setTimerType(Qt::PreciseTimer);   // the full idle time, not 5 % less
    QObject::connect(&idle, &QTimer::timeout, &loop, &QEventLoop::quit);
    idle.start(idleSeconds * 1000);
    loop.exec();
    const double cpu = CpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    std::printf("CPU while open and idle for %.1f s: %.1f ms (%.3f %% of one core)\n", wall, cpu * 1000, 100 * cpu / wall);
    com.SetConnected(false);
    return lost ? 1 : 0;
}
