#pragma once
// Keys that a dialog sees before its controls: Enter moves the focus to the next control
// (and goes no further), Esc closes the dialog (or only the drop-down list that is open), F1 shows
// the dialog's help topic.
#include <QObject>
#include <QString>

class QDialog;

class DialogKeyPreview : public QObject {
public:
    // Watches every key pressed in the dialog's window, also in controls created later.
    DialogKeyPreview(QDialog* dialog, QString helpTopic);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusNext(QWidget* from);
    QDialog* m_dialog;
    QString m_helpTopic;
    bool m_listClosing = false;  // the Esc being pressed closes an open drop-down list
};
