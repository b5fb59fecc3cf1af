/*
 * Helpers for OpenGL tests. They read back the back buffer as a top-down RGB image, compare pixels
 * against it and write a PPM picture when a pixel differs. They also start GLFW with retries,
 * create a hidden GL 3.3 core context, open a visible parent window that engine views are created
 * in, set up a view in pixel coordinates, build an instance buffer record, and capture each
 * painted frame through an after-paint listener. Each destructor undoes only what its own object
 * started: GLFW, the application hooks, the OpenGL-thread mark or a pushed projection.
 */
#include "KyGlTestSupport.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <thread>

#include "KyAppFunctionAbstract.h"
#include "KyCocosMat4.h"
#include "KyDrawEventManager.h"
#include "KyNoAppFunction.h"
#include "KyOpenGLRenderingManage.h"
#include "KyOpenGLWindows.h"
#include "KyThreadLocal.h"
#include "platform/KyPlatformWindow.h"

KyGlImage::Pixel KyGlImage::at(int x, int y) const
{
    // Coordinates outside the image give (-1, -1, -1), a value that no stored byte has.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {-1, -1, -1};
    // Rows are stored top-down at three bytes a pixel: in an image 4 pixels wide, pixel (1, 2)
    // starts at byte (2*4+1)*3 = 27.
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[offset], rgb[offset + 1], rgb[offset + 2]};
}

bool KyGlImage::writePpm(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // A binary PPM header: magic P6, then width and height, then the largest channel value. The
    // bytes that follow are already top-down RGB.
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    // fclose runs even when the write fell short, and either failure gives false.
    return std::fclose(file) == 0 && written;
}

KyGlImage readBackBuffer(int width, int height)
{
    KyGlImage image;
    // For a zero or negative size the image is returned without reading anything.
    if (width <= 0 || height <= 0)
        return image;
    image.width = width;
    image.height = height;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    glReadBuffer(GL_BACK);
    // An alignment of 1 keeps the rows tightly packed, because width*3 need not be a multiple of
    // 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL returns the rows starting from the bottom of the framebuffer.
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgb.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 3;
    // Flips the rows so that row 0 is the top: with a height of 600, output row 0 comes from GL
    // row 599.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)), row,
                    image.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    return image;
}

::testing::AssertionResult pixelIs(const KyGlImage& image, int x, int y, int r, int g, int b, int tolerance)
{
    const KyGlImage::Pixel p = image.at(x, y);
    // Each channel must be within the tolerance on its own.
    if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    std::string name = "frame";
    // The picture is named after the running test, for example Suite.Case.ppm, in the working
    // directory; outside a test it is frame.ppm.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(test->test_suite_name()) + "." + test->name();
    const std::string path = name + ".ppm";
    const bool written = image.writePpm(path);
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << p.r << ", " << p.g << ", "
                                         << p.b << "), expected (" << r << ", " << g << ", " << b << ")"
                                         << (written ? "; picture written to " + path : "; picture not written");
}

namespace
{
// Keeps the DRI driver that GLX loaded for the first context in memory after
// GLFW stops. Otherwise it is unloaded, and what it keeps for the process shows
// up at exit as leaks without symbols, which the suppression file cannot name.
void pinGlDriver()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
} // namespace

bool initOpenGLForTest()
{
    // Makes up to 50 attempts, 20 ms apart (about one second), while InitOpenGL fails and OpenGL
    // is still uninitialised.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (KyOpenGLWindows::InitOpenGL())
            return true;
        // If OpenGL is initialised although the call failed, retrying stops and false is returned.
        if (KyOpenGLWindows::isInitialized())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

KyGlStartedGlfw::KyGlStartedGlfw()
{
    // GLFW is started only when it was not yet running, and m_startedHere records whether this
    // object must stop it. m_ready is also true when GLFW was already running.
    m_startedHere = !KyOpenGLWindows::isInitialized() && initOpenGLForTest();
    m_ready = KyOpenGLWindows::isInitialized();
    if (!m_ready) {
        const char* description = nullptr;
        const int code = glfwGetError(&description);
        std::fprintf(stderr, "KyGlStartedGlfw: GLFW did not start (%d %s)\n", code, description ? description : "");
    }
}

KyGlStartedGlfw::~KyGlStartedGlfw()
{
    // GLFW is left running when another owner started it.
    if (m_startedHere)
        KyOpenGLWindows::UnInitOpenGL();
}

KyGlContext::KyGlContext(int width, int height) : m_width(width), m_height(height)
{
    if (!m_glfw.ready())
        return;
    // Asks for a hidden window with a 3.3 core-profile context; the window is used only for that
    // context.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    m_window = glfwCreateWindow(width, height, "KyGlContext", nullptr, nullptr);
    if (!m_window) {
        const char* description = nullptr;
        const int code = glfwGetError(&description);
        std::fprintf(stderr, "KyGlContext: no window (%d %s)\n", code, description ? description : "");
        return;
    }
    glfwMakeContextCurrent(m_window);
    // This is called once a context is current, so the driver that context loaded is among the
    // objects that get pinned.
    pinGlDriver();
    // Without loaded GL functions the context cannot be used, so the window is destroyed and
    // m_window stays null, which the destructor checks.
    if (gladLoadGL(reinterpret_cast<GLADloadfunc>(glfwGetProcAddress)) == 0) {
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(m_window);
        m_window = nullptr;
        return;
    }
    // The viewport matches the requested size, so drawing covers the whole area that
    // readBackBuffer reads.
    glViewport(0, 0, width, height);
}

KyGlContext::~KyGlContext()
{
    if (!m_window)
        return;
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(m_window);
}

KyGlViewHarness::KyGlViewHarness() : m_wasOpenGlThread(KyThreadLocal::isOpenGlThread())
{
    // Marks this thread as the OpenGL thread; the destructor restores the earlier value.
    KyThreadLocal::setOpenGlThread(true);
    // No-op application hooks are installed only when none exist, and the flag makes sure only
    // those hooks get destroyed.
    if (!KyAppFunctionAbstract::getInstance()) {
        KyAppFunctionAbstract::Init(new KyNoAppFunction());
        m_installedHooks = true;
    }
    if (!m_glfw.ready())
        return;
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
    // A visible, decorated parent window of 160 by 120 pixels, which views are created inside.
    m_parent = glfwCreateWindow(160, 120, "KyGlViewHarness", nullptr, nullptr);
    if (!m_parent) {
        const char* description = nullptr;
        const int code = glfwGetError(&description);
        std::fprintf(stderr, "KyGlViewHarness: no parent window (%d %s)\n", code, description ? description : "");
        return;
    }
    pinGlDriver();
    // The parent must be on screen before a view is placed in it.
    for (int i = 0; i < 200 && !KyPlatform::IsWindowViewable(parentWindow()); ++i)
        glfwWaitEventsTimeout(0.01);
    // No context is left current on this thread once set-up ends.
    glfwMakeContextCurrent(nullptr);
}

KyGlViewHarness::~KyGlViewHarness()
{
    if (m_parent)
        glfwDestroyWindow(m_parent);
    if (m_installedHooks)
        KyAppFunctionAbstract::destroyInstance();
    KyThreadLocal::setOpenGlThread(m_wasOpenGlThread);
}

KyNativeWindow KyGlViewHarness::parentWindow() const
{
    return KyPlatform::NativeWindowOf(m_parent);
}

bool KyGlViewHarness::createView(KyViewBase* view, int width, int height)
{
    // Fails when there is no parent window; Create must return exactly 1 to count as a success.
    return m_parent && view->Create(width, height, "", parentWindow(), false, 0, 0, nullptr) == 1;
}

// m_ready is true only when the harness is ready and the view was created, and only then does the
// destructor call OnDestroy.
KyGlViewWindow::KyGlViewWindow(KyViewBase* view, int width, int height)
    : m_view(view), m_ready(m_harness.ready() && m_harness.createView(view, width, height))
{
}

KyGlViewWindow::~KyGlViewWindow()
{
    if (m_ready)
        m_view->OnDestroy();
}

ky_cocos2d::Mat4 pixelProjection(int width, int height)
{
    ky_cocos2d::Mat4 projection;
    // An orthographic projection with its origin at the bottom left and one unit per pixel, depth
    // -10240 to 10240: in an 800 by 600 view, point (400, 300) lands in the centre.
    ky_cocos2d::Mat4::createOrthographicOffCenter(0, float(width), 0, float(height), -10240, 10240, &projection);
    return projection;
}

uint32_t newInstanceBuffer(float liftY, float drawOrder)
{
    // A record of 25 floats. Indexes 8, 13, 18 and 23 form the diagonal of a column-major 4x4
    // identity matrix that starts at index 8, index 21 holds its y translation and index 24 the
    // draw order; the rest stays zero.
    float record[25] = {};
    for (int i = 0; i < 4; ++i)
        record[8 + i * 5] = 1.0f;
    record[8 + 12 + 1] = liftY; // translation y: column 3, row 1
    record[24] = drawOrder;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Uploads those 100 bytes once, then unbinds the buffer and returns its name; nothing here
    // deletes the buffer.
    glBufferData(GL_ARRAY_BUFFER, sizeof record, record, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

KyGlPixelView::KyGlPixelView(KyGlViewHarness& harness, KyViewBase* view, int width, int height)
{
    // When creation fails no manager is set, so the destructor pops nothing.
    if (!harness.createView(view, width, height))
        return;
    // The view's window context and rendering manager stay current for as long as this object
    // lives.
    m_context = std::make_unique<KyGLTmpSetCurrentContext>(view->getGLWindows());
    m_manager = view->GetOpenGLRenderingManage();
    m_currentManager = std::make_unique<KyGLTmpSetCurrentRenderingManage>(m_manager);
    // The pixel projection pushed here is popped in the destructor, which keeps the projection
    // stack balanced.
    m_manager->pushMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION, pixelProjection(width, height));
    // Marks the view dirty so that the next paint draws it.
    m_manager->addDirty();
    glViewport(0, 0, width, height);
}

KyGlPixelView::~KyGlPixelView()
{
    if (m_manager)
        m_manager->popMatrix(KyOpenGLRenderingManage::MATRIX_STACK_PROJECTION);
}

KyGlFrameCapture::KyGlFrameCapture(KyDocBase* doc)
{
    // Reads the framebuffer of whichever context is current at paint time; with no context the
    // size stays 0, an empty image is stored and the frame is still counted.
    auto read = [this](KyDrawEventData*) {
        int width = 0;
        int height = 0;
        if (GLFWwindow* current = glfwGetCurrentContext())
            glfwGetFramebufferSize(current, &width, &height);
        m_last = readBackBuffer(width, height);
        ++m_frames;
        return 0;
    };
    // Listens for the document's after-paint events, and reset releases any earlier listener.
    m_listener.reset(KyDrawEvent::create(KyDrawEvent::kAfterPaint, read, true, doc));
    m_listener->addListener();
}

KyGlFrameCapture::~KyGlFrameCapture() = default;
