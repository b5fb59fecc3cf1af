#pragma once

#include "KcDbEntityImp.h"
#include "KyExport.h"

// The implementation object of entities that can carry their appearance as
// ready-made render data (text, multi-line text, hatch, proxy entities):
// lists of filled triangles and line pieces with a colour, as full records or
// in their compact 2D form, one kind at a time. Bit 0x80 of the flag word
// says which: clear full records, set simplified ones. The object owns the
// vector, its records and their arrays (records made with new, arrays with
// new[]); setting either kind replaces what was held, and the conversion
// goes one way, from full to simplified. Copies copy the data.
class KYCAD_API KcDbEntityImpODDrawing : public KcDbEntityImp
{
public:
    // Bit of the flag word: the held records are simplified ones.
    static constexpr uint16_t kSimplifiedRenderData = 0x80;

    explicit KcDbEntityImpODDrawing(KcDbEntity* entity);
    KcDbEntityImpODDrawing(const KcDbEntityImpODDrawing& other);
    KcDbEntityImpODDrawing& operator=(const KcDbEntityImpODDrawing& other);
    ~KcDbEntityImpODDrawing() override;

    // Frees what is held and takes the vector of full records (may be null).
    void internalSetOpenGLData(void* records) override;
    // Frees what is held and takes the vector of simplified records (may be null).
    void internalSetOpenSimplifyData2d(KyODDrawingSimplifiedRecords* records) override;
    // Full records become simplified ones: each with points or line points
    // gets the smallest x and y of them as its base and float offsets from
    // it; z and the second value are dropped, records without points too.
    // Nothing unless full records are held.
    void convertToSimplifyData2d() override;
    // Frees the held vector, whatever its kind.
    void clearODDrawingOpenGLData() override;
    KyODDrawingRecords* getInternalOpenGLData() const override;
    KyODDrawingSimplifiedRecords* getInternalOpenGLSimplifyData2d() const override;

    // Each frees the vector only when it holds its kind.
    void clearODDrawingOpenGLDataImp();
    void clearODDrawingOpenGLSimplifyData2d();

private:
    bool holdsSimplified() const { return (flags() & kSimplifiedRenderData) != 0; }
    // Deep copy of what `other` holds; nothing is held before.
    void copyRenderData(const KcDbEntityImpODDrawing& other);

    void* m_renderData = nullptr;
};
