// Line edits whose keys are filtered: the editing keys pass, and every way text comes in besides
// the keys (paste by key or menu, a drop, an input method) goes by the same rule.
#include "platform/DigitsOnly.h"
#include "platform/InputFilter.h"
#include "platform/Services.h"
#include "support/Eingabe.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Digits, and a point that a comma becomes: the rule of a ring field with tenths.
QString Zehntel(QChar c)
{
    if (c.isDigit() && c.unicode() < 128) return QString(c);
    return c == QChar('.') || c == QChar(',') ? QStringLiteral(".") : QString();
}

void Ereignisse()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class FilteredEdits : public testing::Test {
protected:
    void SetUp() override
    {
        services::setBeep([this] { ++beeps; });
        auto* l = new QVBoxLayout(&fenster);
        edit = new QLineEdit(&fenster);
        edit->setMaxLength(4);
        FilterInput(edit, Zehntel);
        box = new QComboBox(&fenster);
        box->setEditable(true);
        SetDigitsOnly(box->lineEdit());
        l->addWidget(edit);
        l->addWidget(box);
        fenster.show();
        fenster.activateWindow();
        QApplication::setActiveWindow(&fenster);
        edit->setFocus();
        Ereignisse();
    }
    void TearDown() override { services::setBeep({}); }

    static void Strg(Qt::Key key, const char* text, Qt::KeyboardModifiers mehr = Qt::NoModifier)
    {
        Taste(QApplication::focusWidget(), key, Qt::ControlModifier | mehr, text);
    }

    QWidget fenster;
    QLineEdit* edit = nullptr;
    QComboBox* box = nullptr;
    int beeps = 0;
};

// The edit's own context menu, and its paste.
void MenueEinfuegen(QLineEdit* e)
{
    QContextMenuEvent ereignis(QContextMenuEvent::Mouse, QPoint(2, 2), e->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(e, &ereignis);
    auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menue, nullptr);
    const QString kurz = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* einfuegen = nullptr;
    for (QAction* a : menue->actions())
        if (a->text().endsWith('\t' + kurz)) einfuegen = a;
    ASSERT_NE(einfuegen, nullptr);
    einfuegen->trigger();
    menue->close();
    Ereignisse();
}

// Text dragged from elsewhere and dropped at the end of the field.
void Fallen(QLineEdit* e, const QString& text)
{
    QMimeData daten;
    daten.setText(text);
    const QPoint ende(e->width() - 2, e->height() / 2);
    // The drag enters the field first, which makes it the drop's target.
    QDragEnterEvent rein(ende, Qt::CopyAction | Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e, &rein);
    QDropEvent drop(ende, Qt::CopyAction | Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(e, &drop);
}
}

TEST_F(FilteredEdits, EditingKeysPassAndTypedCharactersGoByTheRule)
{
    Tippen(edit, "9a,5 ");
    EXPECT_EQ(edit->text(), "9.5");
    Strg(Qt::Key_A, "\x01");
    EXPECT_EQ(edit->selectedText(), "9.5");
    Strg(Qt::Key_C, "\x03");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "9.5");
    Taste(edit, Qt::Key_Delete, Qt::NoModifier, "\x7f");
    EXPECT_EQ(edit->text(), "");
    Strg(Qt::Key_Z, "\x1a");
    EXPECT_EQ(edit->text(), "9.5");
    Taste(edit, Qt::Key_End);
    Taste(edit, Qt::Key_Left, Qt::ShiftModifier);
    Taste(edit, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(edit->selectedText(), ".5");
    Strg(Qt::Key_X, "\x18");
    EXPECT_EQ(edit->text(), "9");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), ".5");
    Taste(edit, Qt::Key_Home);
    Taste(edit, Qt::Key_End, Qt::ShiftModifier);
    Tippen(edit, "8");
    EXPECT_EQ(edit->text(), "8");
    Taste(edit, Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(edit->text(), "");
    // Keys are dropped without a sound, as before.
    EXPECT_EQ(beeps, 0);
}

// Every way of pasting or dropping takes a text the keys could have typed, mapped like the keys,
// and refuses any other whole, with a beep.
TEST_F(FilteredEdits, PastedAndDroppedTextIsTakenWholeOrRefusedWithABeep)
{
    const struct Weg {
        const char* name;
        std::function<void(QLineEdit*, const QString&)> bringen;
    } wege[] = {
        {"Ctrl+V", [](QLineEdit*, const QString& t) { QGuiApplication::clipboard()->setText(t); Strg(Qt::Key_V, "\x16"); }},
        {"Shift+Insert", [](QLineEdit* e, const QString& t) {
             QGuiApplication::clipboard()->setText(t);
             Taste(e, Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"context menu", [](QLineEdit* e, const QString& t) { QGuiApplication::clipboard()->setText(t); MenueEinfuegen(e); }},
        {"drop", Fallen},
    };
    const struct Fall {
        const char* name;
        const char* vorher;
        const char* text;
        const char* nachher;
    } faelle[] = {
        {"mapped like the keys", "", "9,5", "9.5"},
        {"a character the keys drop", "", "9a", ""},
        {"a blank", "1", " 9", "1"},
        {"a line break after the value", "", "9\n", ""},
        {"longer than the field", "10", "0.5", "10"},
        {"filling the field", "10", ".9", "10.9"},
    };
    for (const Weg& w : wege)
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(w.name) + ": " + f.name);
            edit->setText(f.vorher);
            edit->setFocus();
            edit->end(false);
            beeps = 0;
            w.bringen(edit, QString::fromLatin1(f.text));
            EXPECT_EQ(edit->text(), f.nachher);
            EXPECT_EQ(beeps, edit->text() == f.vorher ? 1 : 0);
        }
}

TEST_F(FilteredEdits, APasteReplacesTheSelectionAndALongerTextOfTheProgramIsNotLengthened)
{
    edit->setText("10.0");
    edit->selectAll();
    QGuiApplication::clipboard()->setText("9,7");
    Strg(Qt::Key_V, "\x16");
    EXPECT_EQ(edit->text(), "9.7");
    // A field limited in what is typed: the program's longer text may be shortened by a paste.
    auto* zahl = new QLineEdit(&fenster);
    SetDigitsOnly(zahl, 1);
    zahl->show();
    zahl->setText("123");
    zahl->setFocus();
    zahl->setSelection(0, 2);
    QGuiApplication::clipboard()->setText("4");
    Strg(Qt::Key_V, "\x16");
    EXPECT_EQ(zahl->text(), "43");
    zahl->end(false);
    Strg(Qt::Key_V, "\x16");
    EXPECT_EQ(zahl->text(), "43");
    EXPECT_EQ(beeps, 1);
}

TEST_F(FilteredEdits, InputMethodTextIsTypedByTheRule)
{
    QInputMethodEvent text;
    text.setCommitString("9a,5");
    QApplication::sendEvent(edit, &text);
    EXPECT_EQ(edit->text(), "9.5");
    EXPECT_EQ(beeps, 0);
}

// An editable box takes the keys for its edit and hands them on past the edit's own filters.
TEST_F(FilteredEdits, AnEditableComboBoxFiltersWhatItHandsItsEdit)
{
    box->setFocus();
    Ereignisse();
    ASSERT_EQ(QApplication::focusWidget(), box);
    Tippen(box, "1a2");
    EXPECT_EQ(box->currentText(), "12");
    QGuiApplication::clipboard()->setText("3b");
    Strg(Qt::Key_V, "\x16");
    EXPECT_EQ(box->currentText(), "12");
    EXPECT_EQ(beeps, 1);
    QGuiApplication::clipboard()->setText("34");
    Strg(Qt::Key_V, "\x16");
    EXPECT_EQ(box->currentText(), "1234");
    QInputMethodEvent text;
    text.setCommitString("5x");
    QApplication::sendEvent(box, &text);
    EXPECT_EQ(box->currentText(), "12345");
}
