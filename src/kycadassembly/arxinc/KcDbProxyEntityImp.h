#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "KcDbEntityImp.h"
#include "KcDbHandle.h"
#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbProxyEntity;

// What a proxy entity keeps of the record it stands for. The least a drawing
// file needs, until the custom and proxy entities come with their own
// protocol: the kind, the stored class and the custom data.
class KYCAD_API KcDbProxyEntityImp : public KcDbEntityImp
{
public:
    enum Kind : int
    {
        kNoData = 0,
        // Carries the data, handles and pieces of a custom entity.
        kCustomData = 1,
        // Stands for a record of a built-in class this engine does not know.
        kSystemPlaceholder = 3,
    };

    explicit KcDbProxyEntityImp(KcDbProxyEntity* proxy);
    ~KcDbProxyEntityImp() override;

    int kind() const { return m_kind; }

    // The handles the entity referred to, the ids of its pieces, and its raw
    // field data. lifetime: `data` lives as long as the proxy's data is not
    // set again.
    void GetKyCustomEntityData(std::vector<KcDbHandle>& handles, std::list<KcDbObjectId>& ids, const uint8_t*& data,
                               uint32_t& size) const;
    // Takes the data and makes the proxy one of kind kCustomData.
    void SetKyCustomEntityData(std::vector<KcDbHandle> handles, std::list<KcDbObjectId> ids,
                               std::vector<uint8_t> data);
    // Makes the proxy a placeholder (kind kSystemPlaceholder).
    void SetKySystemEntityData();

    // Copies the ids of the sub-entities (the pieces the proxy carries).
    void GetEnttityIds(std::list<KcDbObjectId>& ids) const { ids = m_ids; }

    // The class of the record the proxy stands for: its name and class number.
    void GetProxyClass(KyStringA& name, int16_t& number) const;
    void SetProxyClass(const KyStringA& name, int16_t number);
    // The class version the data was written with.
    int16_t entityVersion() const { return m_entityVersion; }
    void setEntityVersion(int16_t version) { m_entityVersion = version; }

private:
    int m_kind = kNoData;
    KyStringA m_className;
    int16_t m_classNumber = 0;
    int16_t m_entityVersion = 1;
    std::vector<KcDbHandle> m_handles;
    std::list<KcDbObjectId> m_ids;
    std::vector<uint8_t> m_data;
};
