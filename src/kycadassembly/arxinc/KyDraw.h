#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyNativeWindow.h"
#include "KyStringA.h"

class IKyDraw;
class KcApDocument;
class KcDbBlockTableRecord;
class KcDbDatabase;
class KcDbLinetypeTableRecord;
class KyAppFuctionDocData;
class KyOcxObject;
struct resbuf;
struct sutOpenFileParam;
struct sutWriteFileParam;
namespace Ky
{
struct stuCreateKyDrawParam;
}

// The engine as a host reaches it: start-up and shut-down, drawing controls
// (each a document with its drawing database, and a view window when the
// host gives a parent window), the current control, command text and the
// conversions between a control's view and its drawing. Where a function
// takes a control, null means the current one unless said otherwise.
// thread: the host's UI thread, which InitKyDraw makes the OpenGL thread;
// CallMain is the one entry for other threads.
class KYCAD_API KyDraw
{
public:
    // Starts the engine once (crash handler, control allocator and file
    // format, kernel, application hooks, runtime classes and command runner)
    // and dispatches engine event 0. Every call registers `callback` (null: a
    // new default object); the object it replaces is deleted. True.
    static bool InitKyDraw(IKyDraw* callback = nullptr);
    // Tells the command runner to exit, dispatches engine event 1 while every
    // control exists, deletes the controls the host did not free and takes
    // the engine down; a later InitKyDraw starts it anew. True, also when the
    // engine is not started.
    static bool UnInitKyDraw();

    // Runs `function` on the UI thread: there at once; from another thread
    // at the next timer tick, the caller waiting unless `async`. Dropped
    // while the command runner exits.
    static void CallMain(const std::function<void()>& function, bool async);
    // Cancels the running command (UI thread only). True.
    static bool StopAllCommand();
    // Makes the command runner exit and destroys it. True.
    static bool ExitApp();
    // The engine's version text.
    static std::string GetVersionString();
    // Allows (or forbids) the 3D view mode; it takes effect at the next file
    // read or new drawing, which choose the mode.
    static void Enable3D(bool enable);

    // A new control (null before InitKyDraw and after UnInitKyDraw). A null
    // `parent` gives a windowless control; so does a window that could not
    // be made. The control becomes the current one.
    static KyOcxObject* CreateKyDraw(int width, int height, const std::string& title, KyNativeWindow parent,
                                     bool show, int x, int y, const Ky::stuCreateKyDrawParam* param);
    // Frees `control`; when it was current, the first other control in
    // creation order becomes current (none when there is none). 0 for null,
    // else 1.
    static int FreeKyDraw(KyOcxObject* control);
    // The current control, or null.
    static KyOcxObject* GetCurOcxHandle();
    // Makes `control` current; false for null.
    static bool SetCurOcxHandle(KyOcxObject* control);
    // Makes `control` current (when given) and queues `command` with
    // `params` (taken, also on failure) for its document; false without a
    // control.
    static bool SendStringToExecute(KyOcxObject* control, const char* command, resbuf* params);
    // Redraws the control at once, the entities waiting for display first; a
    // windowless control paints nothing, but its waiting entities are let go.
    static void UpdateDisplay(KyOcxObject* control, bool flag);
    // The view's background colour (red in the low byte); null: the default
    // for new controls.
    static uint32_t GetViewColor(KyOcxObject* control);
    // Sets the view's background colour; null sets the default used by
    // controls created later.
    static void SetViewColor(KyOcxObject* control, uint32_t color);
    // The view's size in pixels; 0 and 0 for a null or windowless control.
    static void GetViewSize(KyOcxObject* control, double& width, double& height);
    // A view length (pixels) in drawing units; unchanged for a null or
    // windowless control.
    static double ViewLongToDocCoord(KyOcxObject* control, double length);
    // A drawing length in pixels, truncated toward zero; the length itself
    // (truncated) for a null or windowless control.
    static long DocLongToViewCoord(KyOcxObject* control, double length);
    // A view point (pixels) in drawing coordinates with z = 0; (x, y, 0) of
    // the input for a null or windowless control.
    static KcGePoint3d ViewToDocCoord(KyOcxObject* control, const KcGePoint3d& point);
    // Empties the control's drawing: its temporary overlays go, its database
    // becomes a new drawing (no file name) and is redrawn, and no add/erase
    // notification is left to deliver. False, nothing done, without a control
    // or for one that is not a live control of the started engine.
    static bool NewFile(KyOcxObject* control);
    // The read-content flags that ask the readers for every part of a drawing.
    static constexpr int kReadWholeDrawing = 0x301C0;
    // Opens the drawing at `path` into the control's database and shows it.
    // The kind follows the extension: DWG and DXF go through the plug-ins
    // (`readContent` reaches only the DWG plug-in), kyweb through the
    // engine's own format; BMP fails at once leaving the drawing untouched,
    // and DWF and unknown kinds fail. `param` (may be null) can ask for a
    // window to show and for the DWG plug-in's MD5-keyed cache (kept in the
    // drawing's folder; a relative path is taken against the current folder,
    // and one that cannot be made absolute fails the read), and gets the
    // number of OLE images read. `resetDatabase` empties the database first;
    // `regen` regenerates the view after a successful read. An empty or null
    // path logs an error and leaves a new empty drawing. Except for BMP the
    // document's name becomes `path` and no add/erase notification of the
    // read is left pending; a failure logs "ReadFile failed" and the path.
    // False on failure and without a live control.
    static bool ReadFile(const char* path, KyOcxObject* control, int readContent, bool regen,
                         sutOpenFileParam* param, bool organizeImages, bool resetDatabase);
    // Saves the control's drawing to `path`: DWG, DXF and unknown extensions
    // through the DWG plug-in (false without it), everything else, images and
    // PDF names included, as kyweb. With `storeViewFirst` the current view
    // goes into the active viewport record first; with `writePreloading` a
    // successful save also writes "<path>_preloading.json", whose failure
    // does not change the answer. False without a live control.
    static bool WriteFile(const char* path, KyOcxObject* control, sutWriteFileParam* param, bool writePreloading,
                          bool storeViewFirst);
    // Writes the preloading file of the control's drawing at `path` (created
    // or emptied, written in one piece): its "tz" flag, `sourceMd5`, the
    // image files it refers to without embedding them and its external
    // references, `extraReferences` (may be null) ahead of them. False when
    // the file cannot be opened or there is no live control.
    static bool WritePreloadingData(const char* path, const char* sourceMd5, KyOcxObject* control,
                                    const std::set<std::string>* extraReferences);
    // Reads the lists of the kyweb file's head (a compressed file's outer
    // head), appended to the outputs: its fonts, image files, external
    // references, parameter text and embedded images. Then every font
    // registered with AddFontsLoadOnInitialization that the file's font list
    // lacks (both compared lower-cased) is appended to `fonts`, also when
    // the head cannot be read. True when it was read.
    static bool GetPreloading(const char* path, std::vector<KyStringA>& fonts, std::vector<KyStringA>& images,
                              std::vector<KyStringA>& references, KyStringA& param,
                              std::vector<KyStringA>& embeddedImages);
    // The fonts, or the image files, of the kyweb file's head, appended; true
    // when it was read.
    static bool GetTheFontsUse(const char* path, std::vector<KyStringA>& fonts);
    static bool GetTheImageUse(const char* path, std::vector<KyStringA>& images);
    // Registers a font that every preloading answer names: kind 1 an SHX big
    // font ("{big}" + name), kind 2 a TrueType or OpenType font ("{font}" +
    // name), else an SHX font (the name alone; null is ""). Kept until
    // UnInitKyDraw, never de-duplicated. True.
    static bool AddFontsLoadOnInitialization(const char* name, int kind);
    // Whether the font manager of the name's kind ("{font}" TrueType, else
    // SHX, "{big}" dropped) holds it as loaded.
    static bool isAlreadyNetworkLoaded(const char* name);
    // Fetching fonts is not offered: returns at once, loading nothing and
    // never calling `done`.
    static void LoadFonts(const std::vector<std::string>& names, const std::function<void(bool)>& done);
    // The file's text up to its first zero byte; "" on failure.
    static std::string ReadTextFile(const char* path);
    // Creates or empties the file and writes `text`; false when it cannot be
    // opened or written.
    static bool WriteTextFile(const char* path, const std::string& text);
    // Exports the control's drawing to the PDF `path` through the DWG
    // plug-in, at `width` by `height` (2100 and 2970 for values below 10),
    // with `text` (null: "") and `flag`. 1 on success, 0 on failure, without
    // the plug-in and without a live control.
    static int ExprotPdf(KyOcxObject* control, const char* path, double width, double height, const char* text,
                         int flag);
    // Sets the document's black-and-white display; false without a control.
    static bool SetBlackWhiteDisplay(bool blackWhite, KyOcxObject* control);
    static bool IsEqual(const double& a, const double& b, const double& tolerance);
    static bool IsZero(const double& a, const double& tolerance);
    static bool IsNumerical(const char* text);

    // Layouts of the control's drawing (null: the active document's). Their
    // changes are recorded for undo, but for DeleteLayout's.
    //
    // A new paper-space layout `name`: a block record named from "*PAPER"
    // holding one viewport that is off and not valid. A layout of that name
    // that was deleted comes back live under its old id; its block record
    // stays erased. The null id for an empty name, without a drawing, or when
    // the layout dictionary or block table does not open.
    static KcDbObjectId CreateLayout(KyOcxObject* control, const KyStringA& name);
    // Erases the layout `name` and its block record, without undo recording;
    // when it was current, the model layout becomes current. False for the
    // model layout or an unknown name; true otherwise, also when the layout
    // or its record did not open.
    static bool DeleteLayout(KyOcxObject* control, const KyStringA& name);
    // Gives the layout `oldName` the name `newName`, in the layout and in the
    // dictionary. False, nothing changed, for the model layout, an unknown
    // old name, an empty new name, one beginning with "*" (the dictionary
    // would file it under a made-up key) or one the dictionary already holds.
    static bool LayoutRename(KyOcxObject* control, const KyStringA& oldName, const KyStringA& newName);

    // A paper-space viewport over the rectangle paper1-paper2 showing the
    // whole model window model1-model2, switched on, appended to `record`
    // (open for write; null: the current space of the active document, which
    // must then be a paper space). With `clipPoints` (null or empty: none) a
    // closed polyline through them is appended first; it clips the viewport,
    // which itself becomes invisible. The null id, nothing added, for a zero
    // paper or model width or height (within 1e-8), or when the entities
    // cannot be appended.
    static KcDbObjectId CreateViewport1(const KcGePoint3d& paper1, const KcGePoint3d& paper2,
                                        const KcGePoint3d& model1, const KcGePoint3d& model2,
                                        KcDbBlockTableRecord* record, const KcArray<KcGePoint3d>* clipPoints);
    // A viewport centred at `paperCenter`, `paperWidth` wide, showing the
    // model rectangle p1, p2, p3, p4 (p1-p4 one side, p1-p3 its diagonal),
    // turned so that side p1-p4 runs along the paper's x axis; its paper
    // height keeps the rectangle's proportions. Placed as CreateViewport1;
    // the null id for a degenerate rectangle or a zero paper size.
    static KcDbObjectId CreateViewport2(const KcGePoint3d& paperCenter, double paperWidth, const KcGePoint3d& p1,
                                        const KcGePoint3d& p2, const KcGePoint3d& p3, const KcGePoint3d& p4,
                                        KcDbBlockTableRecord* record);

    // A new linetype `name` (in no table: the caller adds or deletes it)
    // whose dashes are the numbers of the list `dashes` ("0.5,-0.25" or
    // "(0.5,-0.25)"), each times `scale`; items that are not numbers are
    // passed over. Null when the list holds no number.
    static KcDbLinetypeTableRecord* LoadLinetype(const KyStringA& name, const KyStringA& dashes, double scale);
    // A new linetype `name` (in no table) from a definition list. Without a
    // text style name the definition is a linetype file's pattern line, read
    // in `database`. With one, it is read as a CStrList (so a definition that
    // begins with a parenthesised item is itself enclosed in parentheses):
    // dash lengths, and parenthesised lists of quoted "key=value" entries
    // making a text (T=text) or shape (I=number, at least 1) element, with
    // X=, Y=, S= (scale), R= (degrees relative to the line), A= (degrees,
    // absolute) and L= (dash length); their style is the named text style of
    // `database`. Null names count as
    // empty. Null for an empty name, no element, or a text style, table or
    // database that is missing.
    static KcDbLinetypeTableRecord* LoadLinetypeEx(const char* name, const char* definition,
                                                   const char* textStyleName, KcDbDatabase* database);

    // Splits `path` (backslashes read as "/") into its folder (before the
    // last "/"), its name and its extension (after the name's last ".",
    // without the dot). Outputs the path has no part for keep their
    // contents. False, nothing touched, for an empty path.
    static bool SplitPath(KyStringA path, KyStringA& directory, KyStringA& name, KyStringA& extension);

protected:
    // The writer WriteFile chooses by the extension of `path`; true when it
    // reported success.
    static bool WriteFileImp(const char* path, KyOcxObject* control, sutWriteFileParam* param);
};

// The host API for hosts that hold a control as an opaque pointer (script
// bindings). The handle comes last; null means the current control, and
// without one the answer is false, 0, the input unchanged or nothing.
// thread: the host's UI thread; the zoom functions refuse other threads.
class KYCAD_API KyDrawApp
{
public:
    static void* GetCurOcxHandle();
    static KcDbDatabase* GetDatabase(void* handle);
    // Asks the view for a repaint.
    static void UpdateDisplay(void* handle);
    // Marks the view dirty for drawing, on the UI thread (waits for it).
    static bool UpdateLayerDisplayStatus(void* handle);
    // The view's key handling; its answer.
    static int KeyCallback(int key, int action, void* handle);
    // Switches to the layout `name`; on success clears the document's
    // dynamic-draw surface. True on success.
    static bool SetCurrentLayout(const char* name, void* handle);
    static bool ZoomW(double x1, double y1, double x2, double y2, void* handle);
    static bool ZoomE(void* handle);
    static bool ZoomScale(double factor, void* handle);
    static bool ZoomCenter(double x, double y, void* handle);
    // KyDraw::ViewLongToDocCoord; the length itself without a control.
    static double ViewLongToDoc(double length, void* handle);
    // Adds a temporary line or circle over the document, or drops them all;
    // `flag` is kept with the shape.
    static void DrawVectorLine(const KcGePoint3d& start, const KcGePoint3d& end, unsigned color, bool flag,
                               void* handle);
    static void DrawVectorCircle(const KcGePoint3d& center, double radius, unsigned color, bool flag, void* handle);
    static void ClearVectorLine(void* handle);
    // The editor's data of `doc` (null: the active document); null while the
    // engine is down or for a document it does not know.
    static KyAppFuctionDocData* getAppFuctionDocData(KcApDocument* doc);
    static void StopAllCommand();
    // The file name of `path` (after the last "/", else the last "\"), with
    // or without its extension.
    static KyStringA SplitFileName(const KyStringA& path, bool withExtension);
    // The text's 32-bit fingerprint, with its sign.
    static long getStringHash(const KyStringA& text);
    static std::string getWorkDir();
};
