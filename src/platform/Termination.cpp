/*
 * A single process-wide flag that a signal handler sets and the rest of the program reads or
 * clears.
 */
#include "Termination.h"

#include <atomic>

namespace {
std::atomic<bool> g_requested{false};
// Lock-free, so the store from a signal handler stays async-signal-safe.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
}

void RequestTermination() noexcept { g_requested.store(true); }
bool TerminationRequested() noexcept { return g_requested.load(); }
void ClearTerminationRequest() noexcept { g_requested.store(false); }
