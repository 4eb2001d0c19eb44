/*
 * Builds the modal about box: the logo from the resources sits on the left and a centred text on
 * the right, each inside a raised panel, with one OK button centred below. The text is filled in
 * each time the dialog is shown, so it names the club currently held in Konfigdaten. The dialog is
 * then centred on the screen.
 */
#include "PelkInfoDlg.h"

#include "app/Konfig.h"
#include "platform/AnsiString.h"
#include "platform/WindowPlacement.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TPelkInfoDlg* PelkInfoDlg = nullptr;

// Q_INIT_RESOURCE may not be used inside a namespace, so it sits in this plain function.
// PelkoraLogo calls it to register the ui resources before it reads from them.
static void initLogoResource() { Q_INIT_RESOURCE(ui); }

QPixmap PelkoraLogo()
{
    initLogoResource();
    // The format is given explicitly, so the reader does not have to guess it from the file's
    // content.
    QImageReader reader(":/ui/pelkora_logo.jpg", "jpeg");
    const QImage img = reader.read();
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

TPelkInfoDlg::TPelkInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("PelkInfoDlg");
    setWindowTitle("Pelkora - Info");
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(PelkoraLogo());
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    OKBtn = new QPushButton("O&K", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    // Wraps a widget in a raised panel two pixels wide. The frame is a child of the dialog, so Qt
    // deletes it together with the dialog.
    auto bevel = [this](QWidget* inhalt) {
        auto* f = new QFrame(this);
        f->setFrameStyle(QFrame::Panel | QFrame::Raised);
        f->setLineWidth(2);
        (new QVBoxLayout(f))->addWidget(inhalt);
        return f;
    };
    auto* oben = new QHBoxLayout;
    oben->addWidget(bevel(Image1));
    // Stretch factor 1 gives all extra width to the text panel, while the logo keeps its size
    // hint.
    oben->addWidget(bevel(Label1), 1);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(OKBtn);
    unten->addStretch();
    auto* l = new QVBoxLayout(this);
    l->addLayout(oben);
    l->addLayout(unten);
    resize(560, 280);
}

void TPelkInfoDlg::showEvent(QShowEvent* e)
{
    // The text is built here and not in the constructor, so a club name changed since the last
    // show appears. Vereinsname is held as CP1252 bytes and converted for display.
    const QStringList zeilen = {
        "Pelkora.exe",
        " Version 032016",
        "Software zur Erfassung von Rundenwettkampfergebnissen",
        "auf Vereinsebene.",
        "",
        "Anwender:",
        cp1252::toQString(Konfigdaten.Vereinsname),
    };
    Label1->setText(zeilen.join('\n'));
    CenterOnScreen(this);
    QDialog::showEvent(e);
}
