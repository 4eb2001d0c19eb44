#pragma once
// Shared test helpers.
#include "platform/AnsiString.h"
#include "platform/MessageBox.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Records every message box and answers from a script (default: the first button).
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes();
    void Answer(int id) { m_answers.push_back(id); }
    const std::vector<MessageBoxRequest>& Shown() const { return m_shown; }
    std::vector<std::string> Texts() const;
    void Clear() { m_shown.clear(); }

private:
    MessageBoxHandler m_previous;
    std::vector<MessageBoxRequest> m_shown;
    std::deque<int> m_answers;
};

// Runs the event loop until `bedingung` holds; false when `ms` passed first.
bool WartenMitEreignissen(const std::function<bool()>& bedingung, int ms = 20000);

// Reads a whole file as bytes.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// "für" as CP1252 bytes, written in tests as UTF-8 for readability.
std::string Ansi(const char* utf8);

// Root passes every permission check: while this lives, files are looked at as an ordinary user.
class OrdinaryUserFiles {
public:
    OrdinaryUserFiles();
    ~OrdinaryUserFiles();

private:
    bool m_root;
};

// Name generator for tables of cases: each case carries `name` (letters, digits and '_' only), so that
// a failure reads "Table/Suite.Test/LeaderDataWithoutDate" instead of the case's bytes. A case type
// outside an anonymous namespace prints as its name through the PrintTo below; one inside needs
// `friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }`.
struct CaseName {
    template <class P>
    std::string operator()(const testing::TestParamInfo<P>& info) const
    {
        return info.param.name;
    }
};

// Test cases of a table print as their name (not as bytes) in test output.
template <class Fall>
    requires requires(const Fall& f) { f.name; }
void PrintTo(const Fall& f, std::ostream* os)
{
    *os << f.name;
}
