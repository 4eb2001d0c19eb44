#pragma once
// The application object: an exception escaping an event handler is shown in the
// standard exception box and the message loop goes on. A window of the program that hides while
// it has the activation hands it on (Activation.h). Every window it shows stays on the screen;
// a line edit without the focus shows the start of its text. Field texts are hinted to whole
// pixels, so that every text of a field stands on the same line (an unhinted "Ü" sits a pixel higher).
#include <QApplication>

class PelkApplication : public QApplication {
public:
    PelkApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
