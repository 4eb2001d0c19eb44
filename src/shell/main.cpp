#include "Startup.h"
#include "platform/PelkApplication.h"

#include <clocale>

int main(int argc, char** argv)
{
    PelkApplication app(argc, argv);
    // Numbers in texts always use '.', whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    InstallTerminationHandler();
    return RunPelkora(app);
}
