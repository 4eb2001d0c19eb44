#pragma once
// A key as the window system sends it: Tab carries its character, as a real keyboard's does.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void Taste(QWidget* w, int key, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mod, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mod, text);
    QApplication::sendEvent(w, &release);
}
