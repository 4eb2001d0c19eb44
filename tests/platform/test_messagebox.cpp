// Without a scripted handler the boxes are the toolkit's: the application object installs them
// beneath the message-box service, which itself has no widgets.
#include "platform/MessageBox.h"
#include "platform/QtMessageBox.h"
#include "support/Eingabe.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct Antwort {
    QString titel, text;
    QStringList knoepfe;
    QMessageBox::Icon symbol = QMessageBox::NoIcon;
    int id = 0;
    bool tasteUeberhoert = false;
};

// Shows the box and answers it with one key, as a user at the keyboard would.
Antwort MitTaste(unsigned flags, Qt::Key taste)
{
    // The toolkit's boxes, which the test entry keeps away from every other test.
    struct EchteBoxen {
        MessageBoxHandler vorher = SetStandardMessageBox(ShowQtMessageBox);
        ~EchteBoxen() { SetStandardMessageBox(vorher); }
    } echt;
    Antwort a;
    QTimer warten;
    warten.setInterval(10);
    QObject::connect(&warten, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        warten.stop();
        a.titel = box->windowTitle();
        a.text = box->text();
        a.symbol = box->icon();
        for (auto* k : box->buttons()) a.knoepfe << k->text().remove('&');
        Taste(box, taste);
        // A letter clicks its button with the button's short animation.
        a.tasteUeberhoert = !QTest::qWaitFor([&] { return !box->isVisible(); }, 5000);
        if (a.tasteUeberhoert) box->done(-1);
    });
    warten.start();
    a.id = ShowMessageBox("Die Datei fehlt.", "Fehler", flags);
    a.knoepfe.sort();
    return a;
}
}

TEST(MessageBox, WithoutAHandlerTheToolkitsBoxAsksInGerman)
{
    const Antwort a = MitTaste(MB_YESNOCANCEL | MB_ICONERROR, Qt::Key_Escape);
    EXPECT_EQ(a.id, IDCANCEL);
    EXPECT_EQ(a.titel, "Fehler");
    EXPECT_EQ(a.text, "Die Datei fehlt.");
    EXPECT_EQ(a.symbol, QMessageBox::Critical);
    EXPECT_EQ(a.knoepfe, QStringList({"Abbrechen", "Ja", "Nein"}));
    EXPECT_FALSE(MessageBoxOpen());
}

TEST(MessageBox, JAndNAnswerAQuestionWithoutAlt)
{
    const struct {
        unsigned flags;
        Qt::Key taste;
        int id;
    } faelle[] = {
        {MB_YESNO | MB_ICONWARNING, Qt::Key_N, IDNO},
        {MB_YESNO | MB_ICONWARNING, Qt::Key_J, IDYES},
        {MB_YESNOCANCEL | MB_ICONQUESTION, Qt::Key_N, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, Qt::Key_J, IDYES},
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(QKeySequence(f.taste).toString().toStdString());
        const Antwort a = MitTaste(f.flags, f.taste);
        EXPECT_FALSE(a.tasteUeberhoert);
        if (!a.tasteUeberhoert) {
            EXPECT_EQ(a.id, f.id);
        }
    }
}
