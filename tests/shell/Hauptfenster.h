#pragma once

#include "ui/Form1.h"

#include <QCoreApplication>
#include <QEvent>

// Closes the main window where a test stands in for the message loop. The close queues the call
// that ends the loop; run it now, or it would wait and close the windows of the next start in
// the same process.
inline void HauptfensterSchliessen()
{
    Form1->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}
