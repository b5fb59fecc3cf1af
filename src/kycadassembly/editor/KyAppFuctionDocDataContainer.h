#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "KcApDocManager.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class KcApDocument;

// The temporary lines and circles a host adds over a document (script
// bindings). The least the host functions need: the shapes are kept here;
// the overlay that draws them comes with the temporary drawing of a control.
class KYCAD_API KyAppFuctionDynamicDraw
{
public:
    struct stuLine
    {
        KcGePoint3d start;
        KcGePoint3d end;
        uint32_t color = 0;
        bool flag = false;
    };
    struct stuCircle
    {
        KcGePoint3d center;
        double radius = 0.0;
        uint32_t color = 0;
        bool flag = false;
    };

    void addLine(const KcGePoint3d& start, const KcGePoint3d& end, uint32_t color, bool flag)
    {
        m_lines.push_back({start, end, color, flag});
    }
    void addCircle(const KcGePoint3d& center, double radius, uint32_t color, bool flag)
    {
        m_circles.push_back({center, radius, color, flag});
    }
    // Drops the lines and the circles.
    void clear()
    {
        m_lines.clear();
        m_circles.clear();
    }
    const std::vector<stuLine>& lines() const { return m_lines; }
    const std::vector<stuCircle>& circles() const { return m_circles; }

private:
    std::vector<stuLine> m_lines;
    std::vector<stuCircle> m_circles;
};

// The editor's data of one document: its temporary vector drawing.
class KYCAD_API KyAppFuctionDocData
{
public:
    explicit KyAppFuctionDocData(KcApDocument* doc) : m_doc(doc) {}
    virtual ~KyAppFuctionDocData() = default;
    KyAppFuctionDocData(const KyAppFuctionDocData&) = delete;
    KyAppFuctionDocData& operator=(const KyAppFuctionDocData&) = delete;

    KcApDocument* document() const { return m_doc; }
    KyAppFuctionDynamicDraw& dynamicDraw() { return m_dynamicDraw; }

private:
    KcApDocument* m_doc;
    KyAppFuctionDynamicDraw m_dynamicDraw;
};

// The editor's data of every document: a document-manager reactor that
// makes a document's data when the document is created and drops it when
// the document is about to be destroyed. It registers itself with the
// engine's document manager for its life.
class KYCAD_API KyAppFuctionDocDataContainer : public KcApDocManagerReactor
{
public:
    KyAppFuctionDocDataContainer();
    ~KyAppFuctionDocDataContainer() override;

    void documentCreated(KcApDocument* doc) override;
    void documentToBeDestroyed(KcApDocument* doc) override;

    // The data of `doc`; null for a document created before the container.
    KyAppFuctionDocData* getDocData(KcApDocument* doc) const;

private:
    std::map<KcApDocument*, std::unique_ptr<KyAppFuctionDocData>> m_data;
};
