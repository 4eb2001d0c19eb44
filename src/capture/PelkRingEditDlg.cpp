#include "PelkRingEditDlg.h"

#include "Ringwert.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TPelkRingEditDlg* PelkRingEditDlg = nullptr;

QString RingwertTaste(const QString& eingabe, bool zehntel)
{
    if (eingabe.size() != 1) return QString();
    const QChar c = eingabe[0];
    if (c.isDigit() && c.unicode() < 128) return eingabe;
    if (c == QChar('\r') || c == QChar('\n') || c == QChar('\b')) return eingabe;
    if (zehntel && (c == QChar('.') || c == QChar(','))) return QStringLiteral(".");
    return QString();
}

bool TasteOhneZeichen(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete: return true;
    default: return e->text().isEmpty();
    }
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
    EditRingwert->installEventFilter(this);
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
    if (!e->spontaneous()) CenterOver(this, owner != this ? owner : nullptr);
    // Typing replaces the value.
    EditRingwert->setFocus();
    EditRingwert->selectAll();
}

void TPelkRingEditDlg::accept()
{
    if (!RingwertGueltig(AnsiString::FromQString(EditRingwert->text()), m_zehntel)) {
        ShowMessageBox("Ung\xfcltiger Ringwert", "Fehler", MB_OK | MB_ICONERROR);
        EditRingwert->setFocus();
        EditRingwert->selectAll();
        return;
    }
    QDialog::accept();
}

bool TPelkRingEditDlg::EditRingwertKeyPress(QKeyEvent* e)
{
    if (TasteOhneZeichen(e)) return false;
    const QString t = RingwertTaste(e->text(), m_zehntel);
    if (t.isEmpty()) return true;
    if (t != e->text()) {
        EditRingwert->insert(t);
        return true;
    }
    return false;
}

bool TPelkRingEditDlg::eventFilter(QObject* o, QEvent* e)
{
    if (o == EditRingwert && e->type() == QEvent::KeyPress) return EditRingwertKeyPress(static_cast<QKeyEvent*>(e));
    return QDialog::eventFilter(o, e);
}

TPelkRingEditDlg::~TPelkRingEditDlg()
{
    // The windows are deleted one by one at exit: none may reach this one any more.
    if (PelkRingEditDlg == this) PelkRingEditDlg = nullptr;
}
