#pragma once
// Help topics: one page of the help pages shown over the calling window (replaceable for tests).
#include "AnsiString.h"

#include <functional>

class QWidget;

void ShowHelpTopic(QWidget* over, const AnsiString& topic);
void SetHelpHandler(std::function<void(QWidget*, const AnsiString&)> handler);  // empty restores
