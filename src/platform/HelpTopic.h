#pragma once
// Help topics: one page of the program's help shown over the calling window, through a
// replaceable service so that tests never open a window.
#include <QString>
#include <functional>

class QWidget;

void ShowHelpTopic(QWidget* parent, const QString& topic);
// Tests record the topics; empty restores the help window.
void SetHelpTopicHandler(std::function<void(QWidget*, const QString&)> handler);
