#pragma once
// Deliberate pauses of the main thread (a machine gets time to settle after its port opened);
// tests replace them, so that no test sleeps.
#include <chrono>
#include <functional>

namespace services {
void wait(std::chrono::milliseconds time);
void setWait(std::function<void(std::chrono::milliseconds)> handler);  // empty restores the real pause
}
