/*
 * Pushes the wait cursor when made; m_aktiv lets Ende pop it only once, so other override cursors
 * stay.
 */
#include "BusyCursor.h"

#include <QApplication>

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void BusyCursor::Ende()
{
    if (m_aktiv) QApplication::restoreOverrideCursor();
    m_aktiv = false;
}
