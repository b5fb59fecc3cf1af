// A small host of the engine: it starts the engine through the host API,
// opens a drawing (or builds the sample drawing in code), zooms to its
// extents and shows it in a window of its own; with --png it draws one frame
// into the window's back buffer and writes it as a PNG instead. Every failure
// is one line on stderr and a non-zero exit status, naming the reason a
// drawing was refused when the plug-in gave one; the entities a DXF read left
// out are named in one line, the drawing still shown; the engine's own
// diagnostics and the host's notices are dropped unless --verbose asks for
// them.
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "COcxDoc.h"
#include "IKyDxf.h"
#include "KernelData.h"
#include "KyCADApp.h"
#include "KyCADObject.h"
#include "KyCADView.h"
#include "KyDebugText.h"
#include "KyDraw.h"
#include "KyDrawEventManager.h"
#include "KyHostFonts.h"
#include "KyHostOptions.h"
#include "KyHostPng.h"
#include "KyHostSample.h"
#include "KyOcxObject.h"
#include "KyOpenGLWindows.h"

// GLFW's X11 functions, as glfw3native.h declares them; that header also
// wants the Xrandr headers, which the GLFW package does not bring.
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

namespace
{
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;
// The share of the view's width or height that the extents fill.
constexpr double kExtentsShare = 0.96;

int fail(const std::string& what, int status = kFailed)
{
    std::fprintf(stderr, "kyhost: %s\n", what.c_str());
    return status;
}

std::string readableProblem(const std::string& path)
{
    std::error_code code;
    const auto kind = std::filesystem::status(path, code).type();
    if (code || kind == std::filesystem::file_type::not_found)
        return "cannot open " + path + ": no such file";
    if (kind == std::filesystem::file_type::directory)
        return "cannot open " + path + ": it is a folder";
    if (!std::ifstream(path, std::ios::binary))
        return "cannot open " + path + ": not readable";
    return {};
}

// The engine's debugger output as the host takes it: shown on stderr only
// with --verbose, and kept while asked, to find why a read failed or what it
// left out. What a read left out is the host's own report, never shown here.
// thread: messages come on any engine thread.
class EngineMessages
{
public:
    explicit EngineMessages(bool show) : m_show(show)
    {
        m_previous = KyT::SetDebugOutputSink([this](const char* text) { take(text); });
    }
    ~EngineMessages() { KyT::SetDebugOutputSink(m_previous); }
    EngineMessages(const EngineMessages&) = delete;
    EngineMessages& operator=(const EngineMessages&) = delete;

    // Starts keeping messages, forgetting those kept before; or stops.
    void keep(bool on)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (on)
            m_kept.clear();
        m_keeping = on;
    }
    std::vector<std::string> kept() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_kept;
    }

private:
    void take(const char* text)
    {
        if (m_show && std::strncmp(text, IKyDxf::kReadLeftOut, std::strlen(IKyDxf::kReadLeftOut)) != 0) {
            const size_t length = std::strlen(text);
            std::fprintf(stderr, length > 0 && text[length - 1] == '\n' ? "%s" : "%s\n", text);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_keeping)
            m_kept.emplace_back(text);
    }

    const bool m_show;
    KyT::DebugOutputSink m_previous;
    mutable std::mutex m_mutex;
    bool m_keeping = false;
    std::vector<std::string> m_kept;
};

bool hasDxfExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".dxf";
}

// Why `file` was not read: the reason the DXF plug-in gave among the engine's
// `messages`, else what the host can tell itself.
std::string readFailure(const std::string& file, const std::vector<std::string>& messages)
{
    const std::string dxfFailure = IKyDxf::kReadFailure + file + ": ";
    for (const std::string& message : messages)
        if (message.rfind(dxfFailure, 0) == 0)
            return message.substr(dxfFailure.size());
    if (hasDxfExtension(file) && !Ky::IsValidDxfModule())
        return std::string("no DXF plug-in is loaded (KyDxf.so in ") + Ky::GetDllPath() + " or its DXF/ folder)";
    return "not a drawing the engine or a loaded plug-in reads";
}

// What the DXF plug-in said it left out of `file` among the engine's
// `messages`, "12 entities left out (...): MTEXT 8, DIMENSION 4"; empty when
// nothing was.
std::string leftOutOfRead(const std::string& file, const std::vector<std::string>& messages)
{
    const std::string leftOut = IKyDxf::kReadLeftOut + file + ": ";
    for (const std::string& message : messages)
        if (message.rfind(leftOut, 0) == 0)
            return message.substr(leftOut.size());
    return {};
}

// The host's top-level window, which the engine's view fills.
class TopWindow
{
public:
    TopWindow(int width, int height, const std::string& title)
    {
        // Window hints are global: the engine set its context hints when it
        // started GLFW, so only what this window needs differently is set,
        // and the client API is put back for the engine's view.
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
        glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        glfwWindowHint(GLFW_FOCUSED, GLFW_TRUE);
        m_window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_API);
        if (!m_window)
            return;
        // The view can only be placed in a window that is on screen.
        Display* display = glfwGetX11Display();
        for (int i = 0; i < 500 && !isViewable(display); ++i)
            glfwWaitEventsTimeout(0.01);
    }
    ~TopWindow()
    {
        if (m_window)
            glfwDestroyWindow(m_window);
    }
    TopWindow(const TopWindow&) = delete;
    TopWindow& operator=(const TopWindow&) = delete;

    GLFWwindow* window() const { return m_window; }
    KyNativeWindow native() const { return reinterpret_cast<KyNativeWindow>(glfwGetX11Window(m_window)); }

private:
    bool isViewable(Display* display) const
    {
        XWindowAttributes attributes{};
        return display && XGetWindowAttributes(display, glfwGetX11Window(m_window), &attributes) &&
               attributes.map_state == IsViewable;
    }

    GLFWwindow* m_window = nullptr;
};

// Reads the back buffer of the view's next frame, after the scene and
// before the swap, while the view's context is current.
class FrameReader
{
public:
    explicit FrameReader(KyDocBase* doc)
    {
        auto read = [this](KyDrawEventData*) {
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            m_width = viewport[2];
            m_height = viewport[3];
            if (m_width <= 0 || m_height <= 0)
                return 0;
            std::vector<uint8_t> bottomUp(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, m_width, m_height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
            const size_t row = static_cast<size_t>(m_width) * 3;
            m_rgb.resize(bottomUp.size());
            for (size_t y = 0; y < static_cast<size_t>(m_height); ++y)
                std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (m_height - 1 - y)), row,
                            m_rgb.begin() + static_cast<std::ptrdiff_t>(row * y));
            ++m_frames;
            return 0;
        };
        m_listener.reset(KyDrawEvent::create(KyDrawEvent::kAfterPaint, read, true, doc));
        m_listener->addListener();
    }

    int frames() const { return m_frames; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t>& rgb() const { return m_rgb; }

private:
    std::unique_ptr<KyDrawEvent> m_listener;
    std::vector<uint8_t> m_rgb;
    int m_width = 0;
    int m_height = 0;
    int m_frames = 0;
};

void fitViewToWindow(GLFWwindow* window, int width, int height)
{
    if (auto* view = static_cast<KyCADView*>(glfwGetWindowUserPointer(window)))
        view->SetKyDrawPosition(0, 0, width, height);
}

int showUntilClosed(TopWindow& top, KyCADView& view)
{
    glfwSetWindowUserPointer(top.window(), &view);
    glfwSetFramebufferSizeCallback(top.window(), fitViewToWindow);
    while (!glfwWindowShouldClose(top.window())) {
        glfwWaitEventsTimeout(0.1);
        view.OpenGLPollEvents();
        KyCADApp::CallMainIdeaTimer();
    }
    glfwSetWindowUserPointer(top.window(), nullptr);
    return 0;
}

// Zooms to the drawing's extents, leaving a thin margin so that lines on the
// extents stay on screen, and regenerates the drawing for that scale (arcs
// are divided by their size on screen).
void showExtents(KyOcxObject* control)
{
    KyDrawApp::ZoomE(control);
    KyDrawApp::ZoomScale(kExtentsShare, control);
    control->Regen(nullptr);
}

int writeFrame(KyOcxObject* control, const KyHostOptions& options)
{
    FrameReader reader(control->GetDoc());
    KyDraw::UpdateDisplay(control, true);
    if (reader.frames() == 0)
        return fail("the view drew no frame");
    if (reader.width() != options.width || reader.height() != options.height)
        return fail("the view is " + std::to_string(reader.width()) + "x" + std::to_string(reader.height()) +
                    " pixels, not the " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                    " asked for");
    const std::string error = writeRgbPng(options.png, reader.width(), reader.height(), reader.rgb());
    if (!error.empty())
        return fail(error);
    std::printf("%s\n", options.png.c_str());
    return 0;
}

int run(const KyHostOptions& options, EngineMessages& messages)
{
    if (!options.file.empty()) {
        const std::string problem = readableProblem(options.file);
        if (!problem.empty())
            return fail(problem);
    }
    std::vector<std::string> notices;
    const std::string problem = KyHostFonts::prepare(options, notices);
    if (!problem.empty())
        return fail(problem);
    if (options.verbose)
        for (const std::string& notice : notices)
            std::fprintf(stderr, "kyhost: %s\n", notice.c_str());

    KyCADApp app;
    if (!KyOpenGLWindows::isInitialized())
        return fail("no display: GLFW cannot open the X11 display (set DISPLAY or run under xvfb-run)");
    const std::string title =
        "kyhost - " + (options.file.empty() ? std::string("sample drawing") : options.file);
    TopWindow top(options.width, options.height, title);
    if (!top.window())
        return fail("no display: GLFW cannot make a window");
    KyCADView view;
    auto* control = view.Create(options.width, options.height, top.native(), true, 0, 0, 0, nullptr)
                        ? static_cast<KyOcxObject*>(view.GetOcxHandle())
                        : nullptr;
    if (!control || !control->hasWindow())
        return fail("no OpenGL: the engine cannot make an OpenGL 3.3 view");

    if (!options.file.empty()) {
        messages.keep(true);
        // Read without the read's own regeneration: showExtents below
        // regenerates for the view it places, so the display is built once.
        const bool read =
            KyDraw::ReadFile(options.file.c_str(), control, KyDraw::kReadWholeDrawing, false, nullptr, false, true);
        messages.keep(false);
        if (!read)
            return fail("cannot read " + options.file + ": " + readFailure(options.file, messages.kept()));
        // The drawing is still shown: what the file holds beyond the kinds
        // the reader takes is said, whatever the options.
        const std::string leftOut = leftOutOfRead(options.file, messages.kept());
        if (!leftOut.empty())
            std::fprintf(stderr, "kyhost: %s: %s\n", options.file.c_str(), leftOut.c_str());
    } else {
        std::string step;
        const Kcad::ErrorStatus status = KyHostSample::build(view.GetKyCADObject()->GetDatabase(), step);
        if (status != Kcad::eOk)
            return fail("the sample drawing failed at its " + step + " (status " + std::to_string(status) + ")");
    }
    showExtents(control);
    if (!options.save.empty() && view.GetKyCADObject()->WriteFile(options.save.c_str()) != 0)
        return fail("cannot save " + options.save);
    if (!options.png.empty())
        return writeFrame(control, options);
    KyDraw::UpdateDisplay(control, true);
    return showUntilClosed(top, view);
}
} // namespace

int main(int argc, char** argv)
{
    KyHostOptions options;
    std::string error;
    if (!parseHostOptions(argc - 1, argv + 1, options, error)) {
        return fail(error + " (kyhost --help lists the options)", kBadUsage);
    }
    if (options.help) {
        std::fputs(kyHostUsage(), stdout);
        return 0;
    }
    // The host reports in its own words; the engine's messages (fonts it
    // replaced, files it could not read) would add lines of their own.
    EngineMessages messages(options.verbose);
    return run(options, messages);
}
