/*
 * Builds the shared bottom row of the master-data dialogs. Beenden rejects the dialog, Hilfe opens
 * the dialog's help topic, and a DialogKeyPreview with the same topic is attached to the dialog.
 */
#include "Stammdialog.h"

#include "platform/Help.h"
#include "platform/KeyPreview.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* BeendenHilfeZeile(QDialog* dlg, QPushButton* beenden, QPushButton* hilfe, const char* hilfeThema)
{
    // Converted once, so the lambda holds its own QString and does not keep the char pointer.
    const QString thema = QString::fromLatin1(hilfeThema);
    beenden->setAutoDefault(false);
    hilfe->setAutoDefault(false);
    auto* zeile = new QHBoxLayout;
    zeile->addStretch();
    zeile->addWidget(beenden);
    zeile->addWidget(hilfe);
    QObject::connect(beenden, &QPushButton::clicked, dlg, &QDialog::reject);
    QObject::connect(hilfe, &QPushButton::clicked, dlg, [dlg, thema] { ShowHelpTopic(dlg, thema); });
    new DialogKeyPreview(dlg, thema);
    return zeile;
}
