/*
 * A modal dialog for editing one ring value. Its line edit takes only digits, plus a decimal point
 * when the value has tenths, and OK checks the value with RingwertGueltig before the dialog
 * closes. Showing the dialog centres it over its caller and selects the text. The global
 * PelkRingEditDlg points to the instance and is cleared when that instance is destroyed.
 */
#include "PelkRingEditDlg.h"

#include "Ringwert.h"
#include "platform/InputFilter.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TPelkRingEditDlg* PelkRingEditDlg = nullptr;

// Maps one typed character to what the edit receives: a digit as it is, a comma or point as "."
// only for tenths, and an empty string for anything else.
QString RingwertTaste(QChar c, bool zehntel)
{
    if (c >= QChar('0') && c <= QChar('9')) return QString(c);
    if (zehntel && (c == QChar('.') || c == QChar(','))) return QStringLiteral(".");
    return QString();
}

TPelkRingEditDlg::TPelkRingEditDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("PelkRingEditDlg");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle("Ringwert bearbeiten");
    setFixedSize(240, 162);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 16, 209, 49);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    EditRingwert = new QLineEdit(this);
    EditRingwert->setObjectName("EditRingwert");
    EditRingwert->setGeometry(104, 80, 33, 21);
    FilterInput(EditRingwert, [this](QChar c) { return EditRingwertKeyPress(c); });
    ButtonOK = new QPushButton("Ok Return", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setGeometry(83, 128, 75, 25);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TPelkRingEditDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centred over the window it was called from.
    QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // Only a show the program caused is centred, not a spontaneous one from the window system. The
    // owner is dropped when it is the dialog itself.
    if (!e->spontaneous()) CenterOver(this, owner != this ? owner : nullptr);
    // Typing replaces the value.
    EditRingwert->setFocus();
    EditRingwert->selectAll();
}

void TPelkRingEditDlg::accept()
{
    // A bad value keeps the dialog open with the text selected for retyping; only a valid value
    // reaches QDialog::accept.
    if (!RingwertGueltig(AnsiString::FromQString(EditRingwert->text()), m_zehntel)) {
        ShowMessageBox("Ung\xfcltiger Ringwert", "Fehler", MB_OK | MB_ICONERROR);
        EditRingwert->setFocus();
        EditRingwert->selectAll();
        return;
    }
    QDialog::accept();
}

QString TPelkRingEditDlg::EditRingwertKeyPress(QChar c) const { return RingwertTaste(c, m_zehntel); }

TPelkRingEditDlg::~TPelkRingEditDlg()
{
    // The windows are deleted one by one at exit: none may reach this one any more.
    if (PelkRingEditDlg == this) PelkRingEditDlg = nullptr;
}
