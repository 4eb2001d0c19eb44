/*
 * Test helpers: a message box handler that records each request and answers from a queue,
 * whole-file byte I/O, UTF-8 to CP1252 conversion, file access as a non-root user, and a wait that
 * keeps the event loop running.
 */
#include "Fixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <fstream>
#include <iterator>
#include <sys/fsuid.h>
#include <unistd.h>

ScriptedMessageBoxes::ScriptedMessageBoxes()
{
    // The previous handler is kept and restored by the destructor, so instances nest. Queued
    // answers are used first, then Yes for yes/no boxes and OK for anything else.
    m_previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
        m_shown.push_back(r);
        if (!m_answers.empty()) {
            const int a = m_answers.front();
            m_answers.pop_front();
            return a;
        }
        switch (r.buttons()) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return int(IDYES);
        default: return int(IDOK);
        }
    });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { SetMessageBoxHandler(m_previous); }

std::vector<std::string> ScriptedMessageBoxes::Texts() const
{
    std::vector<std::string> t;
    for (const auto& r : m_shown) t.push_back(r.text.str());
    return t;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Ansi(const char* utf8) { return cp1252::fromQString(QString::fromUtf8(utf8)); }

OrdinaryUserFiles::OrdinaryUserFiles() : m_root(geteuid() == 0)
{
    if (m_root) {
        // The group is changed first, while the filesystem uid is still 0. Only file access checks
        // change; the process's other privileges stay.
        setfsgid(65534);
        setfsuid(65534);
    }
}

OrdinaryUserFiles::~OrdinaryUserFiles()
{
    if (m_root) {
        // The uid is restored first, so the process is privileged again before it sets the gid
        // back.
        setfsuid(0);
        setfsgid(0);
    }
}

bool WartenMitEreignissen(const std::function<bool()>& bedingung, int ms)
{
    QDeadlineTimer frist(ms);
    while (!bedingung()) {
        if (frist.hasExpired()) return false;
        // The condition is checked again after each round of event processing, which lasts at most
        // 10 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
