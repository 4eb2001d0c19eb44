/*
 * Checks the print canvas layer from four sides: the recording canvas that keeps every drawing op
 * per page, the Qt canvas that writes a PDF or sends a job to a queue, printer selection, and
 * fitting a name into a given width. Recording tests drive BeginDoc, NewPage and EndDoc in that
 * order and then read the PrintRecording's pages and ops. PDF tests write into the current
 * directory and read the file back with LiesPdf. Failures are injected either through the
 * recording's failAt step or by running a print in a forked child under a file-size limit. Tests
 * that install handlers clear them again at the end.
 */
#include "platform/PrintCanvasQt.h"
#include "platform/PrinterSetup.h"
#include "platform/RecordingCanvas.h"
#include "platform/TextFit.h"
#include "support/PdfLesen.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include "support/Fixtures.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// QFontInfo reports the family actually matched for the font CanvasFont builds, so this result
// depends on the fonts present where the test runs.
TEST(PrintCanvas, TimesNewRomanIsServedByAMetricCompatibleFont)
{
    EXPECT_EQ(QFontInfo(CanvasFont("Times New Roman", 12, false)).family(), "Liberation Serif");
}

// No font name is ever set, so the expected "Times New Roman" is the canvas's starting font, and
// the bold size-14 font set on page one must still be in force on page two.
TEST(PrintCanvas, FontPenAndBrushPersistAcrossCallsAndPages)
{
    auto rec = std::make_shared<PrintRecording>();
    RecordingCanvas c(rec);
    ASSERT_TRUE(c.BeginDoc());
    c.SetFontSize(14);
    c.SetFontBold(true);
    c.SetPenWidth(3);
    c.SetPenColor(0x0000FF);
    c.SetBrushColor(0x808080);
    c.TextOut(10, 20, "eins");
    ASSERT_TRUE(c.NewPage());
    c.Line(0, 0, 5, 5);
    c.TextOut(30, 40, "zwei");
    ASSERT_TRUE(c.EndDoc());
    ASSERT_EQ(rec->pages.size(), 2u);
    // On the second page the line is drawn first, so ops[0] is the line that carries pen and brush
    // state and ops[1] is the text.
    const PrintOp& zwei = rec->pages[1].ops[1];
    EXPECT_EQ(zwei.text, "zwei");
    EXPECT_EQ(zwei.fontName, "Times New Roman");
    EXPECT_EQ(zwei.fontSize, 14);
    EXPECT_TRUE(zwei.bold);
    EXPECT_EQ(rec->pages[1].ops[0].penWidth, 3);
    EXPECT_EQ(rec->pages[1].ops[0].penColor, 0x0000FF);
    EXPECT_EQ(rec->pages[1].ops[0].brushColor, 0x808080);
    EXPECT_TRUE(rec->Completed());
}

// Orientation is taken while no job runs and swaps width and height; once BeginDoc has started the
// job, a later change is ignored both by GetOrientation and by the page already recorded.
TEST(PrintCanvas, LandscapeSwapsThePageAndIsFixedOnceTheJobRuns)
{
    auto rec = std::make_shared<PrintRecording>();
    RecordingCanvas c(rec);
    const int w = c.PageWidth(), h = c.PageHeight();
    // The swap check only means something if the starting page is taller than wide.
    ASSERT_LT(w, h);
    c.SetOrientation(PrintCanvas::Landscape);
    EXPECT_EQ(c.PageWidth(), h);
    EXPECT_EQ(c.PageHeight(), w);
    ASSERT_TRUE(c.BeginDoc());
    // Asking for portrait here must leave the running job in landscape.
    c.SetOrientation(PrintCanvas::Portrait);
    EXPECT_EQ(c.GetOrientation(), PrintCanvas::Landscape);
    EXPECT_EQ(rec->pages[0].orientation, PrintCanvas::Landscape);
}

// The recording canvas must measure text like the Qt canvas does for a PDF job, within 2 pixels of
// width and 1 of ascent, at each of three sizes.
TEST(PrintCanvas, TextWidthGrowsWithTheFontAndMatchesThePrinter)
{
    auto rec = std::make_shared<PrintRecording>();
    RecordingCanvas r(rec);
    // An empty printer and a PDF path make this a file job; it is only measured, never begun.
    QtPrintCanvas q(PrintJob{{}, QDir::current().filePath("m.pdf"), 1, "m"});
    for (int size : {6, 10, 14}) {
        r.SetFontSize(size);
        q.SetFontSize(size);
        const QString t = QString::fromUtf8("Schießsport Mühlheim");
        EXPECT_NEAR(r.TextWidth(t), q.TextWidth(t), 2) << size;
        EXPECT_NEAR(r.TextAscent(), q.TextAscent(), 1) << size;
        // Ascent is more than half the text's height at every size.
        EXPECT_GT(r.TextAscent(), r.TextHeight(t) / 2) << size;
        // 600 dpi: an average glyph of a size-s font is roughly s/2 points wide.
        EXPECT_GT(r.TextWidth(t), size * 600 / 72 * t.size() / 3) << size;
    }
    // Doubling the size from 6 to 12 must roughly double the width, within 3 pixels.
    r.SetFontSize(6);
    const int klein = r.TextWidth("Summe");
    r.SetFontSize(12);
    EXPECT_NEAR(r.TextWidth("Summe"), 2 * klein, 3);
}

// One failure case: the recording step made to fail and the name the case is shown under.
struct FehlerFall {
    const char* name;
    PrintRecording::Step step;
};

class PrintCanvasFehler : public testing::TestWithParam<FehlerFall> {};

// The steps are chained so that the first failure stops the rest; afterwards the canvas must
// report no running job and the recording must not count as completed.
TEST_P(PrintCanvasFehler, AFailedStepAbortsTheJob)
{
    auto rec = std::make_shared<PrintRecording>();
    rec->failAt = GetParam().step;
    RecordingCanvas c(rec);
    bool ok = c.BeginDoc();
    if (ok) ok = c.NewPage();
    if (ok) ok = c.EndDoc();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(c.Printing());
    EXPECT_FALSE(rec->Completed());
    // A failed BeginDoc leaves no job to abort, so aborted stays 0; a failure at NewPage or EndDoc
    // happens inside a running job and must abort it exactly once.
    EXPECT_EQ(rec->aborted, GetParam().step == PrintRecording::Begin ? 0 : 1);
}

// The lambda names each instantiated case after its name field, for example
// Schritte/PrintCanvasFehler.AFailedStepAbortsTheJob/Ende.
INSTANTIATE_TEST_SUITE_P(Schritte, PrintCanvasFehler,
                         testing::Values(FehlerFall{"Begin", PrintRecording::Begin},
                                         FehlerFall{"NeueSeite", PrintRecording::NeuSeite},
                                         FehlerFall{"Ende", PrintRecording::Ende}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// Goes through OpenPrintCanvas with a PDF path, so the real file writer runs; the file read back
// must have two pages, the first in landscape, with the umlaut text still extractable.
TEST(PrintCanvasPdf, PagesOrientationAndUmlautsReachTheFile)
{
    const QString pfad = QDir::current().filePath("probe.pdf");
    auto c = OpenPrintCanvas(PrintJob{{}, pfad, 1, "Probe"});
    c->SetOrientation(PrintCanvas::Landscape);
    ASSERT_GT(c->PageWidth(), c->PageHeight());
    ASSERT_TRUE(c->BeginDoc());
    c->SetFontSize(14);
    // Placed a tenth of the page in from the top left, so it lands on the page in either
    // orientation.
    c->TextOut(c->PageWidth() / 10, c->PageHeight() / 10, QString::fromUtf8("Schütze Größe"));
    c->Ellipse(100, 100, 600, 600);
    c->Arc(100, 100, 600, 600, 600, 350, 350, 100);
    ASSERT_TRUE(c->NewPage());
    c->TextOut(100, 100, QString::fromUtf8("Seite zwei"));
    ASSERT_TRUE(c->EndDoc());

    // LiesPdf parses the written file; gelesen false would mean it could not be read as a PDF at
    // all.
    const PdfInhalt pdf = LiesPdf(pfad);
    ASSERT_TRUE(pdf.gelesen);
    ASSERT_EQ(pdf.seiten.size(), 2u);
    EXPECT_TRUE(pdf.seiten[0].Quer());
    EXPECT_TRUE(pdf.Seite(0).contains(QString::fromUtf8("Schütze Größe")));
    EXPECT_TRUE(pdf.Seite(1).contains("Seite zwei"));
}

// An aborted PDF job must leave no file behind, and a path whose directories do not exist must
// already fail at BeginDoc.
TEST(PrintCanvasPdf, AnAbortedJobLeavesNoFileAndAnUnwritablePathDoesNotBegin)
{
    const QString pfad = QDir::current().filePath("abbruch.pdf");
    {
        // The canvas lives only in this block, so it has been destroyed before the file's
        // existence is checked.
        auto c = OpenPrintCanvas(PrintJob{{}, pfad, 1, "Abbruch"});
        ASSERT_TRUE(c->BeginDoc());
        c->TextOut(10, 10, "x");
        c->Abort();
    }
    EXPECT_FALSE(QFile::exists(pfad));
    // The directories fehlt/ordner do not exist under the current directory, so nothing can be
    // opened there.
    auto c = OpenPrintCanvas(PrintJob{{}, QDir::current().filePath("fehlt/ordner/x.pdf"), 1, "x"});
    EXPECT_FALSE(c->BeginDoc());
    // EndDoc on a job that never began reports failure too.
    EXPECT_FALSE(c->EndDoc());
}

// ---- a PDF file the user had is replaced only by a whole new one ------------------------------

namespace {
// Two pages with the text into the file; true when the job ended well.
bool ZweiSeiten(const QString& pfad, const QString& text)
{
    // Returns false at the first step that fails, leaving the rest undone; the canvas is destroyed
    // on return either way.
    auto c = OpenPrintCanvas(PrintJob{{}, pfad, 1, "Probe"});
    if (!c->BeginDoc()) return false;
    c->SetFontSize(14);
    c->TextOut(100, 100, text);
    if (!c->NewPage()) return false;
    c->TextOut(100, 100, text);
    return c->EndDoc();
}

// Sorted names of every entry in the current directory; the tests compare it with exactly one
// name, so the working directory must start with no other entries and no temporary file may be
// left over.
std::vector<std::string> OrdnerInhalt()
{
    std::vector<std::string> namen;
    for (const auto& e : std::filesystem::directory_iterator(".")) namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    return namen;
}

// `tun` in a child process that may write no file past `bytes` (the limit's signal ignored, as
// the program's main does); its answer.
bool UnterDateigrenze(rlim_t bytes, const std::function<bool()>& tun)
{
    // In the child the limit applies only to that process; the parent just waits for it.
    const pid_t pid = fork();
    if (pid == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // process, so the print code sees the failure.
        signal(SIGXFSZ, SIG_IGN);
        rlimit grenze{};
        getrlimit(RLIMIT_FSIZE, &grenze);
        // Only the soft limit is lowered; the hard limit read by getrlimit is kept.
        grenze.rlim_cur = bytes;
        // Exit code 3 marks a limit that could not be set; _exit leaves the child without running
        // exit handlers inherited from the parent.
        if (setrlimit(RLIMIT_FSIZE, &grenze) != 0) _exit(3);
        _exit(tun() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Only exit codes 0 and 1 come from tun, so anything else, such as 3 or death by a signal, is
    // reported as a failure of the child itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << "child status " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}

// While the new job runs, the existing file keeps its old bytes; only after EndDoc is it replaced,
// and the directory then holds that one file and nothing else.
TEST(PrintCanvasPdf, AnOldFileStaysWholeUntilTheNewOneIsCompleteAndIsThenReplaced)
{
    const QString pfad = QDir::current().filePath("druck.pdf");
    // The relative name and pfad point to the same file, since pfad is built from the current
    // directory.
    WriteFileBytes("druck.pdf", "alter Inhalt");
    {
        auto c = OpenPrintCanvas(PrintJob{{}, pfad, 1, "Probe"});
        ASSERT_TRUE(c->BeginDoc());
        c->TextOut(100, 100, "Neue Seite eins");
        ASSERT_TRUE(c->NewPage());
        c->TextOut(100, 100, "Neue Seite zwei");
        // A crash now would leave the old file as it was.
        EXPECT_EQ(ReadFileBytes("druck.pdf"), "alter Inhalt");
        ASSERT_TRUE(c->EndDoc());
    }
    const PdfInhalt pdf = LiesPdf(pfad);
    ASSERT_TRUE(pdf.gelesen);
    ASSERT_EQ(pdf.seiten.size(), 2u);
    EXPECT_TRUE(pdf.Seite(1).contains("Neue Seite zwei"));
    EXPECT_EQ(OrdnerInhalt(), std::vector<std::string>{"druck.pdf"});
}

// A second print that hits the file-size limit must fail and must leave the first file byte for
// byte as it was, with no partial file beside it.
TEST(PrintCanvasPdf, APrintPastTheFileSizeLimitFailsAndLeavesTheOldFileAlone)
{
    const QString pfad = QDir::current().filePath("druck.pdf");
    ASSERT_TRUE(ZweiSeiten(pfad, "Erster Druck"));
    const std::string alt = ReadFileBytes("druck.pdf");
    constexpr rlim_t kGrenze = 4096;
    // The first complete PDF is larger than the limit, so a second one of the same two pages
    // cannot fit and must hit it.
    ASSERT_GT(alt.size(), kGrenze);

    EXPECT_FALSE(UnterDateigrenze(kGrenze, [&] { return ZweiSeiten(pfad, "Zweiter Druck"); }));
    const std::string danach = ReadFileBytes("druck.pdf");
    // Comparing sizes first gives a readable message before the full byte comparison.
    EXPECT_EQ(danach.size(), alt.size());
    EXPECT_TRUE(danach == alt);
    EXPECT_EQ(OrdnerInhalt(), std::vector<std::string>{"druck.pdf"});
}

// CUPS_SERVER points at a socket that does not exist in the current directory, so no scheduler can
// be reached; the job still begins and takes text, and the failure only shows at EndDoc.
TEST(PrintCanvasPrinter, APrinterJobWithoutSuchAQueueFailsAtTheEnd)
{
    qputenv("CUPS_SERVER", QDir::current().filePath("kein-cupsd.sock").toUtf8());
    auto c = OpenPrintCanvas(PrintJob{"GibtEsNicht", {}, 1, "x"});
    ASSERT_TRUE(c->BeginDoc());
    c->TextOut(10, 10, "x");
    EXPECT_FALSE(c->EndDoc());
    qunsetenv("CUPS_SERVER");
}

// SelectPrinter takes an exact, case-sensitive name match, else the default printer, else the
// first installed one, else an empty string; "halle" therefore falls back to the default, and with
// no default "Alt" gets the first installed printer.
TEST(PrinterSelection, ExactNameElseDefaultElseFirstElseNone)
{
    SetInstalledPrintersHandler([] { return QStringList{"Buero", "Keller", "Halle"}; });
    SetDefaultPrinterHandler([] { return QString("Keller"); });
    EXPECT_EQ(SelectPrinter("Halle"), "Halle");
    EXPECT_EQ(SelectPrinter("halle"), "Keller");
    EXPECT_EQ(SelectPrinter(""), "Keller");
    SetDefaultPrinterHandler([] { return QString(); });
    EXPECT_EQ(SelectPrinter("Alt"), "Buero");
    SetInstalledPrintersHandler([] { return QStringList{}; });
    EXPECT_EQ(SelectPrinter("Buero"), "");
    // Empty handlers are put back so later tests do not see these printers.
    SetInstalledPrintersHandler({});
    SetDefaultPrinterHandler({});
}

// A name for a room on paper: whole at its size when it fits, else smaller letters down to the
// floor, and only below that cut in the middle with its start and its end ("II") kept.
struct EinpassFall {
    const char* name;
    int raumBeiPunkten;  // the room: the whole text's width at this size ...
    int abzug;           // ... less these pixels
    int groesse;         // size the canvas is left at
    bool ganz;           // the text stays whole
};

class Einpassen : public testing::TestWithParam<EinpassFall> {};

// The room is the full text's width at raumBeiPunkten less abzug, and fitting always starts from
// size 14; FitOnCanvas leaves the canvas at the size it chose and returns text no wider than the
// room.
TEST_P(Einpassen, SmallerLettersFirstThenCutKeepingTheEnd)
{
    const EinpassFall& f = GetParam();
    auto rec = std::make_shared<PrintRecording>();
    RecordingCanvas c(rec);
    const QString text = QString::fromUtf8("Schützengesellschaft Hubertus Oberammergau II");
    c.SetFontSize(f.raumBeiPunkten);
    // For the case at 13 points with no deduction, the room equals the text's width at 13, so 14
    // is too wide and 13 fits exactly.
    const int raum = c.TextWidth(text) - f.abzug;
    c.SetFontSize(14);
    const QString t = FitOnCanvas(c, text, raum);
    EXPECT_EQ(c.FontSize(), f.groesse);
    EXPECT_LE(c.TextWidth(t), raum);
    if (f.ganz) {
        EXPECT_EQ(t, text);
    } else {
        EXPECT_TRUE(t.startsWith(QString::fromUtf8("Schützen"))) << t.toStdString();
        // A cut text contains the ellipsis character U+2026 between its kept start and end.
        EXPECT_TRUE(t.contains(QChar(0x2026))) << t.toStdString();
        EXPECT_TRUE(t.endsWith("ergau II")) << t.toStdString();
        // As much as the room takes: one character more would not fit.
        EXPECT_GT(c.TextWidth(t + "x"), raum) << t.toStdString();
    }
}

// Three cases fit by shrinking, down to kLesbarePunkte; the last gives the room of two points
// less, so even the floor is too wide and the text is cut at kLesbarePunkte.
INSTANTIATE_TEST_SUITE_P(Raeume, Einpassen,
                         testing::Values(EinpassFall{"PasstBleibtGanz", 14, 0, 14, true},
                                         EinpassFall{"EinenPunktKleiner", 13, 0, 13, true},
                                         EinpassFall{"BisZurUntergrenze", kLesbarePunkte, 0, kLesbarePunkte, true},
                                         EinpassFall{"DarunterGekuerzt", kLesbarePunkte - 2, 0, kLesbarePunkte, false}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// With a room of one pixel nothing fits, and an empty text with no room gives an empty string too.
TEST(Einpassen, NoRoomLeavesNothingToPrint)
{
    auto rec = std::make_shared<PrintRecording>();
    RecordingCanvas c(rec);
    EXPECT_EQ(FitOnCanvas(c, "Schützen", 1), QString());
    EXPECT_EQ(FitOnCanvas(c, "", 0), QString());
}
