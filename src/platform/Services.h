#pragma once
// Small services that tests replace: the clock and the beep.
#include <QDate>
#include <QTime>
#include <functional>

namespace services {
// Today's local date (tests may fix it).
QDate today();
void setToday(std::function<QDate()> provider);  // empty restores the real clock
// The local time of day (tests may fix it).
QTime timeOfDay();
void setTimeOfDay(std::function<QTime()> provider);  // empty restores the real clock

// Audible signal; tests count the calls.
void beep();
void setBeep(std::function<void()> handler);     // empty restores the real beep
// The real beep is the toolkit's: the application object installs it.
void setStandardBeep(std::function<void()> beep);
}
