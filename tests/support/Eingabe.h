#pragma once
// Keys and the mouse as a user works them, all through QTest: the events come as the window
// system's own (shortcuts are tried first, a press gives the focus as a click does) and pass
// the dialogs' filters like real ones.
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

// Press and release of one key at the widget, with the text the keyboard gives it (Tab "\t").
void Taste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());
// The press alone, for what acts on the press.
void TasteDruecken(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());
// Each character as its key with its text.
void Tippen(QWidget* w, const QString& text);
// The same, each key press alone.
void TippenOhneLoslassen(QWidget* w, const QString& text);
// The left button at pos (default: the middle): a click, or the press or the release alone.
void Klick(QWidget* w, QPoint pos = QPoint());
void MausDruecken(QWidget* w, QPoint pos = QPoint());
void MausLoslassen(QWidget* w, QPoint pos = QPoint());
// Leaving a field as Tab leaves it: FocusOut for the Tab key.
void Verlassen(QWidget* w);
