/*
 * Keeps every core busy with spinning threads until destruction.
 */
#include "support/VolleLast.h"

VolleLast::VolleLast()
{
    const unsigned kerne = std::thread::hardware_concurrency();
    // When the core count is unknown (0), four threads spin.
    for (unsigned i = 0; i < (kerne ? kerne : 4); ++i)
        m_threads.emplace_back([this] {
            volatile unsigned long n = 0;
            while (!m_stop.load(std::memory_order_relaxed)) n = n + 1;
        });
}

VolleLast::~VolleLast()
{
    m_stop = true;
    for (std::thread& t : m_threads) t.join();
}
