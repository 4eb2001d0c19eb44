#pragma once
// The output dialog: the stored matches, the chosen match's sheet, and the commands that let
// its results leave the program.
#include "AusgabeMatch.h"
#include "MatchSheet.h"
#include "Teilerwertung.h"
#include "platform/AnsiString.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;

class TPelkAusgabeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkAusgabeDlg(QWidget* parent = nullptr);

    // The sheet the prints, the mail, the report file and the Teiler ranking read.
    MatchSheet ErgebnisLabels;
    // Folder under the working directory that receives the report files of mail and upload.
    AnsiString Archivname;

    // The Teiler ranking that "Teilerwertung speichern unter..." built last.
    std::vector<_teilersortlist> TeilerListe;

    // The line-up of the chosen line, -1 without a selection.
    int32_t AktTindex() const;
    // The chosen match as the report units take it.
    AusgabeMatch Match() const;

    void FormShow();
    void ComboBoxGegnerChange();
    void LoadGegnerListe();
    void LoadErgebnisse(int Tindex);
    void EndeClick();
    void Hilfe1Click();
    void Speichernunter1Click();
    void alsEMailversenden2Click();
    void Teilerwertungspeichernunter1Click();
    void Groanzeige1Click();
    // Records whether the large display was hidden and hides it.
    void FormClose();
    void Uploaden1Click();

    QComboBox* ComboBoxGegner = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Labelmnameheim = nullptr;
    QLabel* Labelmnamegast = nullptr;
    QLabel* StaticText1 = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QAction* Ende = nullptr;
    QMenu* Drucken1 = nullptr;
    QAction* ErgebnismeldungandenWettkampfleiter1 = nullptr;
    QAction* Ergebnisliste1 = nullptr;
    QAction* Ergebnisgrafik1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Teilerwertung1 = nullptr;
    QMenu* Meldetatei1 = nullptr;
    QAction* alsEMailversenden2 = nullptr;
    QAction* Speichernunter1 = nullptr;
    QAction* Uploaden1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Teilerwertungspeichernunter1 = nullptr;
    QAction* Groanzeige1 = nullptr;
    QAction* Hilfe1 = nullptr;

    // The label that shows a cell of the sheet.
    QLabel* SheetLabel(MatchSheet::Side side, MatchSheet::Column col, int row) const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void CreateErgebnisLabels();
    bool uploadZugangVorhanden() const;
    void RefreshGrossanzeigeWennSichtbar();
    // The save dialog in the discipline's remembered folder, the write under the hourglass, its
    // message, and the folder remembered for the discipline. endpfad may change the chosen path.
    void SpeichernUnter(const QString& titel, const QString& filter, const QString& vorschlag, const QString& endung,
                        int32_t diszindex, const std::function<int(const QString&)>& schreiben,
                        const std::function<QString(const QString&)>& endpfad = {});

    MatchView m_view;
    std::vector<int32_t> m_listTindex;  // the line-up of each line of ComboBoxGegner
    std::array<QLabel*, MatchSheet::Zellen> m_labels{};
};

extern TPelkAusgabeDlg* PelkAusgabeDlg;
