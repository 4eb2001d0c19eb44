// Test entry: one application object (offscreen, or on a private X server for a folder that runs on
// X), every test in its own temporary working directory with its own cache folder. Offscreen a
// message box that no test scripted fails the test instead of waiting for an answer.
#include "support/Fixtures.h"
#include "support/PrivaterXServer.h"

#include "platform/MessageBox.h"
#include "platform/PelkApplication.h"

#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {
class WorkdirListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        m_old = std::filesystem::current_path();
        m_dir = std::make_unique<QTemporaryDir>();
        std::filesystem::current_path(m_dir->path().toStdString());
        qputenv("XDG_CACHE_HOME", (m_dir->path() + "/.cache").toUtf8());  // never the user's own
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::filesystem::current_path(m_old);
        m_dir.reset();
    }

private:
    std::filesystem::path m_old;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Offscreen nobody answers a real box: one that no test scripted fails the test at once and is
// answered as a box closed by Esc, where it would wait until the test's time ran out.
int UngeplanteBox(const MessageBoxRequest& r)
{
    ADD_FAILURE() << "a message box no test scripted, \"" << r.caption.str() << "\": " << r.text.str();
    return r.closedAnswer();
}
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // A test program that runs on X gets a private server without a window manager; listing its
    // tests needs none.
    std::unique_ptr<PrivaterXServer> x;
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !testing::GTEST_FLAG(list_tests)) {
        x = std::make_unique<PrivaterXServer>();
        if (!x->Laeuft()) {
            std::fprintf(stderr, "%s\n", x->Fehler().c_str());
            return 1;
        }
    } else if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    PelkApplication app(argc, argv);
    if (!x) SetStandardMessageBox(UngeplanteBox);
    std::setlocale(LC_NUMERIC, "C");
    testing::UnitTest::GetInstance()->listeners().Append(new WorkdirListener);
    return RUN_ALL_TESTS();
}
