#pragma once

#include <clocale>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/KyDebugOutput.h"

// Collects the debugger-output lines written while it lives.
class CapturedDebugOutput
{
public:
    CapturedDebugOutput()
    {
        m_previous = KyPlatform::SetDebugOutputSink([this](const char* text) { m_lines.emplace_back(text); });
    }
    ~CapturedDebugOutput() { KyPlatform::SetDebugOutputSink(m_previous); }
    CapturedDebugOutput(const CapturedDebugOutput&) = delete;
    CapturedDebugOutput& operator=(const CapturedDebugOutput&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }

private:
    KyPlatform::DebugOutputSink m_previous;
    std::vector<std::string> m_lines;
};

// Sets an environment variable (or removes it for null) for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// A fresh private folder under the system temp folder, removed at the end.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, ending in '/'.
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }
    void write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_path;
};

// The whole contents of a file; "" when it cannot be read.
std::string fileContents(const std::string& path);

// The real test material beside the project, or "" when it is absent.
std::string sharedDataFolder();

// Runs `check` `rounds` times on each of `threads` threads released at the same
// moment, and returns how many of the calls returned false.
int failuresAcrossThreads(int threads, int rounds, const std::function<bool()>& check);

// Switches the process's numeric locale to one with a decimal comma while it
// lives, when the system has one (active() tells).
class DecimalCommaLocale
{
public:
    DecimalCommaLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_NUMERIC, name)) {
                m_active = true;
                break;
            }
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};
