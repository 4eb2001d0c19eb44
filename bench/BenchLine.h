#pragma once
// What the serial benchmarks share: a machine line whose CR is timed, and percentiles.
#include "support/DisagSimulator.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bench {
using Clock = std::chrono::steady_clock;

// The machine sends the line up to its CR, then the CR alone; the loop runs until it is quit
// (by the handler being measured) or a second has passed. Returns when the CR went out.
inline Clock::time_point SendLineTimed(DisagSimulator& sim, QEventLoop& loop, const std::string& text)
{
    const std::string line = DisagSimulator::LineBytes(text);
    sim.Line.Write(line.substr(0, line.size() - 1));
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(1000);
    const auto sent = Clock::now();
    sim.Line.Write("\r");
    loop.exec();
    return sent;
}

inline double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}
}
