#include "ErgNameDlg.h"

#include "Begleitfenster.h"
#include "ErgRingeDlg.h"
#include "app/Konfig.h"

#include <QApplication>
#include <QHideEvent>
#include <QLabel>
#include <QVBoxLayout>

TErgNameDlg* ErgNameDlg = nullptr;

TErgNameDlg::TErgNameDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("ErgNameDlg");
    Label1 = new QLabel("aA", this);
    Label1->setObjectName("Label1");
    Label1->setAutoFillBackground(true);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    lp.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(lp);
    QFont f("Courier New");
    f.setStyleHint(QFont::Monospace);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Label1);
    RichteBegleitfensterEin(this, Qt::white, Konfigdaten.FensterErgName, QSize(100, 50));
}

void TErgNameDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Letters as tall as the window; the width is left as it comes.
    QFont f = Label1->font();
    f.setPixelSize(std::max(height(), 1));
    Label1->setFont(f);
}

void TErgNameDlg::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    if (e->spontaneous()) return;
    Konfigdaten.FensterErgName = BegleitfensterPlatz(this);
    if (ErgRingeDlg) ErgRingeDlg->NamensfensterVerborgen();
}

TErgNameDlg::~TErgNameDlg()
{
    // The windows are deleted one by one at exit: none may reach this one any more.
    if (ErgNameDlg == this) ErgNameDlg = nullptr;
}
