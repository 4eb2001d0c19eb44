#pragma once
// Line edits whose keys the program filters. One rule says what a typed character stands for;
// keys, pastes (by key, context menu or middle click), drops and the text of an input method all
// go by it, so that a field never holds what its keys could not have typed.
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

// What one typed character stands for in the field; an empty text drops the character.
using CharRule = std::function<QString(QChar)>;

// What the characters of `typed` stand for together, or nothing when the rule drops one of them.
// A line break, a tab or another control character is never typed into a field.
std::optional<QString> FilteredText(const QString& typed, const CharRule& rule);

// The edit takes its input by `rule`. Keys that type no character (select all, copy, cut, undo,
// redo, cursor and selection movement, Backspace, Delete, Enter, Tab) pass untouched. A paste or a
// drop is taken whole or not at all: only when the rule takes every character and the result fits
// the field (its maximum length, and maxTyped characters when given: a longer text the program
// set may be shortened, not lengthened); otherwise it beeps and the field keeps its text. The rule
// is asked at each use, so it may follow a setting. Set again, the edit takes the new rule.
void FilterInput(QLineEdit* edit, CharRule rule, int maxTyped = 0);
