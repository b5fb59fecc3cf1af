#pragma once

#include "KcDbObjectId.h"
#include "KyExport.h"

class COcxDoc;
class KcApDocManager;
class KcApDocManagerImp;
class KcApDocument;
class KcDbDatabase;
class KcEdCommandStack;
class KyDocArx;
class KyDocBase;

// Reaching the active document, its drawing and the engine's registries.
// thread: the host's (the OpenGL thread).
namespace Ky
{
// The drawing of the active document (the working database of its host
// application services), or null when no document is active.
// lifetime: the document's.
KYCAD_API KcDbDatabase* kcdbCurDwg();

// The active document as a drawing control's document, or as an engine
// document; null when none is active or it is not of that kind.
// lifetime: until the document is freed.
KYCAD_API COcxDoc* ActiveOcxDoc();
KYCAD_API KyDocArx* ActiveArxDoc();
// The document interface of the active document; null when none is active.
KYCAD_API KcApDocument* ActiveDocument();
// Makes `doc` (null: none) the active document; a document's drawing code
// page becomes the current code page of the character conversion.
KYCAD_API void SetActiveDoc(KyDocBase* doc);

// The engine's one document manager and command stack; null while the engine
// is not started. lifetime: until the engine state is released.
KYCAD_API KcApDocManagerImp* kcDocManagerImp();
KYCAD_API KcApDocManager* kcDocManager();
KYCAD_API KcEdCommandStack* kcedRegCmds();

// Marks the database as the main drawing or not; nothing for null.
KYCAD_API void SetMainDatabase(KcDbDatabase* database, bool main);
// Loads the DXF plug-in, then the DWG plug-in; whether the DWG plug-in loaded
// (the DXF result is not reported).
KYCAD_API bool LoadDynamicModule();
// Marks the cached geometric extents of the object valid or stale; nothing
// for a null id.
KYCAD_API void SeValidGeomExtent(const KcDbObjectId& id, bool valid);
} // namespace Ky
