/*
 * Edits the discipline names together with the Gau, season and club names kept in Konfigdaten.
 * Each list row holds a discipline name and keeps its Nr in Qt::UserRole. showEvent fills the
 * fields from Konfigdaten and the list from VereinDb. "Neuer Eintrag" appends a row with the next
 * free Nr, saves at once and opens the name for editing. Only the last row can be removed, and
 * only after confirmation. Closing the dialog takes over a name still being edited and writes
 * every row in one transaction.
 */
#include "PelkDiszBezDlg.h"

#include "Form1.h"
#include "Stammdialog.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "platform/AnsiString.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/WindowPlacement.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

TPelkDiszBezDlg* PelkDiszBezDlg = nullptr;

namespace {
// The list, with a way to take over a name that is still being edited in place. Tab and
// Shift+Tab leave it for the next control, also from a name being edited.
class DiszTabelle : public QTableWidget {
public:
    DiszTabelle(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) { setTabKeyNavigation(false); }
    // For Tab and Shift+Tab the editor is closed with NoHint, so the table does not open the next
    // cell. Focus then goes to the next or previous widget. Every other hint keeps the default
    // behaviour.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        const bool weiter = hint == QAbstractItemDelegate::EditNextItem;
        if (!weiter && hint != QAbstractItemDelegate::EditPreviousItem) {
            QTableWidget::closeEditor(editor, hint);
            return;
        }
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        focusNextPrevChild(weiter);
    }
    // The visible direct children of the viewport are taken as open editors. Their text is
    // committed to the item before they close, so a name typed but not yet confirmed is not lost.
    void commitOpenEditor()
    {
        if (state() != EditingState) return;
        for (QWidget* ed : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!ed->isVisible()) continue;
            commitData(ed);
            closeEditor(ed, QAbstractItemDelegate::NoHint);
        }
    }
};
}

TPelkDiszBezDlg::TPelkDiszBezDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("PelkDiszBezDlg");
    setWindowTitle("Bezeichnungen");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    // A single column of names; Tab navigation inside the table is turned off in DiszTabelle's
    // constructor.
    ListViewDisziplinen = new DiszTabelle(0, 1, this);
    ListViewDisziplinen->setObjectName("ListViewDisziplinen");
    ListViewDisziplinen->setHorizontalHeaderLabels({"Disziplinbezeichnung"});
    ListViewDisziplinen->horizontalHeader()->hide();
    ListViewDisziplinen->horizontalHeader()->setStretchLastSection(true);
    ListViewDisziplinen->verticalHeader()->hide();
    ListViewDisziplinen->setShowGrid(true);
    ListViewDisziplinen->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewDisziplinen->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewDisziplinen->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::SelectedClicked);
    ButtonNeu = new QPushButton("Neuer Eintrag", this);
    ButtonEntfernen = new QPushButton("Entfernen", this);
    auto* gDisz = new QGroupBox("Disziplinbezeichnungen", this);
    auto* dl = new QVBoxLayout(gDisz);
    dl->addWidget(ListViewDisziplinen);
    auto* dk = new QHBoxLayout;
    dk->addWidget(ButtonNeu);
    dk->addWidget(ButtonEntfernen);
    dk->addStretch();
    dl->addLayout(dk);

    EditGauname = new QLineEdit(this);
    EditGauname->setObjectName("EditGauname");
    EditGauname->setMaxLength(49);
    auto* gGau = new QGroupBox("Gauname / Bezirksname", this);
    (new QVBoxLayout(gGau))->addWidget(EditGauname);
    EditSaison = new QLineEdit(this);
    EditSaison->setObjectName("EditSaison");
    EditSaison->setMaxLength(29);
    auto* gSaison = new QGroupBox("Saison", this);
    (new QVBoxLayout(gSaison))->addWidget(EditSaison);

    // The club's own name: no other window edits it, yet every printout and report carries it.
    EditVereinsname = new QLineEdit(this);
    EditVereinsname->setObjectName("EditVereinsname");
    EditVereinsname->setMaxLength(int(kfg::VereinsnameLen) - 1);
    auto* gVerein = new QGroupBox("Vereinsname", this);
    (new QVBoxLayout(gVerein))->addWidget(EditVereinsname);

    ButtonBeenden = new QPushButton("Beenden ESC", this);
    ButtonHilfe = new QPushButton("Hilfe F1", this);
    // These two sit next to the list, so they must not become the default button that Enter
    // presses while a name is being edited.
    for (QPushButton* b : {ButtonNeu, ButtonEntfernen}) b->setAutoDefault(false);

    auto* rechts = new QVBoxLayout;
    rechts->addWidget(gGau);
    rechts->addWidget(gSaison);
    rechts->addWidget(gVerein);
    rechts->addStretch();
    auto* oben = new QHBoxLayout;
    oben->addWidget(gDisz, 1);
    oben->addLayout(rechts, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(oben);
    l->addLayout(BeendenHilfeZeile(this, ButtonBeenden, ButtonHilfe, "PelkGaunameSaisonDisz.html"));
    resize(640, 320);

    connect(ListViewDisziplinen, &QTableWidget::itemSelectionChanged, this, &TPelkDiszBezDlg::ListViewDisziplinenSelect);
    connect(ButtonNeu, &QPushButton::clicked, this, &TPelkDiszBezDlg::ButtonNeuClick);
    connect(ButtonEntfernen, &QPushButton::clicked, this, &TPelkDiszBezDlg::ButtonEntfernenClick);
}

// Returns -1 when the row has no item, for example when the row is out of range.
int64_t TPelkDiszBezDlg::nrAt(int row) const
{
    const QTableWidgetItem* item = ListViewDisziplinen->item(row, 0);
    return item ? item->data(Qt::UserRole).toLongLong() : -1;
}

void TPelkDiszBezDlg::appendRow(const QString& name, int64_t nr)
{
    // Blocks signals so that inserting a row does not run ListViewDisziplinenSelect on a
    // half-built row.
    const QSignalBlocker b(ListViewDisziplinen);
    const int row = ListViewDisziplinen->rowCount();
    ListViewDisziplinen->insertRow(row);
    auto* item = new QTableWidgetItem(name);
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(nr));
    ListViewDisziplinen->setItem(row, 0, item);
}

void TPelkDiszBezDlg::selectRow(int row)
{
    ListViewDisziplinen->clearSelection();
    // A row out of range leaves nothing selected.
    if (row >= 0 && row < ListViewDisziplinen->rowCount()) {
        ListViewDisziplinen->setCurrentCell(row, 0);
        ListViewDisziplinen->selectRow(row);
    }
}

void TPelkDiszBezDlg::showEvent(QShowEvent* e)
{
    CenterOver(this, Form1);
    EditGauname->setText(cp1252::toQString(Konfigdaten.Gauname));
    EditSaison->setText(cp1252::toQString(Konfigdaten.Saisonname));
    EditVereinsname->setText(cp1252::toQString(Konfigdaten.Vereinsname));
    LoadDisziplinListe();
    ListViewDisziplinen->setFocus();
    QDialog::showEvent(e);
}

void TPelkDiszBezDlg::LoadDisziplinListe()
{
    {
        const QSignalBlocker b(ListViewDisziplinen);
        ListViewDisziplinen->setRowCount(0);
    }
    // Disciplines with an empty Bezeichnung get no row; ButtonNeuClick therefore also scans the
    // database for their Nr.
    for (const Disziplin& d : Disziplin::LoadAll(VereinDb))
        if (!d.Bezeichnung.IsEmpty()) appendRow(d.Bezeichnung.ToQString(), d.Nr);
    // Entfernen stays disabled until the user selects the last row.
    ButtonEntfernen->setEnabled(false);
}

void TPelkDiszBezDlg::ListViewDisziplinenSelect()
{
    const auto sel = ListViewDisziplinen->selectionModel()->selectedRows();
    const int row = sel.isEmpty() ? -1 : sel.first().row();
    // Only the last row, and never row 0, can be removed. With three rows, selecting row 2 enables
    // the button, while rows 0 and 1 do not.
    ButtonEntfernen->setEnabled(row > 0 && row == ListViewDisziplinen->rowCount() - 1);
}

void TPelkDiszBezDlg::SaveDisziplinen()
{
    // The three Konfigdaten strings are set before the transaction and are not part of it.
    Konfigdaten.Gauname = cp1252::fromQString(EditGauname->text());
    Konfigdaten.Saisonname = cp1252::fromQString(EditSaison->text());
    Konfigdaten.Vereinsname = cp1252::fromQString(EditVereinsname->text());
    Transaction t(VereinDb);
    for (int row = 0; row < ListViewDisziplinen->rowCount(); ++row) {
        const int64_t nr = nrAt(row);
        const AnsiString name = AnsiString::FromQString(ListViewDisziplinen->item(row, 0)->text());
        std::optional<Disziplin> d = Disziplin::Load(VereinDb, nr);
        if (!d) {
            // A row with no database entry and an empty name is skipped rather than inserted.
            if (name.IsEmpty()) continue;
            Disziplin::Neu(nr, name, AnsiString::FromQString(m_saisonNeu)).Insert(VereinDb);
        } else {
            // An existing discipline whose name was cleared gets the name "Disziplin" followed by
            // Nr + 1. For example, Nr 2 becomes "Disziplin 3". Only the Bezeichnung column is
            // written.
            d->Bezeichnung = name.IsEmpty() ? AnsiString::Format("Disziplin %lld", static_cast<long long>(nr + 1)) : name;
            d->Save(VereinDb, {&Disziplin::Bezeichnung});
        }
    }
    t.Commit();
}

void TPelkDiszBezDlg::ButtonNeuClick()
{
    const QDate heute = services::today();
    // The season of a new discipline is the current year and the next, as "Y/Y+1". SaveDisziplinen
    // reads it when it inserts the row.
    m_saisonNeu = QString::asprintf("%4d/%4d", heute.year(), heute.year() + 1);
    // The new discipline takes the next free Nr, also past rows that the list does not show.
    int64_t nr = -1;
    // The scan starts at -1, so an empty database and an empty list give Nr 0.
    for (const Disziplin& d : Disziplin::LoadAll(VereinDb)) nr = std::max(nr, d.Nr);
    for (int row = 0; row < ListViewDisziplinen->rowCount(); ++row) nr = std::max(nr, nrAt(row));
    ++nr;
    const int row = ListViewDisziplinen->rowCount();
    // The default name counts rows, not Nr, so it can differ from Nr + 1 when hidden disciplines
    // exist.
    appendRow(QString::asprintf("Disziplin %d", row + 1), nr);
    selectRow(row);
    ListViewDisziplinen->setFocus();
    // The new row is stored at once, so it already exists in VereinDb while its name is edited.
    SaveDisziplinen();
    ListViewDisziplinen->editItem(ListViewDisziplinen->item(row, 0));
}

void TPelkDiszBezDlg::ButtonEntfernenClick()
{
    const int last = ListViewDisziplinen->rowCount() - 1;
    if (last < 1) return;
    if (ShowMessageBox("Mit dem Entfernen einer Disziplin werden alle zu dieser \nDisziplin geh\xf6renden Klassen, "
                       "Mannschaften samt Ergebnissen\nund alle Einzelergebnisse, die in dieser Disziplin erzielt "
                       "wurden, gel\xf6scht. \nDisziplin trotzdem entfernen ?",
                       "Disziplin entfernen", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Commits and closes any open name editor before the last row, which it may belong to, is
    // removed.
    static_cast<DiszTabelle*>(ListViewDisziplinen)->commitOpenEditor();
    const int64_t nr = nrAt(last);
    // All of the discipline's rows go, or none: a half-removed discipline would leave results without line-up.
    if (!Disziplin::Delete(VereinDb, nr)) {
        ShowMessageBox("Die Disziplin konnte nicht entfernt werden.\nEs wurde nichts gel\xf6scht.", "Fehler",
                       MB_OK | MB_ICONERROR);
        return;
    }
    {
        const QSignalBlocker b(ListViewDisziplinen);
        ListViewDisziplinen->removeRow(last);
    }
    ButtonEntfernen->setEnabled(false);
    const int neuLast = ListViewDisziplinen->rowCount() - 1;
    // A current discipline beyond the new last Nr is pulled back to it. For example, index 4 with
    // a new last Nr of 3 becomes 3.
    if (neuLast >= 0 && Konfigdaten.AktDisziplinIndex > nrAt(neuLast))
        Konfigdaten.AktDisziplinIndex = static_cast<int8_t>(nrAt(neuLast));
    selectRow(neuLast);
    ListViewDisziplinen->setFocus();
}

void TPelkDiszBezDlg::done(int r)
{
    // Runs for every way the dialog closes, Escape included, so an open edit is taken over and all
    // rows are saved.
    static_cast<DiszTabelle*>(ListViewDisziplinen)->commitOpenEditor();
    SaveDisziplinen();
    QDialog::done(r);
}
