// A file that names a Qt header by its module folder: found under Qt's root, which every library
// that links any Qt module has on its path.
#include <QtWidgets/QWidget>
