#include "SerialPortList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace {
std::function<std::vector<AnsiString>()> g_provider;

// Devices under /sys/class/tty with a driver behind them; a UART that the kernel only reserved
// a name for reports type 0 and is left out. Consoles and pseudo-terminals have no device.
std::vector<AnsiString> systemPorts()
{
    struct Entry {
        std::string prefix;
        int64_t number;
        std::string name;
    };
    std::vector<Entry> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/sys/class/tty", ec)) {
        const std::string name = e.path().filename().string();
        if (!std::filesystem::exists(e.path() / "device", ec)) continue;
        std::ifstream type(e.path() / "type");
        int t = -1;
        if (type >> t && t == 0) continue;
        std::size_t cut = name.size();
        while (cut > 0 && std::isdigit(static_cast<unsigned char>(name[cut - 1]))) --cut;
        int64_t number = -1;
        if (cut < name.size() && !parseInt64(std::string_view(name).substr(cut), number)) number = -1;
        found.push_back({name.substr(0, cut), number, name});
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.number < b.number;
    });
    std::vector<AnsiString> out;
    for (auto& f : found) out.emplace_back(f.name);
    return out;
}
}

std::vector<AnsiString> SerialPortNames() { return g_provider ? g_provider() : systemPorts(); }

void SetSerialPortProvider(std::function<std::vector<AnsiString>()> provider) { g_provider = std::move(provider); }
