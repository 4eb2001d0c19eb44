// A file that names a Qt header under the folders above the modules: found under the system's
// include folder, which every library searches.
#include <qt6/QtWidgets/QWidget>
