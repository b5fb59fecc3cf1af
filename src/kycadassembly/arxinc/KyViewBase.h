#pragma once

#include <cstdint>
#include <memory>

#include "KyExport.h"

class KyDocBase;
class KyOpenGLWindows;

// The drawing view of a document. The least a drawing database and the free
// view functions need: the view knows its document and has its window object
// from the start (no GLFW window is made in it yet); placing the view only
// records the size and position it was given. Painting and input come with
// the graphics pipeline. Its client size is 1000 x 1000 pixels and its view
// colour the kernel's default background colour from construction; the
// display handles made for it take both. thread: the host's.
class KYCAD_API KyViewBase
{
public:
    explicit KyViewBase(KyDocBase* doc);
    virtual ~KyViewBase();
    KyViewBase(const KyViewBase&) = delete;
    KyViewBase& operator=(const KyViewBase&) = delete;

    KyDocBase* GetDoc() const { return m_doc; }
    void SetDoc(KyDocBase* doc) { m_doc = doc; }
    // The view's window object. lifetime: as long as the view.
    KyOpenGLWindows* getGLWindows() const { return m_window.get(); }

    // Client size in pixels.
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    // Background colour handed to the view data of new display handles.
    uint32_t GetViewColor() const { return m_viewColor; }
    void SetViewColor(uint32_t color) { m_viewColor = color; }

    // Places and sizes the view window: (width, height) at (x, y).
    void setSize(int width, int height, int x, int y);

    // The arguments of the last setSize; all 0 before the first.
    struct stuPlacement
    {
        int width;
        int height;
        int x;
        int y;
    };
    const stuPlacement& lastPlacement() const { return m_lastPlacement; }

private:
    KyDocBase* m_doc;
    std::unique_ptr<KyOpenGLWindows> m_window;
    stuPlacement m_lastPlacement{0, 0, 0, 0};
    int m_width = 1000;
    int m_height = 1000;
    uint32_t m_viewColor;
};
