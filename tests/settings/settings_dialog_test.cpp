// The settings dialog on a real club database: per-discipline rows, mail settings, colours,
// machine and download settings, the keys and the printer choice.
#include "app/Intdat.h"
#include "app/Konfig.h"
#include "data/Database.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/PrinterSetup.h"
#include "platform/SerialPortList.h"
#include "platform/Services.h"
#include "shell/Startup.h"
#include "support/Eingabe.h"
#include "support/Fixtures.h"
#include "support/TestDatabases.h"
#include "ui/Pelk32EinstellungenDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {
// The columns zeile reads, in this order; the expected strings such as "1|12|2|1|80|HP|..." follow
// it position by position.
const char* const Spalten = "Mschsortflag, Mschstaerke, AnzSerien, Schproscheibe, Teilergrenze, Druckername, AnzKpMeldung, "
                            "AnzKpmGrafik, AnzKpoGrafik, GrauwertGrafik, ShowNameFlag, ShowScheibeFlag, Scheibentypindex, "
                            "SchussbildFlag, Zehntelflag";

// One column of the Disznamen row Nr = nr, as text.
std::string spalte(int nr, const char* column)
{
    // The discipline number is bound as a parameter; a missing row gives "<keine Zeile>", which no
    // expected value equals.
    const SqlTable t = VereinDb.Query(AnsiString("SELECT ") + column + " FROM Disznamen WHERE Nr = ?;", {SqlInt(nr)});
    return t.Empty() ? "<keine Zeile>" : t.Cell(0, 0).str();
}

std::string zeile(int nr)
{
    // Every column of Spalten, each followed by "|", so "0|4|4|" means Mschsortflag 0, Mschstaerke
    // 4, AnzSerien 4; no row gives an empty string.
    const SqlTable t = VereinDb.Query(AnsiString("SELECT ") + Spalten + " FROM Disznamen WHERE Nr = ?;", {SqlInt(nr)});
    std::string s;
    if (!t.Empty())
        for (std::size_t c = 0; c < t.columns.size(); ++c) s += t.Cell(0, int(c)).str() + "|";
    return s;
}

// Row count and the first row of Mailversand for one discipline; typ holds the body type, e.g.
// "stdtxt" or "html".
struct MailZeile {
    int anzahl = 0;
    std::string empfaenger, typ;
};

MailZeile mail(int disznr)
{
    // The body type is read from the Mailpw column.
    const SqlTable t = VereinDb.Query("SELECT Mailadrempfaenger, Mailpw FROM Mailversand WHERE Disznr = ?;", {SqlInt(disznr)});
    MailZeile m;
    // Set before the row check, so a discipline without a mail row reports 0 and empty strings.
    m.anzahl = t.RowCount();
    if (!t.Empty()) m = {t.RowCount(), t.Cell(0, 0).str(), t.Cell(0, 1).str()};
    return m;
}


// setCurrentIndex alone does not emit activated, so the signal is sent by hand, as a pick by the
// user would send it; the discipline switch hangs on it.
void waehleDisziplin(TPelk32EinstellungenDlg& d, int position)
{
    d.ComboBoxDisz->setCurrentIndex(position);
    emit d.ComboBoxDisz->activated(position);
}

// Replaces the serial ports, default printer, printer setup, colour dialog and help with lambdas
// that record what the dialog passed and return the test's choice.
class SettingsDialog : public testing::Test {
protected:
    void SetUp() override
    {
        // Three detected ports: with a configured port not among them the port list holds four
        // entries.
        SetSerialPortProvider([] { return std::vector<AnsiString>{"ttyS0", "ttyUSB0", "ttyACM0"}; });
        SetDefaultPrinterHandler([] { return QString("Buero-Laser"); });
        // Records the printer the setup is preset with and returns druckerWahl; an empty optional
        // acts as a cancelled setup.
        SetPrinterSetupHandler([this](const QString& current) {
            druckerVorgabe = current;
            return druckerWahl;
        });
        // A default-constructed, invalid QColor returned here acts as a cancelled colour choice.
        SetColorDialogHandler([this](const QColor& initial) {
            farbVorgabe = initial;
            return farbWahl;
        });
        SetHelpHandler([this](QWidget*, const QString& topic) { hilfe.push_back(topic); });
    }
    void TearDown() override
    {
        dlg.reset();
        SetSerialPortProvider({});
        SetDefaultPrinterHandler({});
        SetPrinterSetupHandler({});
        // A printer confirmed in one test becomes the current printer; it is reset so the next
        // test sees the default printer again.
        ResetCurrentPrinter();
        SetColorDialogHandler({});
        SetHelpHandler({});
    }
    TPelk32EinstellungenDlg& oeffne()
    {
        // The dialog is reused; hide then show makes each call a fresh opening, which the tests
        // use to see what a previous run kept.
        if (!dlg) dlg = std::make_unique<TPelk32EinstellungenDlg>();
        dlg->hide();
        dlg->show();
        return *dlg;
    }
    // The tests expect no configuration file until OK writes one.
    static bool konfigGeschrieben() { return std::filesystem::exists(ArbeitsPfad(Intdat.Konfigdateiname).str()); }

    // Declared before dlg, so the dialog is destroyed before the databases.
    TestDatabases dbs;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TPelk32EinstellungenDlg> dlg;
    std::optional<QString> druckerWahl;
    QString druckerVorgabe;
    QColor farbWahl;
    QColor farbVorgabe;
    std::vector<QString> hilfe;
};

// Each case loads row 0, types one value, saves and reads the column back; the table shows the
// ranges, e.g. Mschstaerke 1 to 15, AnzSerien 1 to 6, Teilergrenze 10 to 100.
TEST_F(SettingsDialog, EveryNumberIsClampedOnSave)
{
    struct Fall {
        QLineEdit* TPelk32EinstellungenDlg::* edit;
        const char* spalte;
        const char* text;
        const char* gespeichert;
    };
    const Fall faelle[] = {
        {&TPelk32EinstellungenDlg::EditMschstaerke, "Mschstaerke", "0", "1"},
        {&TPelk32EinstellungenDlg::EditMschstaerke, "Mschstaerke", "16", "15"},
        {&TPelk32EinstellungenDlg::EditMschstaerke, "Mschstaerke", "12", "12"},
        {&TPelk32EinstellungenDlg::EditMschstaerke, "Mschstaerke", "x", "1"},
        {&TPelk32EinstellungenDlg::EditAnzSerien, "AnzSerien", "0", "1"},
        {&TPelk32EinstellungenDlg::EditAnzSerien, "AnzSerien", "7", "6"},
        {&TPelk32EinstellungenDlg::EditAnzSerien, "AnzSerien", "3", "3"},
        {&TPelk32EinstellungenDlg::EditSchproscheibe, "Schproscheibe", "", "1"},
        {&TPelk32EinstellungenDlg::EditSchproscheibe, "Schproscheibe", "9", "5"},
        {&TPelk32EinstellungenDlg::EditSchproscheibe, "Schproscheibe", "4", "4"},
        {&TPelk32EinstellungenDlg::EditTeilergrenze, "Teilergrenze", "5", "10"},
        {&TPelk32EinstellungenDlg::EditTeilergrenze, "Teilergrenze", "250", "100"},
        {&TPelk32EinstellungenDlg::EditTeilergrenze, "Teilergrenze", "75", "75"},
        {&TPelk32EinstellungenDlg::EditAnzKpMeldung, "AnzKpMeldung", "0", "1"},
        {&TPelk32EinstellungenDlg::EditAnzKpMeldung, "AnzKpMeldung", "9", "8"},
        {&TPelk32EinstellungenDlg::EditAnzKpmGrafik, "AnzKpmGrafik", "0", "1"},
        {&TPelk32EinstellungenDlg::EditAnzKpmGrafik, "AnzKpmGrafik", "9", "8"},
        {&TPelk32EinstellungenDlg::EditAnzKpmGrafik, "AnzKpmGrafik", "5", "5"},
    };
    auto& d = oeffne();
    for (const Fall& f : faelle) {
        // AnzKpoGrafik is set to 7 before each load; it comes back as 2 every time, so the save
        // never keeps the stored 7.
        VereinDb.Exec("UPDATE Disznamen SET AnzKpoGrafik = 7 WHERE Nr = 0;");
        d.LoadEinstellungen(0);
        (d.*f.edit)->setText(f.text);
        d.SaveEinstellungen(0);
        EXPECT_EQ(spalte(0, f.spalte), f.gespeichert) << f.spalte << " = \"" << f.text << "\"";
        EXPECT_EQ(spalte(0, "AnzKpoGrafik"), "2");
    }
    // The other discipline is not touched.
    EXPECT_EQ(zeile(1), "0|4|4|5|50| |2|2|2|50|1|1|3|0|0|");
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SettingsDialog, RowIsShownAndWrittenBackColumnByColumn)
{
    // Stored values the dialog must map: Mschsortflag 3 shows "den besten", the non-numeric
    // GrauwertGrafik shows 50, ShowScheibeFlag 0 disables the shot picture group, Zehntelflag 5
    // checks the box.
    VereinDb.Exec("UPDATE Disznamen SET Mschsortflag = 3, Mschstaerke = 12, AnzSerien = 2, Schproscheibe = 1, "
                  "Teilergrenze = 80, Druckername = 'HP', AnzKpMeldung = 3, AnzKpmGrafik = 4, GrauwertGrafik = 'dunkel', "
                  "ShowNameFlag = 0, ShowScheibeFlag = 0, Scheibentypindex = 2, SchussbildFlag = 1, Zehntelflag = 5 "
                  "WHERE Nr = 0;");
    auto& d = oeffne();
    EXPECT_EQ(d.ComboBoxDisz->count(), 2);
    EXPECT_EQ(d.ComboBoxMschsort->currentText(), "den besten");
    EXPECT_EQ(d.EditMschstaerke->text(), "12");
    EXPECT_EQ(d.EditTeilergrenze->text(), "80");
    EXPECT_EQ(d.EditDrucker->text(), "HP");
    EXPECT_EQ(d.TrackBarGrauwert->value(), 50);
    EXPECT_FALSE(d.CheckBoxShowName->isChecked());
    EXPECT_FALSE(d.RadioGroupSchussbild->isEnabled());
    EXPECT_TRUE(d.RadioSchussbildSerie->isChecked());
    EXPECT_TRUE(d.CheckBoxZehntel->isChecked());
    EXPECT_EQ(d.ComboBoxScheibentyp->currentIndex(), 2);
    EXPECT_EQ(d.GroupBoxMail->title(), QString::fromUtf8("Einstellungen für die Ergebnismeldung Luftgewehr per E-Mail"));

    // Saved untouched, every value comes back (a two-digit team size included).
    d.SaveEinstellungen(0);
    // Saved untouched, each mapped value is written normalised: Mschsortflag 3 becomes 1,
    // GrauwertGrafik 50, Zehntelflag 1.
    EXPECT_EQ(zeile(0), "1|12|2|1|80|HP|3|4|2|50|0|0|2|1|1|");

    // Then every control changed by the user.
    d.ComboBoxMschsort->setCurrentIndex(0);
    // click toggles from the loaded unchecked state and enables the shot picture group, which
    // setChecked on the radio alone would not test.
    d.CheckBoxShowScheibe->click();
    EXPECT_TRUE(d.RadioGroupSchussbild->isEnabled());
    d.RadioSchussbildGesamt->setChecked(true);
    d.CheckBoxShowName->setChecked(true);
    d.CheckBoxZehntel->setChecked(false);
    d.ComboBoxScheibentyp->setCurrentIndex(3);
    d.TrackBarGrauwert->setValue(70);
    d.EditDrucker->setText(QString::fromUtf8("Drucker Büro"));
    d.SaveEinstellungen(0);
    // Each change lands in its column: sort 0, grey 70, both show flags 1, target type 3, Gesamt
    // as SchussbildFlag 0, tenths 0; the printer name is stored in the Ansi encoding.
    EXPECT_EQ(zeile(0), "0|12|2|1|80|" + Ansi("Drucker Büro") + "|3|4|2|70|1|1|3|0|0|");
}

TEST_F(SettingsDialog, PrinterNameTooShortShowsTheCurrentPrinter)
{
    // A stored name too short to be a printer shows the default printer instead.
    auto& d = oeffne();  // the default rows hold Druckername " "
    EXPECT_EQ(d.EditDrucker->text(), "Buero-Laser");

    // "Auswählen": preset with the edit's printer; confirmed, the edit shows the printer now current.
    druckerWahl = QString("Farbdrucker");
    // Confirmed: the setup was preset with the edit's text and the edit now shows the chosen
    // printer.
    d.ButtonDrucker->click();
    EXPECT_EQ(druckerVorgabe, "Buero-Laser");
    EXPECT_EQ(d.EditDrucker->text(), "Farbdrucker");
    // An empty optional cancels the setup; the edit keeps what was typed.
    druckerWahl.reset();
    d.EditDrucker->setText("Alt");
    d.ButtonDrucker->click();
    EXPECT_EQ(d.EditDrucker->text(), "Alt");

    // The other discipline, also without a printer, now shows the printer chosen in this run.
    waehleDisziplin(d, 1);
    EXPECT_EQ(d.EditDrucker->text(), "Farbdrucker");
    EXPECT_EQ(spalte(0, "Druckername"), "Alt");
}

TEST_F(SettingsDialog, LeavingShotsPerCardLimitsToTheTargetType)
{
    struct Fall {
        int scheibentyp;
        const char* text;
        const char* angezeigt;
    };
    // Types 0 to 2 allow at most two shots per card, type 3 up to five; 0 or empty becomes 1, so
    // {3, "7"} shows 5 and {0, "0"} shows 1.
    const Fall faelle[] = {
        {0, "5", "2"}, {1, "3", "2"}, {2, "2", "2"}, {0, "0", "1"}, {3, "7", "5"}, {3, "4", "4"}, {3, "", "1"},
    };
    auto& d = oeffne();
    for (const Fall& f : faelle) {
        d.ComboBoxScheibentyp->setCurrentIndex(f.scheibentyp);
        d.EditSchproscheibe->setText(f.text);
        // The limit is applied when focus leaves the edit, not while typing.
        Verlassen(d.EditSchproscheibe);
        EXPECT_EQ(d.EditSchproscheibe->text(), f.angezeigt) << f.scheibentyp << " / \"" << f.text << "\"";
    }
}

TEST_F(SettingsDialog, NumberEditsTakeOnlyDigitsUpToTheirLength)
{
    auto& d = oeffne();
    struct Fall {
        QLineEdit* edit;
        const char* getippt;
        const char* text;
    };
    // Non-digits are dropped and each edit takes a fixed number of digits: AnzSerien 1,
    // Mschstaerke 2, Teilergrenze 3, so "1,5" gives "15" and "-7 0" gives "70".
    const Fall faelle[] = {
        {d.EditAnzSerien, "a1b", "1"},   {d.EditAnzSerien, "34", "3"},      {d.EditMschstaerke, "1,5", "15"},
        {d.EditMschstaerke, "123", "12"}, {d.EditTeilergrenze, "1234", "123"}, {d.EditTeilergrenze, "-7 0", "70"},
    };
    // Typed as the user types: into the focused field of the active window.
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    for (const Fall& f : faelle) {
        f.edit->clear();
        f.edit->setFocus();
        ASSERT_TRUE(f.edit->hasFocus());
        Tippen(f.edit, f.getippt);
        EXPECT_EQ(f.edit->text(), f.text) << f.getippt;
    }
    // Backspace still edits; typing over a selection replaces it.
    TasteDruecken(d.EditTeilergrenze, Qt::Key_Backspace);
    EXPECT_EQ(d.EditTeilergrenze->text(), "7");
    d.EditAnzSerien->setFocus();
    d.EditAnzSerien->selectAll();
    Tippen(d.EditAnzSerien, "5");
    EXPECT_EQ(d.EditAnzSerien->text(), "5");
    // Copy and paste work; a paste with other characters is refused as a whole.
    auto strg = [](QWidget* w, Qt::Key key, const char* text) { TasteDruecken(w, key, Qt::ControlModifier, text); };
    d.EditTeilergrenze->setText("80");
    strg(d.EditTeilergrenze, Qt::Key_A, "\x01");
    strg(d.EditTeilergrenze, Qt::Key_C, "\x03");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "80");
    d.EditMschstaerke->clear();
    // "80" copied from Teilergrenze fits the two digits of Mschstaerke and is taken whole.
    strg(d.EditMschstaerke, Qt::Key_V, "\x16");
    EXPECT_EQ(d.EditMschstaerke->text(), "80");
    QGuiApplication::clipboard()->setText("8a");
    d.EditTeilergrenze->clear();
    // "8a" holds a letter, so nothing of it is taken and the cleared edit stays empty.
    strg(d.EditTeilergrenze, Qt::Key_V, "\x16");
    EXPECT_EQ(d.EditTeilergrenze->text(), "");
    // A stored value longer than what can be typed stays whole and can be shortened, not lengthened.
    d.EditURLGaudaten->setFocus();
    d.EditAnzSerien->setText("12");
    d.EditAnzSerien->setFocus();
    ASSERT_TRUE(d.EditAnzSerien->hasFocus());
    Tippen(d.EditAnzSerien, "3");
    // AnzSerien already holds more than its one typed digit, so the typed "3" is refused and the
    // "12" kept.
    EXPECT_EQ(d.EditAnzSerien->text(), "12");
    TasteDruecken(d.EditAnzSerien, Qt::Key_Backspace);
    EXPECT_EQ(d.EditAnzSerien->text(), "1");
    // The URL edit is no number edit.
    Tippen(d.EditURLGaudaten, "x");
    EXPECT_TRUE(d.EditURLGaudaten->text().endsWith("x"));
}

// A paste into a number edit is taken whole when its keys could have typed it, else refused with
// a beep; the edit keeps its text.
TEST_F(SettingsDialog, APasteIntoANumberEditIsTakenWholeOrRefusedWithABeep)
{
    // Each case starts from "5", all selected, so a taken paste replaces it and a refused one
    // leaves "5".
    auto& d = oeffne();
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    int beeps = 0;
    // Beeps are counted through the services hook, which is cleared again at the end.
    services::setBeep([&] { ++beeps; });
    struct Fall {
        const char* name;
        QLineEdit* edit;
        const char* eingefuegt;
        const char* text;  // after the paste into the edit holding "5", all selected
    };
    // AnzSerien takes one digit, so "12" is refused; Teilergrenze takes three, so "100" is taken;
    // a letter or a sign refuses the whole paste.
    const Fall faelle[] = {
        {"one digit", d.EditAnzSerien, "4", "4"},
        {"more than is typed", d.EditAnzSerien, "12", "5"},
        {"a letter", d.EditTeilergrenze, "1a", "5"},
        {"a sign", d.EditTeilergrenze, "-50", "5"},
        {"three digits", d.EditTeilergrenze, "100", "100"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        f.edit->setText("5");
        f.edit->setFocus();
        TasteDruecken(f.edit, Qt::Key_A, Qt::ControlModifier, "\x01");
        beeps = 0;
        QGuiApplication::clipboard()->setText(f.eingefuegt);
        TasteDruecken(f.edit, Qt::Key_V, Qt::ControlModifier, "\x16");
        EXPECT_EQ(f.edit->text(), f.text);
        // The expected text "5" marks a refused paste, which must beep exactly once; a taken paste
        // must not beep.
        EXPECT_EQ(beeps, QString(f.text) == "5" ? 1 : 0);
    }
    services::setBeep({});
}

TEST_F(SettingsDialog, ChangesToTheFirstDisciplineStayAfterCancel)
{
    // Row 1 and the whole configuration are captured as bytes before the dialog opens, to compare
    // after Cancel.
    const std::string vorher1 = zeile(1);
    const KfgBytes konfigVorher = SerializeKonfig(Konfigdaten);
    auto& d = oeffne();
    EXPECT_EQ(d.AktDiszIndex(), 0);
    d.EditMschstaerke->setText("6");
    d.EditTeilergrenze->setText("30");
    d.EditMailEmpfaenger->setText("leiter@example.org");
    d.RadioMailText->setChecked(true);

    // Switching saves discipline 0 at once, values and mail settings included, and loads row 1's
    // defaults: five shots, Luftpistole, no recipient.
    waehleDisziplin(d, 1);
    EXPECT_EQ(d.AktDiszIndex(), 1);
    EXPECT_EQ(d.EditSchproscheibe->text(), "5");
    EXPECT_EQ(d.ComboBoxScheibentyp->currentText(), "Luftpistole");
    EXPECT_EQ(d.EditMailEmpfaenger->text(), "");
    EXPECT_EQ(d.GroupBoxMail->title(), QString::fromUtf8("Einstellungen für die Ergebnismeldung Luftpistole per E-Mail"));
    d.EditMschstaerke->setText("3");
    d.ComboBoxMaschTyp->setCurrentIndex(2);

    // Cancel drops only what changed since the last switch: row 1's team size and the machine
    // type.
    d.ButtonAbbrechen->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(spalte(0, "Mschstaerke"), "6");
    EXPECT_EQ(spalte(0, "Teilergrenze"), "30");
    EXPECT_EQ(mail(0).empfaenger, "leiter@example.org");
    // The text body radio is stored as "stdtxt".
    EXPECT_EQ(mail(0).typ, "stdtxt");
    EXPECT_EQ(zeile(1), vorher1);
    // Cancel creates no mail row for the second discipline.
    EXPECT_EQ(mail(1).anzahl, 0);
    EXPECT_EQ(SerializeKonfig(Konfigdaten), konfigVorher);
    EXPECT_FALSE(konfigGeschrieben());

    // Opened again it starts with the first discipline and shows what was kept.
    oeffne();
    EXPECT_EQ(d.AktDiszIndex(), 0);
    EXPECT_EQ(d.EditMschstaerke->text(), "6");
    EXPECT_TRUE(d.RadioMailText->isChecked());
}

TEST_F(SettingsDialog, MailBodyTypeAndRecipientPerDiscipline)
{
    // An imported recipient without a body type, as the import leaves it.
    VereinDb.Exec("INSERT INTO Mailversand (Disznr, Mailadrempfaenger) VALUES (1, 'lp@example.org');");
    auto& d = oeffne();
    // Discipline 0 has no mail row: empty recipient and the HTML radio.
    EXPECT_EQ(d.EditMailEmpfaenger->text(), "");
    EXPECT_TRUE(d.RadioMailHtml->isChecked());
    d.EditMailEmpfaenger->setText("lg@example.org");

    waehleDisziplin(d, 1);
    EXPECT_EQ(d.EditMailEmpfaenger->text(), "lp@example.org");
    // A row without a body type shows the text radio.
    EXPECT_TRUE(d.RadioMailText->isChecked());
    d.RadioMailHtml->setChecked(true);
    waehleDisziplin(d, 0);
    EXPECT_TRUE(d.RadioMailHtml->isChecked());
    d.RadioMailText->setChecked(true);
    // OK writes a mail row for each discipline with its own recipient and radio.
    d.ButtonOK->click();

    EXPECT_EQ(d.result(), QDialog::Accepted);
    const MailZeile lg = mail(0), lp = mail(1);
    EXPECT_EQ(lg.anzahl, 1);
    EXPECT_EQ(lg.empfaenger, "lg@example.org");
    EXPECT_EQ(lg.typ, "stdtxt");
    EXPECT_EQ(lp.anzahl, 1);
    EXPECT_EQ(lp.empfaenger, "lp@example.org");
    EXPECT_EQ(lp.typ, "html");

    oeffne();
    EXPECT_TRUE(d.RadioMailText->isChecked());
    waehleDisziplin(d, 1);
    EXPECT_TRUE(d.RadioMailHtml->isChecked());
}

TEST_F(SettingsDialog, ColourCirclesChangeTheRecordAtOnce)
{
    struct Fall {
        ColorCircle* TPelk32EinstellungenDlg::* kreis;
        int von, bis;  // Ringfarben entries; -1: FarbeUebrigeSchuesse
    };
    // von and bis are the Ringfarben entries a circle sets; the "< 5er" circle covers 0 to 4,
    // ShapeUebrige uses FarbeUebrigeSchuesse.
    const Fall faelle[] = {
        {&TPelk32EinstellungenDlg::ShapeKleiner5, 0, 4}, {&TPelk32EinstellungenDlg::Shape5, 5, 5},
        {&TPelk32EinstellungenDlg::Shape7, 7, 7},        {&TPelk32EinstellungenDlg::Shape10, 10, 10},
        {&TPelk32EinstellungenDlg::ShapeUebrige, -1, -1},
    };
    SetDefaultSchussfarben();
    // Entry 4 gets a colour of its own, so the circle showing any other entry would fail.
    Konfigdaten.Ringfarben[4] = 0x000011;  // the "< 5er" circle shows entry 4
    auto& d = oeffne();
    // Raised by 0x010101 per case, e.g. 0x112131 then 0x122232, so each circle gets a colour no
    // other case wrote.
    int32_t farbe = 0x102030;
    for (const Fall& f : faelle) {
        const auto vorher = Konfigdaten.Ringfarben;
        const int32_t uebrigeVorher = Konfigdaten.FarbeUebrigeSchuesse;
        const int32_t angezeigt = (d.*f.kreis)->Color();
        EXPECT_EQ(angezeigt, f.von < 0 ? uebrigeVorher : vorher[f.bis]);

        // Cancelled: nothing changes.
        farbWahl = QColor();
        // Releasing the mouse opens the colour dialog, preset with the circle's colour.
        MausLoslassen(d.*f.kreis);
        EXPECT_EQ(ToWinColor(farbVorgabe), angezeigt);
        EXPECT_EQ(Konfigdaten.Ringfarben, vorher);

        // Confirmed, the colour goes straight into Konfigdaten, not waiting for OK.
        farbe += 0x010101;
        farbWahl = FromWinColor(farbe);
        MausLoslassen(d.*f.kreis);
        EXPECT_EQ((d.*f.kreis)->Color(), farbe);
        for (int r = 0; r <= 10; ++r)
            EXPECT_EQ(Konfigdaten.Ringfarben[r], r >= f.von && r <= f.bis ? farbe : vorher[r]) << "Ring " << r;
        EXPECT_EQ(Konfigdaten.FarbeUebrigeSchuesse, f.von < 0 ? farbe : uebrigeVorher);
    }
    const auto gewaehlt = Konfigdaten.Ringfarben;
    // Cancel keeps the colours already written into Konfigdaten but writes no file.
    d.ButtonAbbrechen->click();
    EXPECT_EQ(Konfigdaten.Ringfarben, gewaehlt);
    EXPECT_FALSE(konfigGeschrieben());
}

TEST_F(SettingsDialog, OkTakesTheRingsBelowFiveFromOneCircle)
{
    // Eleven distinct entries show which one the OK copies.
    Konfigdaten.Ringfarben = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    auto& d = oeffne();
    d.ButtonOK->click();
    // OK copies entry 4, the one the "< 5er" circle shows, into entries 0 to 3.
    const std::array<int32_t, 11> erwartet = {5, 5, 5, 5, 5, 6, 7, 8, 9, 10, 11};
    EXPECT_EQ(Konfigdaten.Ringfarben, erwartet);
}

TEST_F(SettingsDialog, MachinePortUrlAndTeilerSwitchOnlyWithOk)
{
    Konfigdaten.ComNr = "COM1";
    auto& d = oeffne();
    // The configured port stays offered although no device of that name exists.
    EXPECT_EQ(d.ComboBoxComNr->currentText(), "COM1");
    // COM1 plus the three detected ports.
    EXPECT_EQ(d.ComboBoxComNr->count(), 4);
    EXPECT_EQ(d.ComboBoxMaschTyp->count(), 3);
    EXPECT_EQ(d.ComboBoxMaschTyp->itemText(0), "Disag RM II/RM III/RM IV");
    EXPECT_EQ(d.EditURLGaudaten->text(), Intdat.URLGaudatenVorgabe.ToQString());
    EXPECT_FALSE(d.CheckBoxTEilerwertung->isChecked());
    EXPECT_TRUE(d.ButtonMaschinentest->isEnabled());
    EXPECT_TRUE(d.ButtonMaschineSuchen->isEnabled());

    auto aendern = [&] {
        d.ComboBoxMaschTyp->setCurrentIndex(2);
        d.ComboBoxComNr->setCurrentIndex(d.ComboBoxComNr->findText("ttyUSB0"));
        d.EditURLGaudaten->setText("https://bezirk.example.org/daten/Liga.daz");
        d.CheckBoxTEilerwertung->setChecked(true);
    };
    aendern();
    d.ButtonAbbrechen->click();
    // Cancel leaves type, port and Teiler setting as they were and writes no file.
    EXPECT_EQ(Konfigdaten.MaschTyp, 0);
    EXPECT_EQ(Konfigdaten.ComNr, "COM1");
    EXPECT_EQ(Konfigdaten.TeilerwertungAktiv, 0);
    EXPECT_FALSE(konfigGeschrieben());

    oeffne();
    EXPECT_EQ(d.ComboBoxMaschTyp->currentIndex(), 0);
    aendern();
    d.ButtonOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Konfigdaten.MaschTyp, 2);
    EXPECT_EQ(Konfigdaten.ComNr, "ttyUSB0");
    EXPECT_EQ(Konfigdaten.URLGaudaten, "https://bezirk.example.org/daten/Liga.daz");
    EXPECT_EQ(Konfigdaten.TeilerwertungAktiv, 1);
    // The file holds the new values.
    const std::string datei = ReadFileBytes(ArbeitsPfad(Intdat.Konfigdateiname).str());
    // The file is a fixed-size record, parsed back to check the values written.
    ASSERT_EQ(datei.size(), _stammdaten::Size);
    const _stammdaten gelesen = ParseKonfig(reinterpret_cast<const unsigned char*>(datei.data()), datei.size());
    EXPECT_EQ(gelesen.MaschTyp, 2);
    EXPECT_EQ(gelesen.ComNr, "ttyUSB0");
    EXPECT_EQ(gelesen.TeilerwertungAktiv, 1);

    // Opened again the dialog shows them; switching off writes 0.
    oeffne();
    EXPECT_EQ(d.ComboBoxMaschTyp->currentText(), "Sam 4000");
    EXPECT_EQ(d.ComboBoxComNr->currentText(), "ttyUSB0");
    // ttyUSB0 is one of the detected ports, so no extra entry is needed: three entries.
    EXPECT_EQ(d.ComboBoxComNr->count(), 3);
    EXPECT_TRUE(d.CheckBoxTEilerwertung->isChecked());
    d.CheckBoxTEilerwertung->setChecked(false);
    d.ButtonOK->click();
    EXPECT_EQ(Konfigdaten.TeilerwertungAktiv, 0);
}

TEST_F(SettingsDialog, UrlIsCutToItsField)
{
    // Nine characters, which is also the most a port name may have; it comes through OK unchanged.
    Konfigdaten.ComNr = "pts/12345";
    auto& d = oeffne();
    d.EditURLGaudaten->setText("http://x/" + QString(291, QChar('a')));
    EXPECT_EQ(d.EditURLGaudaten->text().size(), 300);
    d.ButtonOK->click();
    EXPECT_EQ(Konfigdaten.ComNr, "pts/12345");
    // OK stores only the first 296 characters.
    EXPECT_EQ(Konfigdaten.URLGaudaten.size(), 296u);
}

// The port list takes any device below /dev as typed; what cannot be stored is refused before
// anything is taken over, with the dialog left open on the port.
TEST_F(SettingsDialog, TypedPortNames)
{
    struct Fall {
        const char* name;
        const char* getippt;
        const char* gespeichert;  // nullptr: refused
        const char* meldung;
    };
    // nullptr marks a refused name: "/dev/pts/7" is stored as "pts/7", blanks are trimmed, a path
    // outside /dev or a name over nine characters is refused.
    const Fall faelle[] = {
        {"adapter plugged in later", "ttyUSB7", "ttyUSB7", nullptr},
        {"pseudo-terminal with /dev in front", "/dev/pts/7", "pts/7", nullptr},
        {"blanks around", " ttyACM3 ", "ttyACM3", nullptr},
        {"Windows name", "COM2", "COM2", nullptr},
        {"leaves /dev", "../etc/passwd", nullptr, "Die Schnittstelle ../etc/passwd ist kein Gerät unter /dev."},
        {"absolute path elsewhere", "/etc/passwd", nullptr, "Die Schnittstelle /etc/passwd ist kein Gerät unter /dev."},
        {"too long for the configuration", "ttyUSB-sehr-lang", nullptr,
         "Der Name der Schnittstelle ttyUSB-sehr-lang ist zu lang (höchstens 9 Zeichen)."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Konfigdaten.ComNr = "COM1";
        Konfigdaten.MaschTyp = 0;
        // The file is removed per case, so konfigGeschrieben tells only about this case.
        std::filesystem::remove(ArbeitsPfad(Intdat.Konfigdateiname).str());
        boxes.Clear();
        auto& d = oeffne();
        // The detected ports are still offered beside the configured one.
        EXPECT_EQ(d.ComboBoxComNr->count(), 4);
        EXPECT_EQ(d.ComboBoxComNr->itemText(1), "ttyUSB0");
        ASSERT_NE(d.ComboBoxComNr->lineEdit(), nullptr);
        d.ComboBoxComNr->setFocus();
        d.ComboBoxComNr->lineEdit()->selectAll();
        Tippen(d.ComboBoxComNr->lineEdit(), QString::fromUtf8(f.getippt));
        // A type change is made too, so a refused port can be shown to take nothing over.
        d.ComboBoxMaschTyp->setCurrentIndex(2);
        d.ButtonOK->click();
        if (f.gespeichert) {
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_EQ(Konfigdaten.ComNr, f.gespeichert);
            EXPECT_EQ(Konfigdaten.MaschTyp, 2);
            EXPECT_TRUE(konfigGeschrieben());
            continue;
        }
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.str(), Ansi(f.meldung));
        EXPECT_EQ(boxes.Shown()[0].caption, "Fehler");
        // A refusal leaves the dialog open on the port; neither type nor port changes.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Konfigdaten.ComNr, "COM1");
        EXPECT_EQ(Konfigdaten.MaschTyp, 0);
        EXPECT_FALSE(konfigGeschrieben());
    }
}

// A target type that the list does not offer is shown as no entry and stored as it was;
// one the user picks is stored as picked.
TEST_F(SettingsDialog, TargetTypeOutsideTheListIsWrittenBackUnchanged)
{
    // Values the list does not offer, from below it to far above.
    for (const int gespeichert : {-1, 4, 6, 99}) {
        SCOPED_TRACE(gespeichert);
        VereinDb.Exec("UPDATE Disznamen SET Scheibentypindex = ? WHERE Nr = 0;", {SqlInt(gespeichert)});
        auto& d = oeffne();
        // An unknown type is shown as no entry selected.
        EXPECT_EQ(d.ComboBoxScheibentyp->currentIndex(), -1);
        // Switching away and back saves and reloads row 0 with no entry selected.
        waehleDisziplin(d, 1);
        waehleDisziplin(d, 0);
        d.ButtonOK->click();
        EXPECT_EQ(spalte(0, "Scheibentypindex"), std::to_string(gespeichert));
    }
    // From position 3 on five shots per card are allowed, also for a type the list does not offer.
    VereinDb.Exec("UPDATE Disznamen SET Scheibentypindex = 5 WHERE Nr = 0;");
    // Type 5 is unknown but lies at or beyond position 3, so five shots per card stay allowed.
    auto& d = oeffne();
    d.EditSchproscheibe->setText("5");
    Verlassen(d.EditSchproscheibe);
    EXPECT_EQ(d.EditSchproscheibe->text(), "5");
    d.ComboBoxScheibentyp->setCurrentIndex(1);
    d.SaveEinstellungen(0);
    EXPECT_EQ(spalte(0, "Scheibentypindex"), "1");
}

TEST_F(SettingsDialog, ExecIsAcceptedOnlyForOk)
{
    auto& d = oeffne();
    d.hide();
    // The action runs once exec's event loop starts; a second timer ends exec with -1 after 10 s
    // should the action not close it.
    auto lauf = [&](auto aktion) {
        QTimer::singleShot(0, &d, aktion);
        QTimer::singleShot(10000, &d, [&] { d.done(-1); });  // bound: a test never hangs
        return d.exec();
    };
    EXPECT_EQ(lauf([&] { d.ButtonAbbrechen->click(); }), QDialog::Rejected);
    EXPECT_EQ(lauf([&] { TasteDruecken(d.EditURLGaudaten, Qt::Key_Escape); }), QDialog::Rejected);
    EXPECT_EQ(lauf([&] { d.close(); }), QDialog::Rejected);
    // Enter in an edit does not close it; OK does.
    EXPECT_EQ(lauf([&] {
                  TasteDruecken(d.EditMschstaerke, Qt::Key_Return);
                  EXPECT_TRUE(d.isVisible());
                  d.ButtonOK->click();
              }),
              QDialog::Accepted);
    // Only the accepted run writes the configuration file.
    EXPECT_TRUE(konfigGeschrieben());
}

TEST_F(SettingsDialog, KeysActAtTheDialog)
{
    // Only a port that does not exist: the machine test and search end at once.
    SetSerialPortProvider([] { return std::vector<AnsiString>{"ttyPELKORA_FEHLT"}; });
    Konfigdaten.ComNr = "ttyPELKORA_FEHLT";
    auto& d = oeffne();
    // F1 on an edit opens the dialog's help topic; the help button opens it again.
    TasteDruecken(d.EditMschstaerke, Qt::Key_F1);
    ASSERT_EQ(hilfe.size(), 1u);
    EXPECT_EQ(hilfe[0], "PelkEinstellungen.html");
    d.ButtonHilfe->click();
    EXPECT_EQ(hilfe.size(), 2u);
    // F4 on the machine list is taken by the dialog: the machine test (the port cannot be
    // opened); F2 the search.
    TasteDruecken(d.ComboBoxMaschTyp, Qt::Key_F4);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.str().find("ttyPELKORA_FEHLT"), std::string::npos);
    TasteDruecken(d.ComboBoxComNr, Qt::Key_F2);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].caption, "Info Maschinensuche");
    // The search found nothing, so the type stays at 0.
    EXPECT_EQ(d.ComboBoxMaschTyp->currentIndex(), 0);
}

TEST_F(SettingsDialog, DisciplineNumbersAddressTheRows)
{
    // A gap in the numbering and a row without a name: each list entry still writes its own row.
    VereinDb.Exec("UPDATE Disznamen SET Bezeichnung = '' WHERE Nr = 1;");
    VereinDb.Exec("INSERT INTO Disznamen (Nr, Bezeichnung, Mschstaerke, AnzSerien, Schproscheibe, Teilergrenze, "
                  "AnzKpMeldung, AnzKpmGrafik) VALUES (3, 'Lichtpunkt', 2, 1, 1, 10, 1, 1);");
    auto& d = oeffne();
    ASSERT_EQ(d.ComboBoxDisz->count(), 2);
    EXPECT_EQ(d.ComboBoxDisz->itemText(1), "Lichtpunkt");
    waehleDisziplin(d, 1);
    // Position 1 in the list addresses row Nr 3, not row 1.
    EXPECT_EQ(d.AktDiszIndex(), 3);
    EXPECT_EQ(d.EditMschstaerke->text(), "2");
    d.EditMschstaerke->setText("9");
    d.ButtonOK->click();
    EXPECT_EQ(spalte(3, "Mschstaerke"), "9");
    EXPECT_EQ(spalte(1, "Mschstaerke"), "4");
    // OK writes the mail row under Nr 3; the unlisted row 1 gets none.
    EXPECT_EQ(mail(3).anzahl, 1);
    EXPECT_EQ(mail(1).anzahl, 0);
}

TEST_F(SettingsDialog, FailedWriteIsReportedAndTheDialogGoesOn)
{
    // Without Mailversand the mail insert fails after the Disznamen row is written.
    VereinDb.Exec("DROP TABLE Mailversand;");
    auto& d = oeffne();
    d.EditMschstaerke->setText("7");
    d.ButtonOK->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, "Fehler");
    // rfind from position 0 checks that the text starts with "Fehler", then the failed statement.
    EXPECT_EQ(boxes.Shown()[0].text.str().rfind("Fehler\n\rINSERT INTO Mailversand", 0), 0u);
    EXPECT_EQ(spalte(0, "Mschstaerke"), "7");
    // The failed write is only reported: the dialog is still accepted and the configuration file
    // written.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(konfigGeschrieben());
}

TEST(SettingsWindows, CreatedWithTheOtherWindowsAndReset)
{
    TestDatabases dbs;
    // CreateWindows sets the global dialog pointer; DestroyWindows sets it back to nullptr.
    CreateWindows();
    ASSERT_NE(Pelk32EinstellungenDlg, nullptr);
    EXPECT_EQ(Pelk32EinstellungenDlg->windowTitle(), "Einstellungen");
    DestroyWindows();
    EXPECT_EQ(Pelk32EinstellungenDlg, nullptr);
}
}  // namespace
