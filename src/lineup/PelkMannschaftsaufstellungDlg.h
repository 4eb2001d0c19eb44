#pragma once
// The team line-up dialog: one match of the club with up to 15 shooters per team.
#include "AufstellungStore.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QRadioButton;
class QWidget;

class TPelkMannschaftsaufstellungDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkMannschaftsaufstellungDlg(QWidget* parent = nullptr);
    ~TPelkMannschaftsaufstellungDlg() override;

    // Shows the dialog modally for the line-up with this Tindex; -2 opens a new line-up.
    int Execute(int mannschaftIndex);
    void ShowMannschaftsaufstellung(int tindex);
    // Sets the line-up to open at the next showing (Execute does this itself).
    void SetTindex(int tindex) { Tindex = tindex; }

    void NewMannschaftsaufstellung(int disc);
    void LoadMschvorgabe(int disc);
    void LoadMschvorgabeWennNeu();
    void LayoutAufstellungZeilen(int n);
    void LoadMannschaftsaufstellung(int tindex);
    // Called by the shooter picker: fills the row that last had the focus. The focus goes to the
    // row's lane, or with naechsteZeile to the next row's pass number, where the next shooter goes.
    void InsertSchuetze(int64_t passnr, bool naechsteZeile = false);
    // Marks the row that gets the picker's shooter, or takes the mark away.
    void ZielZeileMarkieren(bool an);

    // The line-up as it stands in the dialog.
    Aufstellung Aktuell() const;
    // Discipline number of the chosen entry of the discipline list (-1 with none).
    int GewaehlteDisziplin() const;
    bool WklModus() const { return m_wklModus; }

    // Menu commands.
    void Beenden1Click();
    void SpeichernF21Click();
    void SchtzenanzeigenF51Click();
    void DruckenF81Click();
    void HilfeF11Click();

    // The line-up sheet is printed by the report module; the program wires it in at start.
    static void SetDruckHandler(std::function<void(QWidget*, const Aufstellung&)> handler);

    // Controls, named as in the form.
    QMenuBar* MainMenu = nullptr;
    QAction* Beenden1 = nullptr;
    QAction* SpeichernF21 = nullptr;
    QAction* SchtzenanzeigenF51 = nullptr;
    QAction* DruckenF81 = nullptr;
    QAction* HilfeF11 = nullptr;
    QComboBox* ComboBoxDisz = nullptr;
    QComboBox* ComboBoxKlasse = nullptr;
    QComboBox* ComboBoxWettkampfnr = nullptr;
    QLineEdit* EditWettkampfdatum = nullptr;
    QListWidget* ListBoxPaarungen = nullptr;
    QGroupBox* GroupBoxMsch = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "den besten"
    QRadioButton* RadioButton2 = nullptr;  // "den ersten"
    QLineEdit* EditMschstaerke = nullptr;
    QLineEdit* EditHeimmannschaft = nullptr;
    QLineEdit* EditGastmannschaft = nullptr;
    std::array<QLineEdit*, kAufstellungZeilen> HeimPassnrEdit{}, HeimNameEdit{}, HeimScheibennrEdit{};
    std::array<QLineEdit*, kAufstellungZeilen> GastPassnrEdit{}, GastNameEdit{}, GastScheibennrEdit{};

    int Tindex = -2;
    std::vector<_gegner> Paarungen;
    QWidget* AktZeilenEdit = nullptr;
    int HeimVereinAngezeigt = 0;
    int GastVereinAngezeigt = 0;

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    void CreateAufstellungEdits();
    void FormShow();
    void FormClose();
    void SetModus(bool wkl);
    void FillKlassen(int disc, int klassenPos, bool negativAufErste);
    void SelectMatch(int pos);
    void GetAnzahlTermine(int disc, const AnsiString& cls);
    void GetTermin(int disc, const AnsiString& cls, int match);
    void LoadPaarungen(int disc, const AnsiString& cls, int match);
    void SetPaarung(int disc, const AnsiString& cls, int match, int pairing);
    void SelectPaarung(int line);
    void TakeMatch(int disc, int paarLine);
    void TakeKlasse(int disc, int matchPos, int paarLine);
    void ClearGrid();
    void SetGridTeam(bool heim, const AufstellungTeam& team);
    AnsiString Klasse() const;
    int MatchPos() const;
    int GewaehltePaarung() const;  // selected line of the pairing list, -1 with none

    void ComboBoxDiszChange();
    void ComboBoxKlasseChange();
    void ComboBoxWettkampfnrChange();
    void ListBoxPaarungenClick();
    void EditHeimmannschaftExit();
    void EditGastmannschaftExit();
    void EditMschstaerkeExit();
    void OnTeamFocus(QLineEdit* edit, int verein, int& angezeigt, int& andereAngezeigt);
    void OnHeimFocus(QLineEdit* edit);
    void OnGastFocus(QLineEdit* edit);
    // Checks of a field left; false when they refused the entry.
    bool SnameHolen(QLineEdit* edit, bool vorwaerts);
    bool StrNrDoppeltest(QLineEdit* edit);
    void ConnectEditableCombos();
    void SchuetzenauswahlZeigen();
    void FeldWechsel(QWidget* neu, Qt::FocusReason grund);
    void FeldVerlassen(QWidget* feld, bool vorwaerts);
    // Checks of fields left wait until the focus change, and a click that made it, are complete:
    // the control clicked gets its click first. Run at once, they report whether all passed.
    void PruefungVormerken(std::function<bool()> pruefung);
    bool PruefungenAusfuehren(bool sofort);
    bool EingabeAbschliessen();

    // Row and side of a grid edit; false when it is none.
    bool FindZeile(const QWidget* w, int& row, bool& heim) const;
    bool IstPassnrEdit(const QLineEdit* e) const;
    bool IstScheibennrEdit(const QLineEdit* e) const;

    QWidget* m_client = nullptr;
    bool m_wklModus = false;
    int m_ladeDisziplin = 0;  // discipline of the opened line-up, also when the list no longer has it
    QString m_vorgabeName;    // home team name the shown rows belong to
    QPointer<QWidget> m_feld;       // the field that has the dialog's focus, as the checks saw it
    std::vector<std::function<bool()>> m_pruefungen;  // checks of fields left, waiting
    bool m_pruefungLaeuft = false;  // a check of a field left is running
    bool m_oeffnet = false;         // the dialog is being shown
    bool m_auswahlZeigen = false;   // the picker is to be shown once it is
    int m_markierteZeile = -1;      // the row marked for the picker's shooter, -1 with none
    bool m_markiertHeim = true;
    class MausTaste;
    MausTaste* m_maus = nullptr;
};

extern TPelkMannschaftsaufstellungDlg* PelkMannschaftsaufstellungDlg;
