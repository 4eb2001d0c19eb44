#pragma once
// A private X server (Xvfb) for one test program, without a window manager: its own display
// number, chosen free by the server itself, on a 1024x768 screen. Started before the application
// object (so that the toolkit connects to it); while it runs, DISPLAY points this process and the
// programs it starts (xdotool) at it. It ends with this object, or with the test program.
#include <string>
#include <sys/types.h>

class PrivaterXServer {
public:
    PrivaterXServer();
    ~PrivaterXServer();
    PrivaterXServer(const PrivaterXServer&) = delete;
    PrivaterXServer& operator=(const PrivaterXServer&) = delete;

    bool Laeuft() const { return !m_display.empty(); }
    const std::string& Display() const { return m_display; }   // ":n"
    const std::string& Fehler() const { return m_fehler; }      // why it does not run

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_fehler;
    std::string m_log;      // the server's own output, for the failure message
    bool m_hatteDisplay = false;
    std::string m_altesDisplay;
};
