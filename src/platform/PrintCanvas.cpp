/*
 * Opens the installed factory's canvas or, when none is set, the printer canvas; also converts
 * colour values.
 */
#include "PrintCanvas.h"

#include "PrintCanvasQt.h"

namespace {
PrintCanvasFactory g_factory;
}

std::unique_ptr<PrintCanvas> OpenPrintCanvas(const PrintJob& job)
{
    if (g_factory) return g_factory(job);
    return std::make_unique<QtPrintCanvas>(job);
}

void SetPrintCanvasFactory(PrintCanvasFactory factory) { g_factory = std::move(factory); }

uint32_t WindowsColorToRgb(int32_t color)
{
    const uint32_t c = static_cast<uint32_t>(color);
    // Swaps the low and third bytes: Windows red 0x000000FF becomes 0x00FF0000.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
