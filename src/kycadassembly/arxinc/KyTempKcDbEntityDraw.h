#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KyExport.h"
#include "KyTempDraw.h"

class EntityWorldDrawOption;
class GraphUnitOpt;

// An overlay of entities that are not in the drawing, drawn through their
// own world draw into a display store of the overlay's own (a copy of the
// view's current mapping), optionally in one colour or one line weight.
// Between readyWorldDraw and endWorldDraw, worldDrawEntity adds entities;
// the overlay shows what was drawn since the last readyWorldDraw.
// thread: the OpenGL thread; one entity is drawn at a time.
class KYCAD_API KyTempKcDbEntityDraw : public KyTempDraw
{
public:
    KyTempKcDbEntityDraw();
    // Frees the display store, the builder and the option.
    ~KyTempKcDbEntityDraw() override;

    // Makes the display store on first use and a new builder and option
    // over it; what was drawn before stays.
    void readyWorldDraw();
    // Draws the entity into the store; nothing before readyWorldDraw or
    // after endWorldDraw.
    void worldDrawEntity(KcDbEntity* entity);
    // Frees the builder and the option; the store and its content stay.
    void endWorldDraw();
    // Empties the store and keeps it.
    void clearDisplay();
    // Frees the store, the builder and the option: nothing shows until the
    // entities are drawn again.
    void clearData();
    void regen() override { clearData(); }
    void draw(KyDrawEventData* data) override;

    // -1 keeps the entities' own colours; any other value draws them in the
    // colour red = bits 16-23, green = bits 8-15, blue = bits 0-7.
    void setDrawColor(int32_t color);
    void setEnableDepthTest(bool enable) { m_depthTest = enable; }
    // -1 keeps the entities' own line weights.
    void setGlobalLineweight(int32_t lineWeight) { m_globalLineweight = lineWeight; }
    void setLineWeightDisplay(bool display) { m_lineWeightDisplay = display; }
    bool hasContent() const { return m_hasContent; }
    // lifetime: until clearData.
    void* displayHandle() const { return m_displayHandle; }

    // The overlay drawing an entity at the moment; null at all other times.
    static KyTempKcDbEntityDraw* s_pCurrentTempKcDbEntityDraw;

protected:
    // This overlay's draw colour, or line weight, into the output; 1.
    int GetEntityColor(KcCmColor* color) const;
    int GetEntityLineweight(KcDb::LineWeight* lineWeight) const;
    // The traits' callbacks: the current overlay's answer, 0 without one.
    static int GetEntityColorCall(const KcDbEntity* entity, KcCmColor* color, int64_t exData);
    static int GetEntityLineweightCall(const KcDbEntity* entity, KcDb::LineWeight* lineWeight, int64_t exData);

private:
    void* m_displayHandle = nullptr;
    GraphUnitOpt* m_builder = nullptr;
    EntityWorldDrawOption* m_option = nullptr;
    bool m_hasContent = false;
    bool m_depthTest = true;
    bool m_lineWeightDisplay = false;
    int32_t m_globalLineweight = -1;
    bool m_useDrawColor = false;
    KcCmColor m_drawColor;
};
