// A file of the library without widgets that names its folder's neighbours by bare name: one of
// its own library, one of the widget library beside it.
#include "SerialPort.h"
#include "TextFit.h"
