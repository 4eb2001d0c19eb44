// Without a scripted handler the boxes are the toolkit's: the application object installs them
// beneath the message-box service, which itself has no widgets.
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MessageBox, WithoutAHandlerTheToolkitsBoxAsksInGerman)
{
    QString titel, text;
    QStringList knoepfe;
    QMessageBox::Icon symbol = QMessageBox::NoIcon;
    QTimer warten;
    warten.setInterval(10);
    QObject::connect(&warten, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        warten.stop();
        titel = box->windowTitle();
        text = box->text();
        symbol = box->icon();
        for (auto* k : box->buttons()) knoepfe << k->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    warten.start();

    EXPECT_EQ(ShowMessageBox("Die Datei fehlt.", "Fehler", MB_YESNOCANCEL | MB_ICONERROR), IDCANCEL);
    EXPECT_EQ(titel, "Fehler");
    EXPECT_EQ(text, "Die Datei fehlt.");
    EXPECT_EQ(symbol, QMessageBox::Critical);
    knoepfe.sort();
    EXPECT_EQ(knoepfe, QStringList({"Abbrechen", "Ja", "Nein"}));
    EXPECT_FALSE(MessageBoxOpen());
}
