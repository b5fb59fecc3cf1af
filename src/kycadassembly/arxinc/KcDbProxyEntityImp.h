#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "KcDbEntityImpExtentsCache.h"
#include "KcDbEntityImpODDrawing.h"
#include "KcDbHandle.h"
#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

class KcDbCloneIdMapping;
class KcDbDwgFiler;
class KcDbProxyEntity;

// What a proxy entity keeps: its sub-entities (database objects it owns and
// draws), an entity-data chain, the handles, data and class of the custom
// entity it may stand for, the class name of the original object and its
// type. Its extents are cached (KcDbEntityImpExtentsCache); its render data
// may stand in for its sub-entities (KcDbEntityImpODDrawing).
class KYCAD_API KcDbProxyEntityImp : public KcDbEntityImpODDrawing, public KcDbEntityImpExtentsCache
{
public:
    enum ProxyType : uint8_t
    {
        // Carries a custom entity's handles, pieces and data.
        kProxyCustomEntityData = 1,
        // A plain proxy drawn by its sub-entities, listed as its inner list.
        kProxyEntity = 2,
        // Stands for an engine entity whose class is not available.
        kProxySystemEntityData = 3,
    };

    // Type 2, the proxy class's file id.
    explicit KcDbProxyEntityImp(KcDbProxyEntity* proxy);
    // Releases the entity data.
    ~KcDbProxyEntityImp() override;
    KcDbProxyEntityImp(const KcDbProxyEntityImp&) = delete;
    KcDbProxyEntityImp& operator=(const KcDbProxyEntityImp&) = delete;

    // One zeroed node (Ky::kcutNewRb).
    static resbuf* kcutNewRb(int type);
    // Releases a chain node by node as Ky::kcutRelRb does, but leaves the
    // objects of -8500 items alone. 5100.
    static int kcutRelRb(resbuf* chain);

    ProxyType GetProxyType() const { return m_proxyType; }
    // 124 outside a database; else the entity is added to the database, owned
    // by the proxy and listed as a sub-entity (it stays open as added); the
    // status of adding it.
    Kcad::ErrorStatus AddEnt(KcDbEntity* entity);
    // Copies the ids of the sub-entities.
    void GetEnttityIds(std::list<KcDbObjectId>& ids) const { ids = m_subEntities; }
    // The sub-entity list for type 2, else null.
    void* GetInnerListId() const;
    // Type 2 only: the ids become the sub-entities, owned by the proxy.
    void SetInnerListId(void* list);

    // The handles the entity referred to, the ids of its pieces, and its raw
    // field data. lifetime: `data` lives as long as the proxy's data is not
    // set again. 0.
    Kcad::ErrorStatus GetKyCustomEntityData(std::vector<KcDbHandle>& handles, std::list<KcDbObjectId>& ids,
                                            const uint8_t*& data, uint32_t& size) const;
    // Type 1: takes the data; the ids become sub-entities owned by the proxy. 0.
    Kcad::ErrorStatus SetKyCustomEntityData(std::vector<KcDbHandle> handles, std::list<KcDbObjectId> ids,
                                            std::vector<uint8_t> data);
    // Type 3. 0.
    Kcad::ErrorStatus SetKySystemEntityData();

    // The class of the record the proxy stands for: its name (empty for
    // none) and file id.
    void GetProxyClass(KyStringA& name, int16_t& number) const;
    void SetProxyClass(const KyStringA& name, int16_t number);
    // The original object's class name; "" when none.
    const char* OdOriginalClassName() const { return m_odClassName.c_str(); }
    // Null or empty stores none.
    void setOdOriginalClassName(const char* name) { m_odClassName = name ? name : ""; }
    // The chain is the proxy's from now on; the previous one is released.
    void SetEntData(resbuf* chain);
    // lifetime: the proxy's.
    resbuf* GetEntData() const { return m_entityData; }
    // The class version the data was written with.
    int16_t entityVersion() const { return m_entityVersion; }
    void setEntityVersion(int16_t version) { m_entityVersion = version; }

    // Sets the proxy type; reading only.
    void setProxyType(uint8_t type) { m_proxyType = ProxyType(type); }
    // The sub-entity list itself. lifetime: the proxy's.
    std::list<KcDbObjectId>& subEntities() { return m_subEntities; }
    const std::list<KcDbObjectId>& subEntities() const { return m_subEntities; }
    // Every filer but the drawing file's: class, version, handles, data and
    // entity data; undo images also the sub-entity list.
    Kcad::ErrorStatus dwgOutCarriedFields(KcDbDwgFiler* filer) const;
    Kcad::ErrorStatus dwgInCarriedFields(KcDbDwgFiler* filer);
    // Deep-clones each source piece that opens into `target` (in a
    // database), which owns the copies.
    static void deepClonePieces(const std::list<KcDbObjectId>& sources, KcDbProxyEntityImp& target,
                                KcDbCloneIdMapping& mapping);
    // The sub-entities become owned by `owner`, written without opening;
    // nothing for a null owner.
    void adoptSubEntities(const KcDbObjectId& owner, KcDbDatabase* database) const;

private:
    std::list<KcDbObjectId> m_subEntities;
    resbuf* m_entityData = nullptr;
    std::vector<KcDbHandle> m_handles;
    std::vector<uint8_t> m_data;
    KyStringA m_className;
    KyStringA m_odClassName;
    int16_t m_classFileId = 0;
    ProxyType m_proxyType = kProxyEntity;
    int16_t m_entityVersion = 1;
};
