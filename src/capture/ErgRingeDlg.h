#pragma once
// Results-entry window: the shots of one lane of a stored line-up, typed into a grid of ring
// fields (one column per series of ten) or later received from the scoring machine.
#include "ErgScheibeDlg.h"
#include "ErgSpeicher.h"
#include "LaneModel.h"
#include "Maschinenpuffer.h"
#include "Maschinenseite.h"
#include "OhneFeldListe.h"
#include "RikaSamSchuss.h"
#include "drivers/RikaCom.h"
#include "drivers/Rm3WinCom.h"
#include "drivers/SamCom.h"
#include "platform/AnsiString.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QWindow>
#include <array>
#include <optional>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;

class TErgRingeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TErgRingeDlg(QWidget* parent = nullptr);
    ~TErgRingeDlg() override;

    // Controls of the form.
    QMenuBar* MainMenu1;
    QAction* BeendenESC1;
    QMenu* Awm;
    QAction* Info;
    QAction* ResetF10;
    QAction* HilfeF11;
    QComboBox* ComboBoxGegner;
    QFrame* Bevel1;
    QFrame* Bevel2;
    QFrame* Bevel3;
    QFrame* Bevel4;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* LabelPnr;
    QComboBox* ComboBoxStreifennr;
    QPushButton* ButtonErgLoeschen;
    QCheckBox* CheckBoxDrucker;
    QGroupBox* GroupBox1;
    QCheckBox* CheckBoxName;
    QCheckBox* CheckBoxSchSpiegel;
    QGroupBox* RadioGroupSchussbild;
    QRadioButton* RadioSchussbildGesamt;
    QRadioButton* RadioSchussbildSerie;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel0;
    // Machine shots that found no free field: named in a line above the status line (the window
    // grows by it) until the user changes the lane, types or closes the line.
    QFrame* MeldungOhneFeld;
    QLabel* LabelOhneFeld;
    QToolButton* ButtonOhneFeldSchliessen;

    // The ring grid: shot i of the lane in field i; series sums and the lane total.
    std::vector<QLineEdit*> RingEdits;
    std::vector<QLineEdit*> SerienEdits;
    QLineEdit* GesamtEdit;

    // Window state.
    int32_t Tindex = -1;
    AnsiString Streifennr;
    int32_t DiszNr = 0;
    int32_t AnzSerien = 0;
    int32_t Zehntelflag = 0;
    // The lane's fields, the next-shot place and the current shot: the window shows it.
    LaneModel Lane;
    int32_t& SchussIndex = Lane.SchussIndex;
    int32_t& AktSchussIndex = Lane.AktSchussIndex;
    int32_t& EingabeStatus = Lane.EingabeStatus;
    int32_t& MaschSchussIndex = Lane.MaschSchussIndex;
    int32_t BereichVon = 0, BereichBis = 0;
    int32_t DisagInfoAktiv = 0;
    int32_t MaschinenScheibentyp = 0;  // the discipline's Scheibentypindex for the machine components
    QLineEdit* LetzterSender = nullptr;

    // Machine records and corrections wait here while a modal box or dialog is open.
    Maschinenpuffer MaschinenWarteschlange;
    // The DISAG machine (declared after the queue: it stops delivering before the queue goes).
    TRm3WinCom Rm3WinCom1{this};
    // The RIKA SAG 1 and the SAM 4000.
    TRikaCom RikaCom1{this};
    TSamCom SamCom1{this};

    // DISAG capture.
    void OpenRm3WinPort(const AnsiString& Port);
    void SetRm3WinEinstellungen(int32_t DiszNr);
    void Rm3WinCom1Data(TCustomComPort* Sender, const AnsiString& Data);
    void Rm3WinCom1Edit(TCustomComPort* Sender, int Schussnr, AnsiString& Ringwert);
    void Rm3WinCom1Error(TCustomComPort* Sender, int ErrorCode);
    void ResetRm3Win();
    void ShowRm3WinInfo();

    // RIKA SAG 1 capture.
    void OpenRikaPort(const AnsiString& Port);
    void SetRikaEinstellungen(int32_t DiszNr);
    void RikaCom1Data(TCustomComPort* Sender, const AnsiString& Data);
    void RikaCom1Error(TCustomComPort* Sender, int ErrorCode);
    void ResetRika();
    void ShowRikaInfo();
    // SAM 4000 capture.
    void OpenSamPort(const AnsiString& Port);
    void SetSamEinstellungen(int32_t DiszNr);
    void SamCom1Data(TCustomComPort* Sender, const AnsiString& Data);
    void SamCom1Error(TCustomComPort* Sender, int ErrorCode);
    void ResetSam();
    void ShowSamInfo();

    // Lists, lanes and the grid.
    void LoadGegnerListe();
    int32_t GetTindex(int n) const;
    void LoadStreifenListe(int32_t Tindex);
    void LoadStreifen(int32_t Tindex, const AnsiString& Streifennr);
    std::optional<int32_t> LoadSchuesse(int32_t Tindex, const AnsiString& Streifennr);
    void LayoutRingEdits(int anzSerien);
    void ClearRingEdits();
    void CalcScheibenBereich(int index, int mode);
    void SetMaschineneinstellungen(int32_t DiszNr);

    // Entry, correction, deletion.
    void SaveSchuss(int i);
    void CorrectSchuss(int32_t Ergnr, const AnsiString& RingwertNeu, const AnsiString& RingwertAlt);
    void ButtonErgLoeschenClick();
    void CheckBoxNameClick();
    void CheckBoxSchSpiegelClick();
    void RadioGroupSchussbildClick();
    void CheckBoxDruckerClick();
    void InfoClick();
    void ResetF10Click();
    void HilfeF11Click();
    void BeendenESC1Click();
    void ComboBoxGegnerChange(int position);
    void ComboBoxStreifennrChange(int position);

    // Storage (the one-transaction writers of ErgSpeicher, then the picture and the lane list);
    // true when stored.
    bool WriteSchuss(const pelk32_schuss& s, const pelk32_teiler* t = nullptr);
    void WriteTeiler(const pelk32_teiler& t);
    void UpdateErgsumme(int32_t Tindex, const AnsiString& Streifennr);
    void CalcSerienSummen();
    void SaveAnzeigeFlags(int32_t Tindex, const AnsiString& Streifennr);
    void ShowSchuetzenName(int32_t Tindex, const AnsiString& Streifennr);

    // Colours of the ring fields.
    static QColor InfoFarbe();
    static QColor AktFarbe() { return QColor(0xB0, 0xB0, 0xB0); }
    static QColor PruefFarbe() { return QColor(0xFF, 0, 0); }  // a shot the machine asks to confirm
    QColor FeldFarbe(int i) const;
    void SetFeldFarbe(int i, const QColor& c);
    int RadioIndex() const;

    // What the target picture shows of the fields.
    ScheibenSummen ScheibenSummenDaten() const;
    // The picture or the name window was closed by the user: untick its box.
    void ScheibenfensterVerborgen();
    void NamensfensterVerborgen();

protected:
    void showEvent(QShowEvent* e) override;    // FormShow
    void closeEvent(QCloseEvent* e) override;  // FormClose
    void hideEvent(QHideEvent* e) override;    // FormHide
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;
    void setVisible(bool visible) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The adapter of the configured machine family.
    MachineSide& Maschine();
    MachineSide& Familie(int maschTyp);   // the machine family of a record's type
    // What the machine adapters share.
    bool OeffneMaschinenport(TCustomComPort& com);   // a failure is reported as on opening
    bool OeffneFrisch(TCustomComPort& com);          // the same, "ready" only once the machine answers
    void OeffnungFehlgeschlagen(const AnsiString& port);
    bool PortSchliessen(TMachineComPort& com);        // closes; received records land; true when it was open
    void MaschinenfehlerMelden(TMachineComPort& com, const AnsiString& text, unsigned flags);
    // Status line: what the machine's connection allows: it is being checked (opened, no answer
    // yet), it takes shots, it fell silent, or, with its port closed by an error or not opened,
    // that F10 connects it.
    void MaschineBereit();
    bool ZeigtVerbindung() const;   // the status line shows one of these
    void VerbindungPruefen();       // a fresh opening: "ready" only once the machine answers
    void MaschinenStatus(const MaschinenDatensatz& d);
    // Shots without a free field: the line that names them.
    void MeldungAnlegen();
    void FussAnordnen();            // that line and the status line at the bottom, for the width
    void OhneFeldMerken(const MaschinenSchuss& s);
    void OhneFeldZeigen();
    void OhneFeldVergessen();       // the user acted: the line goes, the next shots start a new one
    // A DISAG shot went to field r.Field (or found none): fields, picture, focus, status.
    void DisagSchussZeigen(const LaneModel::ShotResult& r, const MaschinenSchuss& s, int alteGrau);
    // The shots of a RIKA or SAM record into the lane, one after the other.
    void MaschinenSchuesseUebernehmen(const std::vector<MaschinenSchuss>& schuesse, int nichtUebernommen);
    void FeldZeigen(int i);     // the model's text of field i
    void GrauZeigen();          // the model's grey field
    void FokusOhneEintritt(int i);   // the focus to field i, which is no entry of the user
    void FokusFuerMaschinenschuss(int i);   // the same for a machine's shot, unless the user works elsewhere
    bool ImRaster(const QObject* o) const;  // a ring, series or total field

    void CreateRingEdits();
    void LadeStreifen();  // the common part of showing and changing the match or lane
    void FokusAufFeld(int i);
    bool FeldSichtbar(int i) const;
    int FeldIndex(const QObject* o) const;
    void EditRingeEnter(QLineEdit* sender);
    void FokusOhneAktivierung(QObject* neu);  // the window's focus changed, also while it is not active
    void EditRingeExit(QLineEdit* sender, bool durchBenutzer);
    QString EditRingeKeyPress(QChar c) const;  // key filter of the ring, series and total fields
    bool FormKeyDown(QKeyEvent* e);        // true: consumed
    bool FormKeyPress(QKeyEvent* e);       // true: consumed
    void ZeichneBereich(int index, int mode);
    void SetzeSchSpiegel(bool an);
    void SetzeNamensfenster(bool an);
    void WaehleStreifen(int position);
    void MaschinenDatensatzBehandeln(const MaschinenDatensatz& d);
    bool PausiereMaschine();         // closes a machine that rests while the lane changes; true when it was open
    void SetzeMaschineFort(bool offen);
    void MaschinenAnschliessen();    // the components' events into the record queue
    void GetippterWertAbgewiesen(int i);  // a typed value no target can give: the stored one is shown again

    bool m_schliesst = false;
    // The machine's connection: being checked (no answer since a fresh opening), ready, silent
    // (a RIKA that stays connected), or none (the port closed by an error or not opened).
    enum class Verbindung { Pruefen, Bereit, Stumm, Ohne };
    Verbindung m_verbindung = Verbindung::Pruefen;
    OhneFeldListe m_ohneFeld;        // the shots named in MeldungOhneFeld
    int m_fussOben = 0;              // top of the status line without that line
    bool m_maschinenFokus = false;   // the machine handler is moving the focus
    bool m_benutzerFokus = false;    // the window moves the focus for a key of the user
    bool m_fensterFokus = false;     // the window moves the focus on its own (no entry of the user)
    QPointer<QWindow> m_fenster;     // the native window whose focus changes are followed
    QPointer<QWidget> m_fokusZuletzt;  // the window's focus before its last change
    bool m_wirdGezeigt = false;      // the window is being shown (it gives the focus itself)
    std::vector<QColor> m_feldFarben;  // the colour of each ring field, as set
    std::array<std::unique_ptr<MachineSide>, 3> m_maschinen;
};

extern TErgRingeDlg* ErgRingeDlg;
