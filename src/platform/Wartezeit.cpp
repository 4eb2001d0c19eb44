/*
 * Pauses through the installed handler when one is set, otherwise sleeps the calling thread for
 * the given time.
 */
#include "Wartezeit.h"

#include <thread>

namespace {
std::function<void(std::chrono::milliseconds)> g_wait;
}

namespace services {
void wait(std::chrono::milliseconds time)
{
    if (g_wait) g_wait(time);
    else std::this_thread::sleep_for(time);
}
void setWait(std::function<void(std::chrono::milliseconds)> handler) { g_wait = std::move(handler); }
}
