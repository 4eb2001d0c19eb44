#pragma once
// A request to end the program (SIGTERM, SIGINT). Set from the signal handler; start-up, message boxes
// and database waits give way once it is set, so that the normal shut-down runs without delay.

void RequestTermination() noexcept;  // async-signal-safe
bool TerminationRequested() noexcept;
// Called once the shut-down has run (tests run the program's life more than once).
void ClearTerminationRequest() noexcept;
