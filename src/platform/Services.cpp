#include "Services.h"

#include <QApplication>

namespace {
std::function<QDate()> g_today;
std::function<void()> g_beep;
}

namespace services {
QDate today() { return g_today ? g_today() : QDate::currentDate(); }
void setToday(std::function<QDate()> provider) { g_today = std::move(provider); }
void beep()
{
    if (g_beep) g_beep();
    else QApplication::beep();
}
void setBeep(std::function<void()> handler) { g_beep = std::move(handler); }
}
