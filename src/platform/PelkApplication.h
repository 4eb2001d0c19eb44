#pragma once
// The application object: an exception escaping an event handler is shown in the
// standard exception box and the message loop goes on. Every window it shows stays on the screen.
#include <QApplication>

class PelkApplication : public QApplication {
public:
    PelkApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
