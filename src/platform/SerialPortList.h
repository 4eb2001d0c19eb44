#pragma once
// The serial ports that the settings dialog offers, through one replaceable provider.
#include "AnsiString.h"

#include <functional>
#include <vector>

// Port names ("ttyS0", "ttyUSB0", "ttyACM0", ...) of the machine's serial ports, in natural order.
std::vector<AnsiString> SerialPortNames();
// Replaces the provider (tests); empty restores the system's list.
void SetSerialPortProvider(std::function<std::vector<AnsiString>()> provider);
