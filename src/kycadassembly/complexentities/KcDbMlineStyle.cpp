/*
 * Implements the multiline style object: a name, a description, miter and cap flags, a fill color
 * and fill flag, start and end angles, and an ordered list of elements, each an offset, a color
 * and a linetype id. All of it is held in a KcDbMlineStyleImp. Getters assert read access and
 * setters assert write access before touching the Imp. Filing writes the base object first and
 * then the Imp fields in one fixed order, which dwgInFields reads back in the same order, so the
 * two must change together.
 */
#include "KcDbMlineStyle.h"

#include "KcDbDwgFiler.h"
#include "KcDbMlineStyleImp.h"
#include "KcRxClass.h"

namespace
{
KcRxObject* newMlineStyle()
{
    return new KcDbMlineStyle();
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbMlineStyle, "KcDbObject", &newMlineStyle, true)

KcDbMlineStyle::KcDbMlineStyle() : KcDbObject(new KcDbMlineStyleImp(this)) {}

KcDbMlineStyle::~KcDbMlineStyle() = default;

// The cast holds because the constructor always installs a KcDbMlineStyleImp.
KcDbMlineStyleImp* KcDbMlineStyle::getKcDbMlineStyleImp() const
{
    return static_cast<KcDbMlineStyleImp*>(getImpObject());
}

Kcad::ErrorStatus KcDbMlineStyle::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = KcDbObject::dwgInFields(filer);
    return status != Kcad::eOk ? status : getKcDbMlineStyleImp()->dwgInFields(filer);
}

Kcad::ErrorStatus KcDbMlineStyle::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbObject::dwgOutFields(filer);
    return status != Kcad::eOk ? status : getKcDbMlineStyleImp()->dwgOutFields(filer);
}

// The pointer comes from the stored string, so it is good only until the name is next set.
const char* KcDbMlineStyle::name() const
{
    assertReadEnabled();
    return getKcDbMlineStyleImp()->m_name.c_str();
}

// A null name is stored as an empty string; setDescription treats a null description the same way.
Kcad::ErrorStatus KcDbMlineStyle::setName(const char* name)
{
    assertWriteEnabled();
    getKcDbMlineStyleImp()->m_name = name ? name : "";
    return Kcad::eOk;
}

const char* KcDbMlineStyle::description() const
{
    assertReadEnabled();
    return getKcDbMlineStyleImp()->m_description.c_str();
}

Kcad::ErrorStatus KcDbMlineStyle::setDescription(const char* description)
{
    assertWriteEnabled();
    getKcDbMlineStyleImp()->m_description = description ? description : "";
    return Kcad::eOk;
}

// Each use defines, for one bool field of the Imp, a getter that asserts read access and a void
// setter that asserts write access.
#define KY_MLINE_STYLE_FLAG(GETTER, SETTER, FIELD)                                                                     \
    bool KcDbMlineStyle::GETTER() const                                                                                \
    {                                                                                                                  \
        assertReadEnabled();                                                                                           \
        return getKcDbMlineStyleImp()->FIELD;                                                                          \
    }                                                                                                                  \
    void KcDbMlineStyle::SETTER(bool on)                                                                               \
    {                                                                                                                  \
        assertWriteEnabled();                                                                                          \
        getKcDbMlineStyleImp()->FIELD = on;                                                                            \
    }

KY_MLINE_STYLE_FLAG(showMiters, setShowMiters, m_showMiters)
KY_MLINE_STYLE_FLAG(startSquareCap, setStartSquareCap, m_startSquareCap)
KY_MLINE_STYLE_FLAG(startRoundCap, setStartRoundCap, m_startRoundCap)
KY_MLINE_STYLE_FLAG(startInnerArcs, setStartInnerArcs, m_startInnerArcs)
KY_MLINE_STYLE_FLAG(endSquareCap, setEndSquareCap, m_endSquareCap)
KY_MLINE_STYLE_FLAG(endRoundCap, setEndRoundCap, m_endRoundCap)
KY_MLINE_STYLE_FLAG(endInnerArcs, setEndInnerArcs, m_endInnerArcs)
KY_MLINE_STYLE_FLAG(filled, setFilled, m_filled)
#undef KY_MLINE_STYLE_FLAG

const KcCmColor& KcDbMlineStyle::fillColor() const
{
    // Returns a reference into the Imp, so it reflects later setFillColor calls.
    assertReadEnabled();
    return getKcDbMlineStyleImp()->m_fillColor;
}

Kcad::ErrorStatus KcDbMlineStyle::setFillColor(const KcCmColor& color)
{
    assertWriteEnabled();
    getKcDbMlineStyleImp()->m_fillColor = color;
    return Kcad::eOk;
}

double KcDbMlineStyle::startAngle() const
{
    assertReadEnabled();
    return getKcDbMlineStyleImp()->m_startAngle;
}

Kcad::ErrorStatus KcDbMlineStyle::setStartAngle(double angle)
{
    assertWriteEnabled();
    getKcDbMlineStyleImp()->m_startAngle = angle;
    return Kcad::eOk;
}

double KcDbMlineStyle::endAngle() const
{
    assertReadEnabled();
    return getKcDbMlineStyleImp()->m_endAngle;
}

Kcad::ErrorStatus KcDbMlineStyle::setEndAngle(double angle)
{
    assertWriteEnabled();
    getKcDbMlineStyleImp()->m_endAngle = angle;
    return Kcad::eOk;
}

int KcDbMlineStyle::numElements() const
{
    assertReadEnabled();
    return int(getKcDbMlineStyleImp()->m_elements.size());
}

// The trailing bool is ignored. Elements are appended in call order with no sorting by offset;
// with two elements already present, the new one gets index 2.
Kcad::ErrorStatus KcDbMlineStyle::addElement(int& index, double offset, const KcCmColor& color,
                                             KcDbObjectId linetypeId, bool)
{
    assertWriteEnabled();
    auto& elements = getKcDbMlineStyleImp()->m_elements;
    elements.push_back({offset, color, linetypeId});
    index = int(elements.size()) - 1;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMlineStyle::getElementAt(int index, double& offset, KcCmColor& color,
                                               KcDbObjectId& linetypeId) const
{
    assertReadEnabled();
    const auto& elements = getKcDbMlineStyleImp()->m_elements;
    // Outputs are written only for an index in range; otherwise they keep their values and
    // eInvalidInput is returned.
    if (index < 0 || size_t(index) >= elements.size())
        return Kcad::eInvalidInput;
    offset = elements[size_t(index)].offset;
    color = elements[size_t(index)].color;
    linetypeId = elements[size_t(index)].linetype;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMlineStyle::setElement(int index, double offset, const KcCmColor& color,
                                             KcDbObjectId linetypeId)
{
    assertWriteEnabled();
    auto& elements = getKcDbMlineStyleImp()->m_elements;
    if (index < 0 || size_t(index) >= elements.size())
        return Kcad::eInvalidInput;
    elements[size_t(index)] = {offset, color, linetypeId};
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMlineStyle::removeElementAt(int index)
{
    assertWriteEnabled();
    auto& elements = getKcDbMlineStyleImp()->m_elements;
    if (index < 0 || size_t(index) >= elements.size())
        return Kcad::eInvalidInput;
    // Later elements move down one index, so indices returned by earlier addElement calls shift.
    elements.erase(elements.begin() + index);
    return Kcad::eOk;
}

KcDbMlineStyleImp::KcDbMlineStyleImp(KcDbMlineStyle* style) : KcDbObjectImp(style) {}

KcDbMlineStyleImp::~KcDbMlineStyleImp() = default;

// The description is filed before the name, then the seven flags in the loop's order. m_filled
// comes after the fill color, not with the other flags.
Kcad::ErrorStatus KcDbMlineStyleImp::dwgOutFields(KcDbDwgFiler* filer) const
{
    filer->writeString(m_description);
    filer->writeString(m_name);
    for (const bool flag : {m_showMiters, m_startSquareCap, m_startRoundCap, m_startInnerArcs, m_endSquareCap,
                            m_endRoundCap, m_endInnerArcs})
        filer->writeBoolean(flag);
    filer->writeColor(m_fillColor);
    filer->writeBoolean(m_filled);
    filer->writeDouble(m_startAngle);
    filer->writeDouble(m_endAngle);
    filer->writeInt(int(m_elements.size()));
    for (const Element& element : m_elements) {
        filer->writeDouble(element.offset);
        filer->writeColor(element.color);
        // Each element's linetype is filed as a hard pointer id.
        filer->writeHardPointerId(KcDbHardPointerId(element.linetype));
    }
    return Kcad::eOk;
}

// Fields are overwritten as they are read, so an error part way through leaves the earlier fields
// updated and the rest as they were.
Kcad::ErrorStatus KcDbMlineStyleImp::dwgInFields(KcDbDwgFiler* filer)
{
    KyStringA text;
    Kcad::ErrorStatus status = filer->readString(text);
    if (status != Kcad::eOk)
        return status;
    m_description = text;
    if ((status = filer->readString(m_name)) != Kcad::eOk)
        return status;
    // These are the same seven flags, in the same order, that dwgOutFields writes.
    for (bool* flag : {&m_showMiters, &m_startSquareCap, &m_startRoundCap, &m_startInnerArcs, &m_endSquareCap,
                       &m_endRoundCap, &m_endInnerArcs})
        if ((status = filer->readBoolean(flag)) != Kcad::eOk)
            return status;
    if ((status = filer->readColor(m_fillColor)) != Kcad::eOk || (status = filer->readBoolean(&m_filled)) != Kcad::eOk ||
        (status = filer->readDouble(&m_startAngle)) != Kcad::eOk ||
        (status = filer->readDouble(&m_endAngle)) != Kcad::eOk)
        return status;
    int count = 0;
    if ((status = filer->readInt(&count)) != Kcad::eOk)
        return status;
    // Elements are cleared only once the count has been read; a negative count then returns
    // eMemoryFilerExhausted with the list empty.
    m_elements.clear();
    if (count < 0)
        return Kcad::eMemoryFilerExhausted;
    // An element that fails to read is not added, and those read before it remain.
    for (int i = 0; i < count; ++i) {
        Element element;
        KcDbHardPointerId linetype;
        if ((status = filer->readDouble(&element.offset)) != Kcad::eOk ||
            (status = filer->readColor(element.color)) != Kcad::eOk ||
            (status = filer->readHardPointerId(&linetype)) != Kcad::eOk)
            return status;
        element.linetype = linetype;
        m_elements.push_back(element);
    }
    return Kcad::eOk;
}
