#pragma once
// The results-entry window's side of one scoring-machine family: opening the port with the
// discipline's settings, "Reset", "Info", and what the machine sends (records, corrections,
// errors). One adapter per family; the window takes the one of the configured machine and
// knows no family itself.
#include "Maschinenpuffer.h"
#include "platform/AnsiString.h"

#include <cstdint>
#include <memory>

class TErgRingeDlg;
class TMachineComPort;

class MachineSide {
public:
    virtual ~MachineSide() = default;
    virtual TMachineComPort& Com() = 0;
    // Opens the port (at showing, after deleting results); a failure is reported.
    virtual void Open(const AnsiString& port) = 0;
    // The settings of the lane's discipline.
    virtual void Configure(int32_t diszNr) = 0;
    virtual void Reset() = 0;   // F10
    virtual void Info() = 0;    // F2
    // A record, a correction request or an error of this family's component.
    virtual void Handle(const MaschinenDatensatz& d) = 0;
    // Closed while the match or the lane changes or the delete question shows (DISAG); the
    // polled machines stay open then.
    virtual bool PausesForLaneChange() const { return false; }
    // Typed values are stored (false: only shown and summed).
    virtual bool StoresTypedValues() const { return true; }
    // The target-printing box; only a machine that prints takes it.
    virtual void PrinterSwitch(bool) {}
};

std::unique_ptr<MachineSide> MakeDisagSide(TErgRingeDlg& dlg);
std::unique_ptr<MachineSide> MakeRikaSide(TErgRingeDlg& dlg);
std::unique_ptr<MachineSide> MakeSamSide(TErgRingeDlg& dlg);
