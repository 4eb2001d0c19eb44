#include "Startup.h"
#include "platform/PelkApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>

int main(int argc, char** argv)
{
    InstallTerminationHandler();
    PelkApplication app(argc, argv);
    // Numbers in texts always use '.', whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // The toolkit's own dialogs (colour, printer, files) speak German like the program.
    QTranslator qtDeutsch;
    if (qtDeutsch.load(QLocale(QLocale::German), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtDeutsch);
    return RunPelkora(app);
}
