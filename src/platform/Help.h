#pragma once
// Help: the topic pages are HTML files in the help folder installed beside the program.
// A help command shows one topic in a help window over the calling window.
// Tests replace the handler so that no window opens.
#include <QString>
#include <functional>

class QWidget;

using HelpHandler = std::function<void(QWidget* over, const QString& topic)>;

// Shows the topic page (e.g. "PelkInhalt.html") over the calling window.
void ShowHelpTopic(QWidget* over, const QString& topic);
// Replaces the handler; returns the previous one. Empty restores the help window.
HelpHandler SetHelpHandler(HelpHandler handler);
