#include "PelkSchuetzenAnzeigenDlg.h"

#include "PelkMannschaftsaufstellungDlg.h"
#include "app/Intdat.h"
#include "platform/TextFit.h"
#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

TPelkSchuetzenAnzeigenDlg* PelkSchuetzenAnzeigenDlg = nullptr;

TPelkSchuetzenAnzeigenDlg::TPelkSchuetzenAnzeigenDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("PelkSchuetzenAnzeigenDlg");
    setWindowTitle(QString::fromUtf8("Schützen anzeigen"));
    setSizeGripEnabled(true);
    setMinimumSize(240, 180);
    setMaximumWidth(325);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({"Nr.", "Name", "Geb.Datum"});
    ListView1->setColumnWidth(0, 58);
    ListView1->setColumnWidth(1, 170);
    ListView1->setColumnWidth(2, 66);
    FitColumns(ListView1, 1);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setStyleSheet("QTreeWidget { gridline-color: gray; }");
    QPalette pal = ListView1->palette();
    pal.setColor(QPalette::Base, QGuiApplication::palette().color(QPalette::ToolTipBase));
    ListView1->setPalette(pal);
    ListView1->header()->setSectionsClickable(true);
    ListView1->installEventFilter(this);
    layout->addWidget(ListView1, 1);

    ButtonUebernehmen = new QPushButton(QString::fromUtf8("Ü&bernehmen RETURN"), this);
    ButtonUebernehmen->setObjectName("ButtonUebernehmen");
    ButtonUebernehmen->setFixedHeight(22);
    ButtonUebernehmen->setAutoDefault(false);
    ButtonUebernehmen->setEnabled(false);
    layout->addWidget(ButtonUebernehmen);

    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        ButtonUebernehmen->setEnabled(!ListView1->selectedItems().isEmpty());
    });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ApplySchuetze(); });
    connect(ButtonUebernehmen, &QPushButton::clicked, this, [this] { ApplySchuetze(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int s) { ListView1ColumnClick(s); });

    // At the right edge of the screen, halfway down.
    resize(242, 626);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.width() - width() - s.width() / 20, s.height() / 2 - height() / 2);
    }
}

TPelkSchuetzenAnzeigenDlg::~TPelkSchuetzenAnzeigenDlg()
{
    if (PelkSchuetzenAnzeigenDlg == this) PelkSchuetzenAnzeigenDlg = nullptr;
}

void TPelkSchuetzenAnzeigenDlg::Anzeigen()
{
    // A modal dialog blocks every window but its own children: the picker joins the line-up dialog.
    if (PelkMannschaftsaufstellungDlg && parentWidget() != PelkMannschaftsaufstellungDlg) {
        const QPoint pos = this->pos();
        const QSize size = this->size();
        setParent(PelkMannschaftsaufstellungDlg, windowFlags());
        resize(size);
        move(pos);
    }
    // Where it would cover the line-up dialog, it goes beside it instead.
    const QWidget* dlg = PelkMannschaftsaufstellungDlg;
    if (dlg && dlg->isVisible() && frameGeometry().intersects(dlg->frameGeometry())) PlaceBeside(this, dlg);
    show();
    raise();
}

void TPelkSchuetzenAnzeigenDlg::TastaturHolen()
{
    Anzeigen();
    // The arrows go on from the chosen shooter. Nothing is chosen for the user: without a choice
    // the first arrow key chooses the first shooter.
    if (const auto sel = ListView1->selectedItems(); !sel.isEmpty()) {
        ListView1->setCurrentItem(sel.front());
        ListView1->scrollToItem(sel.front(), QAbstractItemView::EnsureVisible);
    }
    // A tool window is not activated by being shown, under some window managers not at all
    // without being asked.
    activateWindow();
    ListView1->setFocus(Qt::OtherFocusReason);
}

void TPelkSchuetzenAnzeigenDlg::setVisible(bool visible)
{
    // Hidden while it had the keyboard (Esc, its close box), it gives it back to the line-up dialog
    // as every window of the program does (the application object).
    QDialog::setVisible(visible);
    if (!visible && PelkMannschaftsaufstellungDlg) PelkMannschaftsaufstellungDlg->ZielZeileMarkieren(false);
}

void TPelkSchuetzenAnzeigenDlg::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // The line-up dialog shows no cursor while the picker has the keyboard: the row that gets the
    // shooter is marked instead.
    if (e->type() == QEvent::ActivationChange && PelkMannschaftsaufstellungDlg)
        PelkMannschaftsaufstellungDlg->ZielZeileMarkieren(isVisible() && isActiveWindow());
}

void TPelkSchuetzenAnzeigenDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) LoadSchuetzenListe(Intdat.AktVereinsnummer);
}

void TPelkSchuetzenAnzeigenDlg::LoadSchuetzenListe(int club)
{
    const auto name = GetVereinsname(club);
    setWindowTitle(name ? AnsiString::Format("Sch\xfctzen %s", name->c_str()).ToQString()
                        : QString::fromUtf8("Schützen anzeigen"));
    m_liste = LoadSchuetzen(club);
    SortSchuetzen(m_liste, SortSpalte, SortRichtung);
    FuelleListe(0, false);
    Intdat.SchuetzenlisteVerein = club;
}

void TPelkSchuetzenAnzeigenDlg::FuelleListe(int64_t auswahlPassnr, bool auswahl)
{
    QTreeWidgetItem* gewaehlt = nullptr;
    {
        const QSignalBlocker block(ListView1);
        ListView1->clear();
        QList<QTreeWidgetItem*> items;
        for (const auto& s : m_liste) {
            auto* it = new QTreeWidgetItem(QStringList{AnsiString::Format("%lld", static_cast<long long>(s.Passnr)).ToQString(),
                                                       s.Name.ToQString(), s.Gebdat.ToQString()});
            it->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(s.Passnr));
            if (auswahl && !gewaehlt && s.Passnr == auswahlPassnr) gewaehlt = it;
            items.push_back(it);
        }
        ListView1->addTopLevelItems(items);
        if (gewaehlt) {
            ListView1->setCurrentItem(gewaehlt);
            gewaehlt->setSelected(true);
        } else {
            ListView1->setCurrentItem(nullptr);
            ListView1->clearSelection();
        }
    }
    if (gewaehlt) ListView1->scrollToItem(gewaehlt, QAbstractItemView::EnsureVisible);
    ButtonUebernehmen->setEnabled(gewaehlt != nullptr);
}

void TPelkSchuetzenAnzeigenDlg::ListView1ColumnClick(int spalte)
{
    if (spalte == SortSpalte) SortRichtung = -SortRichtung;
    else {
        SortSpalte = spalte;
        SortRichtung = 1;
    }
    const auto sel = ListView1->selectedItems();
    const bool auswahl = !sel.isEmpty();
    const int64_t passnr = auswahl ? sel.front()->data(0, Qt::UserRole).toLongLong() : 0;
    SortSchuetzen(m_liste, SortSpalte, SortRichtung);
    FuelleListe(passnr, auswahl);
}

void TPelkSchuetzenAnzeigenDlg::ApplySchuetze(bool weiter)
{
    const auto sel = ListView1->selectedItems();
    if (sel.isEmpty()) return;
    const int64_t passnr = sel.front()->data(0, Qt::UserRole).toLongLong();
    if (PelkMannschaftsaufstellungDlg && PelkMannschaftsaufstellungDlg->isVisible())
        PelkMannschaftsaufstellungDlg->InsertSchuetze(passnr, weiter);
}

bool TPelkSchuetzenAnzeigenDlg::FormKeyPress(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ApplySchuetze(true); return true;
    case Qt::Key_Escape: hide(); return true;
    default: return false;
    }
}

void TPelkSchuetzenAnzeigenDlg::keyPressEvent(QKeyEvent* e)
{
    if (FormKeyPress(e->key())) return;
    QDialog::keyPressEvent(e);
}

bool TPelkSchuetzenAnzeigenDlg::eventFilter(QObject* watched, QEvent* e)
{
    // The window sees Enter and Esc before its list does.
    if (watched == ListView1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (FormKeyPress(key)) return true;
        // Without a current row the list takes every key to the first shooter; End and Page Down
        // go down from there.
        if ((key == Qt::Key_End || key == Qt::Key_PageDown) && !ListView1->currentIndex().isValid() &&
            ListView1->topLevelItemCount() > 0)
            ListView1->selectionModel()->setCurrentIndex(ListView1->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    return QDialog::eventFilter(watched, e);
}
