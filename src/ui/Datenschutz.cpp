/*
 * Builds the privacy notice dialog: a read-only text about which shooter data the program keeps
 * and when it is sent, a check box and two buttons, laid out as text above a row of box, Ja and
 * Nein.
 */
#include "Datenschutz.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPelk32DatenschutzDlg* Pelk32DatenschutzDlg = nullptr;

TPelk32DatenschutzDlg::TPelk32DatenschutzDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("Pelk32DatenschutzDlg");
    setWindowTitle(QString::fromUtf8("Pelkora.exe - Datenschutz"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QString::fromUtf8(
        "Dieses Programm speichert Namen und Passnummern von Schützen sowie ihre Ergebnisse "
        "in den Datenbanken des Arbeitsverzeichnisses. Die Daten werden nur an den Wettkampfleiter "
        "übermittelt, wenn Sie eine Meldung versenden oder hochladen."));
    // The dialog itself neither reads nor stores this box; whoever shows the dialog reads the
    // public member after exec returns.
    CheckBoxNichtMehr = new QCheckBox(QString::fromUtf8("diese Meldung nicht mehr anzeigen"), this);
    auto* ja = new QPushButton("Ja", this);
    auto* nein = new QPushButton("Nein", this);
    // Ja accepts and Nein rejects, so the caller learns the choice from exec's result alone.
    connect(ja, &QPushButton::clicked, this, &QDialog::accept);
    connect(nein, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBoxNichtMehr);
    buttons->addStretch();
    buttons->addWidget(ja);
    buttons->addWidget(nein);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Memo1);
    l->addLayout(buttons);
}
