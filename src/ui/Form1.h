#pragma once
// The main window.
#include <QMainWindow>

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    // Caption from district, club and season.
    void UpdateCaption();

signals:
    // The main window was closed: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* e) override;
};

extern TForm1* Form1;
