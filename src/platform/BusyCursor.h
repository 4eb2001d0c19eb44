#pragma once
// The busy cursor over the whole program for as long as a long step runs. It comes back on
// every way out of the step, an exception too; Ende() gives it back early (before a message).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor() { Ende(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void Ende();

private:
    bool m_aktiv = true;
};
