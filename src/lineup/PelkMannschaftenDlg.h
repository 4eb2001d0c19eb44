#pragma once
// The stored line-ups, newest first: open one for editing, delete one or all.
#include "AufstellungStore.h"

#include <QDialog>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QTreeWidget;

class TPelkMannschaftenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPelkMannschaftenDlg(QWidget* parent = nullptr);

    void LoadMannschaftsListe();
    // List position of the selected line-up, -1 without a selection.
    int GewaehltePosition() const;
    // Tindex kept with the selected entry, -1 without a selection.
    int GewaehlterTindex() const;
    void SelectPosition(int pos);

    void Bearbeiten1Click();
    void Lschen1Click();
    void markiertenEintrag1Click();
    void alleEintrge1Click();
    void Hilfe1Click();
    void EndeClick();

    QMenuBar* MainMenu = nullptr;
    QAction* Ende = nullptr;
    QAction* Bearbeiten1 = nullptr;
    QMenu* Lschen1 = nullptr;
    QAction* markiertenEintrag1 = nullptr;
    QAction* alleEintrge1 = nullptr;
    QAction* Hilfe1 = nullptr;
    QTreeWidget* ListView1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    bool FormKeyPress(const QKeyEvent* k);

    std::vector<MannschaftEintrag> m_eintraege;
};

extern TPelkMannschaftenDlg* PelkMannschaftenDlg;
