/*
 * Shows the stored team line-ups in a four-column list and lets the user open the selected one in
 * the line-up dialog, or delete it or all of them after a confirmation. Each non-spontaneous show,
 * and each edit or delete that goes ahead, reloads m_eintraege from the store and rebuilds the
 * rows, so row index and vector index match one to one and GewaehlterTindex maps a row to its
 * Tindex. Intdat.AktMannschaftIndex carries the selected row across openings: LoadMannschaftsListe
 * clamps and reselects it, done writes it back. Keys go through FormKeyPress, from the window and,
 * via the event filter, from the list before it handles them.
 */
#include "PelkMannschaftenDlg.h"

#include "PelkMannschaftsaufstellungDlg.h"
#include "app/Intdat.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/TextFit.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

TPelkMannschaftenDlg* PelkMannschaftenDlg = nullptr;

TPelkMannschaftenDlg::TPelkMannschaftenDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("PelkMannschaftenDlg");
    setWindowTitle("Mannschaften");
    resize(563, 352);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu = new QMenuBar(this);
    layout->setMenuBar(MainMenu);
    Ende = MainMenu->addAction("Ende ESC");
    Bearbeiten1 = MainMenu->addAction("Bearbeiten");
    Lschen1 = MainMenu->addMenu("Entfernen");
    markiertenEintrag1 = Lschen1->addAction("markierten Eintrag");
    // Shown in the menu; the key itself is handled by the window (Del and Ctrl+Del).
    markiertenEintrag1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    markiertenEintrag1->setShortcutContext(Qt::WidgetShortcut);
    alleEintrge1 = Lschen1->addAction(QString::fromUtf8("alle Einträge"));
    Hilfe1 = MainMenu->addAction("Hilfe F1");
    Hilfe1->setShortcut(Qt::Key_F1);
    Hilfe1->setShortcutContext(Qt::WindowShortcut);
    connect(Ende, &QAction::triggered, this, [this] { EndeClick(); });
    connect(Bearbeiten1, &QAction::triggered, this, [this] { Bearbeiten1Click(); });
    // The Entfernen submenu is refreshed each time it opens, so its items follow the current
    // selection.
    connect(Lschen1, &QMenu::aboutToShow, this, [this] { Lschen1Click(); });
    connect(markiertenEintrag1, &QAction::triggered, this, [this] { markiertenEintrag1Click(); });
    connect(alleEintrge1, &QAction::triggered, this, [this] { alleEintrge1Click(); });
    connect(Hilfe1, &QAction::triggered, this, [this] { Hilfe1Click(); });

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({"Disziplin", "Klasse", "Dg-Nr.", "Gegner"});
    ListView1->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setStretchLastSection(true);
    ListView1->setColumnWidth(1, 120);
    FitColumns(ListView1, 3);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette pal = ListView1->palette();
    // The list takes the tooltip background of the application palette as its base colour.
    pal.setColor(QPalette::Base, QGuiApplication::palette().color(QPalette::ToolTipBase));
    ListView1->setPalette(pal);
    // Mouse events reach the viewport, not the tree widget itself, so both get the filter: keys on
    // the list, double clicks on the viewport.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    layout->addWidget(ListView1);
}

void TPelkMannschaftenDlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) LoadMannschaftsListe();
}

void TPelkMannschaftenDlg::LoadMannschaftsListe()
{
    m_eintraege = ::LoadMannschaftsListe();
    {
        // Rebuilding the rows must not emit selection signals; updates are off so the clear and
        // refill paint once.
        const QSignalBlocker b(ListView1);
        ListView1->setUpdatesEnabled(false);
        ListView1->clear();
        for (const MannschaftEintrag& m : m_eintraege) {
            auto* it = new QTreeWidgetItem(ListView1);
            // An entry without a discipline still gets an empty row, so that row positions stay
            // aligned with m_eintraege.
            if (m.DisziplinVorhanden) {
                it->setText(0, m.Disziplin.ToQString());
                it->setText(1, m.Mklname.ToQString());
                it->setText(2, QString::number(m.Dgnr));
                it->setTextAlignment(2, Qt::AlignCenter);
                it->setText(3, m.Gegner.ToQString());
            }
        }
        ListView1->resizeColumnToContents(0);
        ListView1->setUpdatesEnabled(true);
    }
    const int letzte = static_cast<int>(m_eintraege.size()) - 1;
    // The stored index is clamped to the new last row: with 3 entries and index 5 it becomes 2;
    // with none, letzte is -1 and so is the index.
    if (Intdat.AktMannschaftIndex > letzte) Intdat.AktMannschaftIndex = letzte;
    const bool vorhanden = !m_eintraege.empty();
    Bearbeiten1->setEnabled(vorhanden);
    Lschen1->setEnabled(vorhanden);
    Lschen1->menuAction()->setEnabled(vorhanden);
    // An empty list selects nothing, so GewaehltePosition then returns -1.
    SelectPosition(vorhanden ? Intdat.AktMannschaftIndex : -1);
}

void TPelkMannschaftenDlg::SelectPosition(int pos)
{
    ListView1->clearSelection();
    // A negative or too large position leaves the list without a current item.
    if (pos < 0 || pos >= ListView1->topLevelItemCount()) {
        ListView1->setCurrentItem(nullptr);
        return;
    }
    QTreeWidgetItem* it = ListView1->topLevelItem(pos);
    ListView1->setCurrentItem(it);
    it->setSelected(true);
    ListView1->scrollToItem(it);
}

int TPelkMannschaftenDlg::GewaehltePosition() const
{
    const auto sel = ListView1->selectedItems();
    return sel.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(sel.front());
}

int TPelkMannschaftenDlg::GewaehlterTindex() const
{
    const int pos = GewaehltePosition();
    // Guards against a row with no matching entry, giving -1 like no selection.
    if (pos < 0 || pos >= static_cast<int>(m_eintraege.size())) return -1;
    return m_eintraege[static_cast<std::size_t>(pos)].Tindex;
}

void TPelkMannschaftenDlg::Bearbeiten1Click()
{
    const int t = GewaehlterTindex();
    // Without a selection, or without the line-up dialog, nothing opens.
    if (t < 0 || !PelkMannschaftsaufstellungDlg) return;
    // ShowMannschaftsaufstellung runs the dialog modally with exec, so the reload below sees its
    // saved changes.
    PelkMannschaftsaufstellungDlg->ShowMannschaftsaufstellung(t);
    LoadMannschaftsListe();
}

void TPelkMannschaftenDlg::Lschen1Click()
{
    // Both delete items are enabled only while a row is selected, including alle Einträge.
    const bool sel = GewaehltePosition() >= 0;
    markiertenEintrag1->setEnabled(sel);
    alleEintrge1->setEnabled(sel);
}

void TPelkMannschaftenDlg::markiertenEintrag1Click()
{
    const int t = GewaehlterTindex();
    if (t < 0) return;
    // Anything but OK in the confirmation leaves the line-up in place.
    if (ShowMessageBox(LoeschFrage(t), "Eintrag entfernen", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    DeleteMannschaft(t);
    LoadMannschaftsListe();
}

void TPelkMannschaftenDlg::alleEintrge1Click()
{
    if (ShowMessageBox("Sollen alle Mannschaftsaufstellungen entfernt werden?", AnsiString::Format("Alle Eintr\xe4ge entfernen"),
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    DeleteAlleMannschaften();
    LoadMannschaftsListe();
}

void TPelkMannschaftenDlg::Hilfe1Click() { ShowHelpTopic(this, "PelkMschF3.html"); }

void TPelkMannschaftenDlg::EndeClick() { reject(); }

void TPelkMannschaftenDlg::done(int r)
{
    const int pos = GewaehltePosition();
    // Remembers the selected row for the next opening; with no selection or an empty list the
    // stored index stays as it is.
    if (pos >= 0 && !m_eintraege.empty()) Intdat.AktMannschaftIndex = pos;
    QDialog::done(r);
}

bool TPelkMannschaftenDlg::FormKeyPress(const QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Return:
    // True tells the caller the key is consumed.
    case Qt::Key_Enter: Bearbeiten1Click(); return true;
    case Qt::Key_Escape: EndeClick(); return true;
    // key() ignores modifiers, so Ctrl+Del lands here as well; without a selection the key is
    // still swallowed.
    case Qt::Key_Delete:
        if (GewaehltePosition() >= 0) markiertenEintrag1Click();
        return true;
    default: return false;
    }
}

void TPelkMannschaftenDlg::keyPressEvent(QKeyEvent* e)
{
    // Keys FormKeyPress does not take go on to QDialog.
    if (FormKeyPress(e)) return;
    QDialog::keyPressEvent(e);
}

bool TPelkMannschaftenDlg::eventFilter(QObject* watched, QEvent* e)
{
    // The window sees its keys before the list does; a double click anywhere in the list opens the selection.
    if (watched == ListView1 && e->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent*>(e))) return true;
    // Any double click in the list area opens the selection, even on empty space, where
    // Bearbeiten1Click finds no selection and returns.
    if (watched == ListView1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        Bearbeiten1Click();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
