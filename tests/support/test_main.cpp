// Test entry: one application object (offscreen), every test in its own temporary working directory
// with its own cache folder.
#include "support/Fixtures.h"

#include "platform/PelkApplication.h"

#include <QTemporaryDir>
#include <clocale>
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
}

int main(int argc, char** argv)
{
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    PelkApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    testing::UnitTest::GetInstance()->listeners().Append(new WorkdirListener);
    return RUN_ALL_TESTS();
}
