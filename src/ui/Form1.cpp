#include "Form1.h"

#include "app/Konfig.h"
#include "platform/AnsiString.h"

#include <QCloseEvent>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("Form1");
    resize(800, 560);
    UpdateCaption();
}

void TForm1::UpdateCaption()
{
    setWindowTitle(AnsiString::Format("Rundenwettkampf %s, %s, Saison %s", Konfigdaten.Gauname.c_str(),
                                      Konfigdaten.Vereinsname.c_str(), Konfigdaten.Saisonname.c_str())
                       .ToQString());
}

void TForm1::closeEvent(QCloseEvent* e)
{
    QMainWindow::closeEvent(e);
    if (e->isAccepted()) emit Closed();
}
