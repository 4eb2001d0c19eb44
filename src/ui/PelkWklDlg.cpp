/*
 * Edits the club's competition leaders in the Wettkampfleiter table and the disciplines each of
 * them is responsible for. The left list shows one entry per table row, and m_eintraege holds that
 * row's rowid and Nr in the same order, so one position indexes both. Selecting an entry loads its
 * seven address fields into the edits and selects its disciplines in the right list. Leaving an
 * edit writes all seven fields back by rowid, and selecting a discipline writes the leader's Nr
 * into its WklNr at once. Only the last entry can be removed, and only while at least two exist.
 */
#include "PelkWklDlg.h"

#include "Form1.h"
#include "Stammdialog.h"
#include "data/Database.h"
#include "data/Disziplin.h"
#include "platform/AnsiString.h"
#include "platform/TextFit.h"
#include "platform/WindowPlacement.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

TPelkWklDlg* PelkWklDlg = nullptr;

TPelkWklDlg::TPelkWklDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("PelkWklDlg");
    setWindowTitle("Wettkampfleiter");
    // There is no close button in the title bar, so the dialog can only be ended by paths that go
    // through done(), which saves pending edits.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    ListBoxWklAdressen = new QListWidget(this);
    ListBoxWklAdressen->setObjectName("ListBoxWklAdressen");
    ListBoxWklAdressen->setSelectionMode(QAbstractItemView::SingleSelection);
    CutItemsInMiddle(ListBoxWklAdressen);
    auto* gName = new QGroupBox("Name", this);
    (new QVBoxLayout(gName))->addWidget(ListBoxWklAdressen);

    // The dialog filters each edit so that a focus-out saves the record. Only user typing
    // (textEdited, not setText) marks the record as changed.
    auto edit = [this](const char* name, int len) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(len);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this] { m_geaendert = true; });
        return e;
    };
    EditName = edit("EditName", 40);
    EditStrasse = edit("EditStrasse", 30);
    EditPlz = edit("EditPlz", 10);
    EditOrt = edit("EditOrt", 30);
    EditTel = edit("EditTel", 20);
    EditFax = edit("EditFax", 20);
    EditMail = edit("EditMail", 40);
    ButtonNeu = new QPushButton("&Neuer Eintrag", this);
    ButtonNeu->setObjectName("ButtonNeu");
    ButtonEntfernen = new QPushButton("Entfernen", this);
    ButtonEntfernen->setObjectName("ButtonEntfernen");

    auto* gAdresse = new QGroupBox("Adresse", this);
    auto* form = new QFormLayout;
    form->addRow("Name", EditName);
    form->addRow("Strasse", EditStrasse);
    auto* plzOrt = new QHBoxLayout;
    EditPlz->setMaximumWidth(80);
    plzOrt->addWidget(EditPlz);
    plzOrt->addWidget(EditOrt);
    form->addRow("PLZ", plzOrt);
    form->addRow("Telefon", EditTel);
    form->addRow("Fax", EditFax);
    form->addRow("Mail", EditMail);
    auto* adrKnoepfe = new QHBoxLayout;
    adrKnoepfe->addWidget(ButtonNeu);
    adrKnoepfe->addWidget(ButtonEntfernen);
    adrKnoepfe->addStretch();
    auto* adrLayout = new QVBoxLayout(gAdresse);
    adrLayout->addLayout(form);
    adrLayout->addLayout(adrKnoepfe);

    ListBoxDisz = new QListWidget(this);
    ListBoxDisz->setObjectName("ListBoxDisz");
    // In MultiSelection each click toggles one item, so a leader can hold several disciplines
    // without modifier keys.
    ListBoxDisz->setSelectionMode(QAbstractItemView::MultiSelection);
    CutItemsInMiddle(ListBoxDisz);
    auto* gDisz = new QGroupBox(QString::fromUtf8("Zuständig für"), this);
    (new QVBoxLayout(gDisz))->addWidget(ListBoxDisz);

    ButtonBeenden = new QPushButton("B&eenden ESC", this);
    ButtonHilfe = new QPushButton("&Hilfe F1", this);
    // These two buttons are not auto-default, so pressing Enter in an edit does not create or
    // remove an entry.
    ButtonNeu->setAutoDefault(false);
    ButtonEntfernen->setAutoDefault(false);

    auto* oben = new QHBoxLayout;
    oben->addWidget(gName, 1);
    oben->addWidget(gAdresse, 2);
    oben->addWidget(gDisz, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(oben);
    l->addLayout(BeendenHilfeZeile(this, ButtonBeenden, ButtonHilfe, "PelkWettkampfleiter.html"));
    resize(860, 340);

    connect(ListBoxWklAdressen, &QListWidget::itemSelectionChanged, this, &TPelkWklDlg::ListBoxWklAdressenClick);
    connect(ListBoxDisz, &QListWidget::itemSelectionChanged, this, &TPelkWklDlg::ListBoxDiszClick);
    connect(ButtonNeu, &QPushButton::clicked, this, &TPelkWklDlg::ButtonNeuClick);
    connect(ButtonEntfernen, &QPushButton::clicked, this, &TPelkWklDlg::ButtonEntfernenClick);
}

std::vector<QLineEdit*> TPelkWklDlg::edits() const
{
    // The order matches the columns Name, Strasse, Plz, Ort, Tel, Fax, Mail in the SELECT of
    // ShowWklDaten and the UPDATE of SaveWklDaten; reordering it would break both.
    return {EditName, EditStrasse, EditPlz, EditOrt, EditTel, EditFax, EditMail};
}

void TPelkWklDlg::setEdits(const std::vector<QString>& texte)
{
    const auto e = edits();
    // Edits without a given text get a single blank. For example, setEdits({name}) after a new
    // entry leaves the six address fields as " ". The changed flag is cleared because setText does
    // not count as an edit.
    for (std::size_t i = 0; i < e.size(); ++i) e[i]->setText(i < texte.size() ? texte[i] : QString(" "));
    m_geaendert = false;
}

int TPelkWklDlg::selectedPosition() const
{
    const auto sel = ListBoxWklAdressen->selectedItems();
    return sel.isEmpty() ? -1 : ListBoxWklAdressen->row(sel.first());
}

void TPelkWklDlg::selectPosition(int position)
{
    // Signals are blocked so that selecting in code does not run ListBoxWklAdressenClick and
    // reload the edits.
    const QSignalBlocker b(ListBoxWklAdressen);
    ListBoxWklAdressen->clearSelection();
    if (position >= 0 && position < ListBoxWklAdressen->count()) {
        ListBoxWklAdressen->setCurrentRow(position);
        ListBoxWklAdressen->item(position)->setSelected(true);
    }
}

void TPelkWklDlg::showEvent(QShowEvent* e)
{
    CenterOver(this, Form1);
    {
        // Signals are blocked while refilling, because ListBoxDiszClick would otherwise write
        // WklNr for each item it sees selected.
        const QSignalBlocker b(ListBoxDisz);
        ListBoxDisz->clear();
        for (const Disziplin& d : Disziplin::LoadAll(VereinDb)) {
            auto* item = new QListWidgetItem(Q(d.Bezeichnung), ListBoxDisz);
            // Each item carries its discipline's Nr, so selections are matched to Disziplin rows
            // independently of the list order.
            item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(d.Nr));
        }
    }
    LoadWklListe();
    selectPosition(0);
    // Shows the first entry, or blanks in every edit if the table is empty.
    ShowWklDaten(0);
    // LoadWklListe enabled Remove for two or more entries, but position 0 is now selected and only
    // the last entry may be removed.
    ButtonEntfernen->setEnabled(false);
    ButtonNeu->setEnabled(true);
    QDialog::showEvent(e);
}

void TPelkWklDlg::LoadWklListe()
{
    const QSignalBlocker b(ListBoxWklAdressen);
    ListBoxWklAdressen->clear();
    m_eintraege.clear();
    // Sorting by Nr and then rowid keeps entries that share an Nr in a stable order. List row r
    // and m_eintraege[r] always describe the same table row.
    const SqlTable t = VereinDb.Query("SELECT rowid, Nr, Name FROM Wettkampfleiter ORDER BY Nr, rowid");
    for (int r = 0; r < t.RowCount(); ++r) {
        m_eintraege.push_back({t.Int(r, 0), t.Int(r, 1)});
        ListBoxWklAdressen->addItem(Q(t.Cell(r, 2)));
    }
    ButtonEntfernen->setEnabled(ListBoxWklAdressen->count() >= 2);
}

void TPelkWklDlg::ShowWklDaten(int position)
{
    // For an empty list or an invalid position, all edits become blanks and the discipline
    // selection is left as it was.
    if (m_eintraege.empty() || position < 0 || position >= int(m_eintraege.size())) {
        setEdits({});
        return;
    }
    const SqlTable t = VereinDb.Query("SELECT Name, Strasse, Plz, Ort, Tel, Fax, Mail FROM Wettkampfleiter WHERE rowid = ?",
                                      {SqlInt(m_eintraege[std::size_t(position)].rowid)});
    std::vector<QString> texte;
    for (int c = 0; c < 7; ++c) texte.push_back(Q(t.Cell(0, c)));
    setEdits(texte);
    ShowWklDisziplinen(position);
}

void TPelkWklDlg::ShowWklDisziplinen(int position)
{
    const QSignalBlocker b(ListBoxDisz);
    ListBoxDisz->clearSelection();
    if (position < 0 || position >= int(m_eintraege.size())) return;
    // Selects every list item whose Nr matches a discipline with WklNr equal to this leader's Nr.
    // Two leaders sharing an Nr therefore show the same disciplines.
    for (const Disziplin& d : Disziplin::LoadAllWhere(VereinDb, &Disziplin::WklNr, m_eintraege[std::size_t(position)].nr))
        for (int i = 0; i < ListBoxDisz->count(); ++i)
            if (ListBoxDisz->item(i)->data(Qt::UserRole).toLongLong() == d.Nr) ListBoxDisz->item(i)->setSelected(true);
}

void TPelkWklDlg::SaveWklDaten()
{
    // Saves into the entry selected now, which is why selectPosition must run only after pending
    // changes are saved.
    const int pos = selectedPosition();
    if (pos < 0 || pos >= int(m_eintraege.size())) return;
    std::vector<SqlValue> werte;
    for (QLineEdit* e : edits()) werte.push_back(SqlText(A(e->text())));
    werte.push_back(SqlInt(m_eintraege[std::size_t(pos)].rowid));
    VereinDb.Exec("UPDATE Wettkampfleiter SET Name = ?, Strasse = ?, Plz = ?, Ort = ?, Tel = ?, Fax = ?, Mail = ? WHERE rowid = ?",
                  werte);
    m_geaendert = false;
    // Updates the list text in place instead of reloading, so the selection and m_eintraege stay
    // unchanged.
    ListBoxWklAdressen->item(pos)->setText(EditName->text());
    // Re-enables Neu, which ButtonNeuClick disabled until the new entry has been saved once.
    ButtonNeu->setEnabled(true);
}

void TPelkWklDlg::ListBoxWklAdressenClick()
{
    const int pos = selectedPosition();
    if (pos < 0) return;
    ShowWklDaten(pos);
    const int n = ListBoxWklAdressen->count();
    // Example: with 3 entries only position 2 enables Remove; with 1 entry nothing does.
    ButtonEntfernen->setEnabled(n > 1 && pos == n - 1);
}

void TPelkWklDlg::ListBoxDiszClick()
{
    const int pos = selectedPosition();
    if (pos < 0 || pos >= int(m_eintraege.size())) return;
    // Deselected disciplines keep their leader: every discipline must always have one.
    for (QListWidgetItem* item : ListBoxDisz->selectedItems()) {
        // A fresh Disziplin is given only its Nr and WklNr, and Save is given only the WklNr
        // member to write.
        Disziplin d;
        d.Nr = item->data(Qt::UserRole).toLongLong();
        d.WklNr = m_eintraege[std::size_t(pos)].nr;
        d.Save(VereinDb, {&Disziplin::WklNr});
    }
}

void TPelkWklDlg::ButtonNeuClick()
{
    // The new entry is appended, so its position equals the current count.
    const int position = ListBoxWklAdressen->count();
    const AnsiString name = AnsiString::Format("Wettkampfleiter %d", position + 1);
    // A new leader's Nr is his list position, unless a row already carries that Nr
    // (imported leaders keep the leader's numbers): then the next free Nr.
    int64_t nr = position;
    const bool belegt = std::any_of(m_eintraege.begin(), m_eintraege.end(), [&](const Eintrag& e) { return e.nr == nr; });
    if (belegt) {
        // Example: entries with Nr 0, 3, 4 give position 3, which is taken, so nr = max(3, 1, 4,
        // 5) = 5.
        for (const auto& e : m_eintraege) nr = std::max(nr, e.nr + 1);
    }
    // If the insert fails, the list and m_eintraege are reloaded so they match the table again.
    if (!VereinDb.Exec("INSERT INTO Wettkampfleiter (Nr, Name) VALUES (?, ?)", {SqlInt(nr), SqlText(name)})) {
        LoadWklListe();
        return;
    }
    // last_insert_rowid on the same connection returns the row just inserted.
    const int64_t rowid = VereinDb.Query("SELECT last_insert_rowid()").Int(0, 0);
    setEdits({Q(name)});
    ListBoxWklAdressen->addItem(Q(name));
    m_eintraege.push_back({rowid, nr});
    {
        const QSignalBlocker b(ListBoxDisz);
        // The selection is cleared with signals blocked, so no discipline's WklNr is rewritten;
        // the new leader starts with no disciplines.
        ListBoxDisz->clearSelection();
    }
    // Neu stays disabled until SaveWklDaten runs, so at most one unsaved new entry exists at a
    // time.
    ButtonNeu->setEnabled(false);
    selectPosition(position);
    ButtonEntfernen->setEnabled(true);
    EditName->setFocus();
}

void TPelkWklDlg::ButtonEntfernenClick()
{
    const int n = int(m_eintraege.size());
    // Repeats the button's rule, so a call while the button is disabled does nothing.
    if (n < 2 || selectedPosition() != n - 1) return;
    // Copied before LoadWklListe clears the vector.
    const Eintrag weg = m_eintraege.back();
    if (!VereinDb.Exec("DELETE FROM Wettkampfleiter WHERE rowid = ?", {SqlInt(weg.rowid)})) return;
    // Cleared so that done() does not save the removed entry's texts into whatever entry is
    // selected afterwards.
    m_geaendert = false;
    LoadWklListe();
    // Disciplines of the removed leader go to the first leader, unless another row still has that Nr.
    const bool nrBleibt = std::any_of(m_eintraege.begin(), m_eintraege.end(), [&](const Eintrag& e) { return e.nr == weg.nr; });
    // Example: for leaders with Nr 0, 1, 2, removing Nr 2 moves its disciplines to Nr 0. If
    // another row also has Nr 2, nothing moves.
    if (!nrBleibt && !m_eintraege.empty()) {
        for (Disziplin& d : Disziplin::LoadAllWhere(VereinDb, &Disziplin::WklNr, weg.nr)) {
            d.WklNr = m_eintraege.front().nr;
            d.Save(VereinDb, {&Disziplin::WklNr});
        }
    }
    const int letzte = ListBoxWklAdressen->count() - 1;
    selectPosition(letzte);
    ShowWklDaten(letzte);
    ButtonEntfernen->setEnabled(letzte > 0);
}

bool TPelkWklDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Focus lost to another window or to a popup does not count as leaving the edit, so switching
    // applications does not write.
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const auto e = edits();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            std::find(e.begin(), e.end(), watched) != e.end())
            SaveWklDaten();
    }
    // Returns the base result, so the event still reaches the edit.
    return QDialog::eventFilter(watched, event);
}

void TPelkWklDlg::done(int r)
{
    // Closing with Esc while an edit still holds a change must not lose it.
    if (m_geaendert) SaveWklDaten();
    QDialog::done(r);
}
