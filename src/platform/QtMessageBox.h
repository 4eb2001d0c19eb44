#pragma once
// The toolkit's message box behind the message-box service.
#include "platform/MessageBox.h"

// Shows the box modally over the active window and returns the button pressed.
int ShowQtMessageBox(const MessageBoxRequest& r);
