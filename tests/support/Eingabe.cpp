/*
 * Sends synthetic key, mouse and focus events to widgets through QTest, turning typed text into
 * one key event per character via TasteZu.
 */
#include "Eingabe.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <QWidget>

namespace {
// Qt's key code of a typed character: digits and letters as on the keyboard, the rest by
// their upper-case code point (Qt numbers those keys so).
int TasteZu(QChar c)
{
    if (c == '\r' || c == '\n') return Qt::Key_Return;
    if (c == '\t') return Qt::Key_Tab;
    if (c == '\b') return Qt::Key_Backspace;
    // Example: 'a' gives 'A' (0x41), which is Qt::Key_A. Each event also carries the character as
    // its text.
    return c.toUpper().unicode();
}

void Senden(QTest::KeyAction aktion, QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QTest::sendKeyEvent(aktion, w, Qt::Key(key), text, mods);
}
}

void Taste(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) { Senden(QTest::Click, w, key, mods, text); }

void TasteDruecken(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    Senden(QTest::Press, w, key, mods, text);
}

void Tippen(QWidget* w, const QString& text)
{
    // The character itself travels as the event's text, so a widget that reads the text sees lower
    // case while the key code is upper case.
    for (QChar c : text) Taste(w, TasteZu(c), Qt::NoModifier, QString(c));
}

void TippenOhneLoslassen(QWidget* w, const QString& text)
{
    for (QChar c : text) TasteDruecken(w, TasteZu(c), Qt::NoModifier, QString(c));
}

void Klick(QWidget* w, QPoint pos) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pos); }
void MausDruecken(QWidget* w, QPoint pos) { QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, pos); }
void MausLoslassen(QWidget* w, QPoint pos) { QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos); }

void Verlassen(QWidget* w)
{
    // Sent straight to the widget. The focus does not move; only the widget's own focus-out
    // handling runs.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}
