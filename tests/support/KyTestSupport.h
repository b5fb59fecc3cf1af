#pragma once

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
