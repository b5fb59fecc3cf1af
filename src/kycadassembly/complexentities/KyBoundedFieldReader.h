#pragma once

#include <cstdint>

#include "KcDbDwgFiler.h"
#include "KyStringA.h"

// Reads the fields of one record through a filer and stops at the first read
// that fails: every later read answers false and `status` keeps the first
// failure. Counts below 0 are damage (eInvalidInput). Lists are read item by item, so a
// count larger than the data left ends at the data's end without anything
// allocated ahead of it.
class KyBoundedFieldReader
{
public:
    explicit KyBoundedFieldReader(KcDbDwgFiler* filer) : m_filer(filer) {}

    bool ok() const { return m_status == Kcad::eOk; }
    Kcad::ErrorStatus status() const { return m_status; }
    void fail(Kcad::ErrorStatus status) { m_status = status; }
    KcDbDwgFiler* filer() const { return m_filer; }

    bool real(double& value) { return ok() && keep(m_filer->readReal(&value)); }
    bool real(float& value)
    {
        double wide = 0.0;
        if (!real(wide))
            return false;
        value = float(wide);
        return true;
    }
    // The first pair of double operations: always 8 bytes in the engine's file.
    bool fullReal(double& value) { return ok() && keep(m_filer->readDouble(&value)); }
    bool flag(bool& value) { return ok() && keep(m_filer->readBool(&value)); }
    // Cleared first, so a filer that gives nothing leaves it false.
    bool boolean(bool& value)
    {
        if (!ok())
            return false;
        value = false;
        return keep(m_filer->readBoolean(&value));
    }
    bool integer(int& value) { return ok() && keep(m_filer->readInt(&value)); }
    bool int16(int16_t& value) { return ok() && keep(m_filer->readInt16(&value)); }
    // An enumeration filed as its low 16 bits, read back zero-extended.
    template <class Enum>
    bool enum16(Enum& value)
    {
        uint16_t low = 0;
        if (!ok() || !keep(m_filer->readUInt16(&low)))
            return false;
        value = static_cast<Enum>(low);
        return true;
    }
    // A zero-terminated text; the stored one stays when the filer yields none.
    bool text(KyStringA& value)
    {
        const char* read = nullptr;
        if (!ok() || !keep(m_filer->readString(read)))
            return false;
        if (read)
            value = read;
        return true;
    }
    bool int8(int8_t& value) { return ok() && keep(m_filer->readInt8(&value)); }
    bool point(KcGePoint2d& value) { return ok() && keep(m_filer->readPoint2d(&value)); }
    bool vector(KcGeVector2d& value) { return ok() && keep(m_filer->readVector2d(&value)); }
    bool point(KcGePoint3d& value) { return ok() && keep(m_filer->readPoint3d(&value)); }
    bool vector(KcGeVector3d& value) { return ok() && keep(m_filer->readVector3d(&value)); }
    bool text(KyStringVariable& value) { return ok() && keep(m_filer->readStringVar(value)); }
    bool color(KcCmColor& value) { return ok() && keep(m_filer->readColor(value)); }
    bool count(int8_t& value) { return int8(value) && notNegative(value); }
    bool count(int16_t& value) { return ok() && keep(m_filer->readInt16(&value)) && notNegative(value); }
    bool count(int32_t& value) { return ok() && keep(m_filer->readInt32(&value)) && notNegative(value); }
    // A count filed with writeInt; a negative one is damage (360).
    bool intCount(int& value)
    {
        if (!integer(value))
            return false;
        if (value < 0)
            m_status = Kcad::eMemoryFilerExhausted;
        return ok();
    }

private:
    bool keep(Kcad::ErrorStatus status)
    {
        m_status = status;
        return ok();
    }
    template <class Count>
    bool notNegative(Count value)
    {
        if (value < 0)
            m_status = Kcad::eInvalidInput;
        return ok();
    }

    KcDbDwgFiler* m_filer;
    Kcad::ErrorStatus m_status = Kcad::eOk;
};
