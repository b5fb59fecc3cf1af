#pragma once

// Running the example host as a user runs it, and reading the picture it
// writes: the helpers of the tests that look at its frames.

#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "KyTestSupport.h"

extern char** environ;

// The frames the tests ask the host for.
inline constexpr int kWidth = 640;
inline constexpr int kHeight = 400;
inline constexpr const char* kFrameSize = "640x400";

struct Rgb
{
    int r, g, b;
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    Rgb at(int x, int y) const
    {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// The colour most pixels of `picture` have (the background), and how many
// have it.
inline std::pair<Rgb, int> mostCommonColour(const Picture& picture)
{
    std::map<Rgb, int> colours;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ++colours[picture.at(x, y)];
    const auto most =
        std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) { return a.second < b.second; });
    return most == colours.end() ? std::pair<Rgb, int>{} : std::pair<Rgb, int>(most->first, most->second);
}

// The PNG as 8-bit RGB; an empty picture when libpng cannot read it.
inline Picture readPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgb = std::move(pixels);
    return picture;
}

struct HostRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// This process's environment for the host. In the sanitizer build the host
// does not check for leaks: it ends with the GL driver unloaded, and what the
// driver kept then has no symbols the suppression file could name (the
// engine's own leaks are checked by the tests that run it in process).
inline std::vector<std::string> hostEnvironment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        variables.emplace_back(*variable);
        if (variables.back().rfind("ASAN_OPTIONS=", 0) == 0)
            variables.back() += ":detect_leaks=0";
    }
    return variables;
}

// Runs the example host (the build's, or a copy at `program`) with
// `arguments`, its output kept in `folder`.
inline HostRun runHost(const std::vector<std::string>& arguments, const ScratchFolder& folder,
                       const std::string& program = KY_KYHOST)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string out = folder.file("host.out");
    const std::string err = folder.file("host.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    HostRun run;
    pid_t child = 0;
    std::vector<std::string> variables = hostEnvironment();
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = fileContents(out);
    run.err = fileContents(err);
    return run;
}

inline std::string fontFolder()
{
    const std::string data = sharedDataFolder();
    return data.empty() ? data : data + "fonts/shx";
}

