// A file that names a Qt header by its module folder in quotes: after its own folder the compiler
// searches the same paths as for brackets, Qt's root among them.
#include "QtWidgets/QWidget"
