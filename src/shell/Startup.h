#pragma once
// The program's life: start-up, the message loop and shut-down.
#include <functional>

class QApplication;

struct StartupHooks {
    // Called after each start-up step (1..8); tests throw from here.
    std::function<void(int step)> afterStep;
    // Called for each shut-down step: "Konfiguration", "WklDb", "VereinDb".
    std::function<void(const char* step)> onShutdown;
    // Replaces the message loop (tests close the main window themselves).
    std::function<void()> runLoop;
};

// Runs start-up, the loop until the main window closes, and shut-down. Always returns 0.
int RunPelkora(QApplication& app, const StartupHooks& hooks = {});
// Creates every window once, in order; DestroyWindows deletes them again (reverse order).
void CreateWindows();
void DestroyWindows();
// SIGTERM and SIGINT close the main window, so that the normal shut-down runs; before the loop runs
// they end start-up at its next step. Needs no application object: called first thing, so that a
// signal in the first moments is served too. Both are unblocked (the starter holds them back); when
// the handler cannot be set up (no file descriptor left) they keep the system's default action and
// end the program at once. SIGXFSZ is ignored.
void InstallTerminationHandler();
