#pragma once
// The main window: district, club and season; import, download and removal of the leader data;
// the menu, tool bar and function keys that open every other window.
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Caption "Rundenwettkampf <district>, <club>, Saison <season>" and the memo's three lines.
    void UpdateCaption();
    // Caption after an import or a download: district and season only.
    void UpdateCaptionNachImport();
    // StatusBar2 visible with the date of the leader data while such data are present.
    void UpdateStatusBar();
    // Each action that opens a window of another area is enabled only while that window exists.
    void UpdateFensterAktionen();

    // Handlers of the menu items and actions.
    void WklImportClick();
    void WklDownloadClick();
    void WklEntfernenClick();
    void MannschaftsleiterClick();
    void WettkampfleiterClick();
    void BezeichnungenClick();
    void ActionBeendenExecute();
    void ActionMannschaftNeuExecute();
    void ActionMannschaftEditExecute();
    void ActionErgebnisseExecute();
    void ActionAusgabeExecute();
    void ActionEinstellungenExecute();
    void ActionInfoExecute();
    void ActionHilfeExecute();

    // ActionList1
    QAction* ActionBeenden;
    QAction* ActionMannschaftNeu;
    QAction* ActionMannschaftEdit;
    QAction* ActionErgebnisse;
    QAction* ActionAusgabe;
    QAction* ActionEinstellungen;
    QAction* ActionInfo;
    QAction* ActionHilfe;

    // Menu items of their own.
    QAction* MenuWklImport;
    QAction* MenuWklDownload;
    QAction* MenuWklEntfernen;
    QAction* MenuMannschaftsleiter;
    QAction* MenuWettkampfleiter;
    QAction* MenuBezeichnungen;
    QMenu* MenuDatei;
    QMenu* MenuMannschaftsaufstellung;
    QMenu* MenuStammdaten;

    QToolBar* ToolBar1;
    QLabel* Memo1;
    QStatusBar* StatusBar2;
    QLabel* StatusText;

signals:
    // The main window was closed: the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_platziert = false;
    // Removal item and "Mannschaftsleiter" follow whether the leader database has disciplines.
    void ZeigeWklDatenZustand(bool vorhanden);
    bool WklDatenImLeiterDb() const;
    void NachImport(bool erfolgreich);
    void KonfigurationSchreiben();
    bool MannschaftenVorhanden();
};

extern TForm1* Form1;
