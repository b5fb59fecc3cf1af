#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbBlockTableRecord;
class KcDbEntity;
class KyOcxObject;

// Turns the OLE frames of a drawing just read from DWG into raster images:
// the DWG plug-in hands over, for each frame it could render, the picture
// file that shows it (the OLE map, keyed by the 64-bit value of the frame's
// id). Each listed frame is replaced by an image of the same layer,
// visibility and draw order over the same rectangle; frames without a
// picture stay. Also gives the drawing a folder named after the drawing
// file's MD5, beside the drawing, for such pictures. Lives for one read.
// thread: the control's (OpenGL) thread.
class KYCAD_API KyOrganizeImageObjects
{
public:
    // `oleMap` (may be null) stays the caller's.
    KyOrganizeImageObjects(const KyStringA& drawingPath, const std::map<int64_t, std::string>* oleMap);
    virtual ~KyOrganizeImageObjects() = default;
    KyOrganizeImageObjects(const KyOrganizeImageObjects&) = delete;
    KyOrganizeImageObjects& operator=(const KyOrganizeImageObjects&) = delete;

    // Replaces the listed frames of the current space, then of every other
    // block, with undo recording off. `oleImageSize` is carried, not used.
    // False when the block table cannot be walked.
    bool DoOle(KyOcxObject* control, double oleImageSize);
    // Replaces the listed frames of one block; false when the block does not
    // open for write.
    bool DoOleHelp(KyOcxObject* control, const KcDbObjectId& recordId, double oleImageSize);
    // Appends to `record` an image of `file` with its lower-left corner at
    // (x, y) and the given width and height, linked to the definition under
    // `key` (null: the file's title) in the image dictionary of the record's
    // drawing, made when missing. `source` (may be null) lends its layer,
    // visibility and draw order. The null id for an empty file or key, or
    // when no definition can be had.
    KcDbObjectId DrawImage(double x, double y, double width, double height, const char* file,
                           KcDbBlockTableRecord* record, KcDbEntity* source, const char* key);
    // Takes the drawing file's MD5 once.
    void InitMd5();
    // Makes (once) the folder beside the drawing named after its MD5; false
    // when the drawing has no folder part or the folder cannot be made.
    bool CreateSavePath();
    // `path` when that file exists, else the drawing's folder + "//" + its
    // file name when that exists, else "".
    KyStringA getImageFile(const KyStringA& path);
    // Nothing to do for plain images; true.
    bool DoImage() { return true; }

    // "" until CreateSavePath made it.
    const KyStringA& savePath() const { return m_savePath; }
    // "" until InitMd5.
    const KyStringA& md5() const { return m_md5; }
    const KyStringA& md5FileName() const { return m_md5FileName; }

private:
    KyStringA m_path;
    KyStringA m_folder;
    KyStringA m_fileName;
    KyStringA m_savePath;
    KyStringA m_md5FileName;
    KyStringA m_md5;
    const std::map<int64_t, std::string>* m_oleMap;
};
