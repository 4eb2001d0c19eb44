#pragma once
// Helpers of the main-window and master-data tests.
#include "platform/Help.h"

#include <QString>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QDialog;
class QWidget;

// Help requests are recorded instead of opening a help window.
class RecordedHelp {
public:
    RecordedHelp();
    ~RecordedHelp();
    std::vector<std::pair<QWidget*, QString>> calls;

private:
    HelpHandler m_previous;
};

// Closes the next modal dialog as soon as its loop runs, after running `vorher` on it.
// Stops when destroyed, so that it never reaches a later test.
class ModalCloser {
public:
    explicit ModalCloser(std::function<void(QDialog*)> vorher = {}, bool annehmen = false);
    ~ModalCloser();
    QWidget* Geschlossen() const { return m_geschlossen; }

private:
    QTimer m_timer;
    QWidget* m_geschlossen = nullptr;
};

// Adds a discipline to the leader database: leader data are present.
void AddLeaderDiscipline(int nr, const char* name);
// A shot and a Teiler row of a line-up's lane.
void InsertTestSchussUndTeiler(int tindex, const char* streifen);
// Row count of a club table for a condition ("" = all rows).
int CountVerein(const char* table, const char* where = "");
