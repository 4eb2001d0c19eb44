#pragma once
// Every core busy for as long as the object lives: one spinning thread per core, stopped and
// joined by the destructor (also when an assertion leaves the test early). Set-up steps of the
// fixtures are tried with it, as on a build machine that compiles beside the tests.
#include <atomic>
#include <thread>
#include <vector>

class VolleLast {
public:
    VolleLast();
    ~VolleLast();
    VolleLast(const VolleLast&) = delete;
    VolleLast& operator=(const VolleLast&) = delete;
    std::size_t Threads() const { return m_threads.size(); }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};
