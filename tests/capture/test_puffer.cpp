// Machine records wait while something modal is open and are taken in order afterwards.
#include "ErfassungsFixture.h"

#include "capture/ErgRingeDlg.h"
#include "capture/Maschinenpuffer.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDialog>

namespace {
// Builds a record with only its text set; every other field keeps its default.
MaschinenDatensatz Satz(const char* text)
{
    MaschinenDatensatz d;
    d.text = text;
    return d;
}

// Three rounds of event processing give deliveries queued by the buffer time to run.
void Ereignisse()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}
}

TEST(ErfassungPuffer, RecordsAreHandledAtOnceWhenNothingIsOpen)
{
    Maschinenpuffer p;
    std::vector<std::string> erhalten;
    p.SetHandler([&](const MaschinenDatensatz& d) { erhalten.push_back(d.text.str()); });
    p.Push(Satz("SCH=1"));
    p.Push(Satz("SCH=2"));
    // With no modal widget open, Push calls the handler directly, so nothing is left waiting.
    EXPECT_EQ(erhalten, (std::vector<std::string>{"SCH=1", "SCH=2"}));
    EXPECT_EQ(p.Wartend(), 0u);
}

TEST(ErfassungPuffer, RecordsWaitWhileAModalDialogIsOpen)
{
    Maschinenpuffer p;
    std::vector<std::string> erhalten;
    p.SetHandler([&](const MaschinenDatensatz& d) { erhalten.push_back(d.text.str()); });
    QWidget fenster;
    fenster.show();
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    Ereignisse();
    // The buffer can only hold records back if it sees this dialog as the active modal widget.
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    p.Push(Satz("SCH=1"));
    p.Push(Satz("SCH=2"));
    Ereignisse();
    EXPECT_TRUE(erhalten.empty());
    // Both records wait in arrival order; hiding the dialog releases them in that order.
    EXPECT_EQ(p.Wartend(), 2u);
    modal.hide();
    Ereignisse();
    EXPECT_EQ(erhalten, (std::vector<std::string>{"SCH=1", "SCH=2"}));
}

TEST(ErfassungPuffer, ARecordArrivingWhileOneIsHandledWaitsForIt)
{
    ScriptedMessageBoxes boxen;
    Maschinenpuffer p;
    std::vector<std::string> ablauf;
    // The handler logs a begin and an end for each record, so any handler call nested inside
    // another would show up in the order.
    p.SetHandler([&](const MaschinenDatensatz& d) {
        ablauf.push_back("begin " + d.text.str());
        if (d.text == "SCH=1") {
            // The handler shows a box; meanwhile the machine sends the next record and its correction.
            SetMessageBoxHandler([&](const MessageBoxRequest&) {
                p.Push(Satz("SCH=2"));
                MaschinenDatensatz k = Satz("9.5");
                k.art = MaschinenDatensatz::Korrektur;
                p.Push(std::move(k));
                // Returning IDOK ends the box as if OK were pressed.
                return int(IDOK);
            });
            ShowMessageBox("Fehler", "Fehler");
        }
        ablauf.push_back("end " + d.text.str());
    });
    p.Push(Satz("SCH=1"));
    // The two records pushed during handling are delivered only later, from the event loop.
    Ereignisse();
    // Each handler call ends before the next one begins, and the correction follows SCH=2 in the
    // order it was pushed.
    EXPECT_EQ(ablauf, (std::vector<std::string>{"begin SCH=1", "end SCH=1", "begin SCH=2", "end SCH=2", "begin 9.5", "end 9.5"}));
}

TEST_F(ErfassungsTest, RecordsWaitForTheDeleteQuestionOfTheEntryWindow)
{
    Disziplin(0, 4, 0);
    InsertTestMannschaft(5, 0, "Heim", "Gast");
    InsertTestErgebnis(5, {1, 1, "A", "1", 0});
    Zeigen();
    std::vector<int> schussIndexBeiEmpfang;
    ErgRingeDlg->MaschinenWarteschlange.SetHandler(
        [&](const MaschinenDatensatz& d) {
            // The machine's answers to the port's openings are no records.
            if (d.art != MaschinenDatensatz::Status) schussIndexBeiEmpfang.push_back(ErgRingeDlg->SchussIndex);
        });
    // 7 can be told apart from the index 0 that the deletion sets, so the recorded value shows
    // whether the record came before or after the deletion.
    ErgRingeDlg->SchussIndex = 7;
    SetMessageBoxHandler([&](const MessageBoxRequest&) {
        ErgRingeDlg->MaschinenWarteschlange.Push(Satz("SCH=1"));
        return int(IDOK);
    });
    // The delete question's box pushes a record while the question is open; that record must not
    // reach the handler before the deletion ends.
    ErgRingeDlg->ButtonErgLoeschenClick();
    EXPECT_TRUE(schussIndexBeiEmpfang.empty());
    Ereignisse();
    // Taken after the deletion, at the lane's new first field.
    EXPECT_EQ(schussIndexBeiEmpfang, (std::vector<int>{0}));
}
