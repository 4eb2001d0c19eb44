/*
 * The settings dialog's port names come from a provider set by tests, or else from
 * ListSerialPorts.
 */
#include "SerialPortList.h"

#include "SerialPort.h"

namespace {
std::function<std::vector<AnsiString>()> g_provider;
}

std::vector<AnsiString> SerialPortNames() { return g_provider ? g_provider() : ListSerialPorts(); }

void SetSerialPortProvider(std::function<std::vector<AnsiString>()> provider) { g_provider = std::move(provider); }
