/*
 * Keeps the clock and the beep behind replaceable handlers; each function falls back to the real
 * source when its handler is empty.
 */
#include "Services.h"

namespace {
std::function<QDate()> g_today;
std::function<QTime()> g_time;
std::function<void()> g_beep;
std::function<void()> g_standardBeep;
}

namespace services {
QDate today() { return g_today ? g_today() : QDate::currentDate(); }
void setToday(std::function<QDate()> provider) { g_today = std::move(provider); }
QTime timeOfDay() { return g_time ? g_time() : QTime::currentTime(); }
void setTimeOfDay(std::function<QTime()> provider) { g_time = std::move(provider); }
// A test handler comes before the installed standard beep; with neither set, nothing sounds.
void beep()
{
    if (g_beep) g_beep();
    else if (g_standardBeep) g_standardBeep();
}
void setBeep(std::function<void()> handler) { g_beep = std::move(handler); }
void setStandardBeep(std::function<void()> beep) { g_standardBeep = std::move(beep); }
}
