#pragma once

#include <array>
#include <string>
#include <string_view>

#include <dl_creationadapter.h>

#include "KyStringA.h"

class KcDbObjectId;
class KyOptEntity;
class KyReadContext;

// The creation interface dxflib calls while it parses a DXF file: hands
// layers, blocks and the supported entities to the converters and header
// variables to the read context. Every other record is ignored.
// thread: the one running the read.
class KyReadFilter : public DL_CreationAdapter
{
public:
    KyReadFilter();
    ~KyReadFilter() override;
    KyReadFilter(const KyReadFilter&) = delete;
    KyReadFilter& operator=(const KyReadFilter&) = delete;

    // Links the filter to the read's context, which then reads the
    // attributes of each record in place, and makes its entity converter;
    // called once before the parse.
    void setContext(KyReadContext* context);

    void addLayer(const DL_LayerData& data) override;
    void addBlock(const DL_BlockData& data) override;
    void endBlock() override;
    void addPoint(const DL_PointData& data) override;
    void addLine(const DL_LineData& data) override;
    void addArc(const DL_ArcData& data) override;
    void addCircle(const DL_CircleData& data) override;
    void addEllipse(const DL_EllipseData& data) override;
    void addPolyline(const DL_PolylineData& data) override;
    void addVertex(const DL_VertexData& data) override;
    void addInsert(const DL_InsertData& data) override;
    void addText(const DL_TextData& data) override;
    void setVariableVector(const std::string& key, double x, double y, double z, int code) override;
    void setVariableString(const std::string& key, const std::string& value, int code) override;
    void setVariableInt(const std::string& key, int value, int code) override;
    void setVariableDouble(const std::string& key, double value, int code) override;

    // The name of a header variable key: without its leading "$" characters.
    static KyStringA variableName(const std::string& key);

    // The entities of DXF kind `kind` (the value of their 0 group) that the
    // read made; 0 for a kind it does not take.
    long long takenCount(std::string_view kind) const;

private:
    // The kinds of entity the read takes.
    enum TakenKind
    {
        kTakenPoint,
        kTakenLine,
        kTakenArc,
        kTakenCircle,
        kTakenEllipse,
        kTakenLwPolyline,
        kTakenPolyline,
        kTakenText,
        kTakenInsert,
        kTakenKinds
    };
    static const char* const kTakenKindNames[kTakenKinds];
    // Counts the entity of `kind` when the converter made it (`id` not null).
    void countTaken(TakenKind kind, const KcDbObjectId& id);

    // Hands a header variable to the context (which takes `value`; the
    // file's code page is not kept) and records its group code.
    void keepVariable(const KyStringA& name, resbuf* value, int code);

    KyReadContext* m_pContext = nullptr;
    KyOptEntity* m_pOptEntity = nullptr;
    std::array<long long, kTakenKinds> m_taken{};
};
