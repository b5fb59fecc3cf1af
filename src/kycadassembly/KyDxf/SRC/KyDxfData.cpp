/*
 * Keeps header-variable group codes in two maps under one mutex: a fixed default table filled once
 * by initDefaultCodes, and a table of codes recorded from files. Every name is upper-cased before
 * it is stored or looked up, so lookups ignore case, and getGroupCode consults the defaults before
 * the file codes.
 */
#include "KyDxfData.h"

void StringToUpper(KyStringA& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
}

KyDxfData::KyDxfData() = default;

KyDxfData::~KyDxfData() = default;

void KyDxfData::initDefaultCodes()
{
    static const struct
    {
        const char* name;
        int32_t code;
    } kDxfDataDefaults[] = {{"CLAYER", 8}, {"CELTSCALE", 40}, {"CELTYPE", 6}, {"TEXTSTYLE", 7}, {"CECOLOR", 62}};
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& entry : kDxfDataDefaults)
        m_defaultCodes.emplace(KyStringA(entry.name), entry.code);
}

bool KyDxfData::getGroupCode(const KyStringA& name, int& code) const
{
    KyStringA key(name);
    // Upper-casing happens on a private copy before the lock is taken, so "clayer" and "CLAYER"
    // both find code 8.
    StringToUpper(key);
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_defaultCodes.find(key);
    // Defaults are searched first, so a file that records CLAYER as 99 still reads back 8.
    if (found == m_defaultCodes.end()) {
        found = m_fileCodes.find(key);
        if (found == m_fileCodes.end())
            return false;
    }
    code = found->second;
    return true;
}

void KyDxfData::setGroupCode(const KyStringA& name, int code)
{
    KyStringA key(name);
    StringToUpper(key);
    std::lock_guard<std::mutex> guard(m_lock);
    m_fileCodes[key] = code;
}

std::map<KyStringA, int32_t> KyDxfData::fileGroupCodes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Returned by value, so the caller holds a snapshot that later setGroupCode calls do not
    // touch.
    return m_fileCodes;
}

void KyDxfData::setFileGroupCodes(const std::map<KyStringA, int32_t>& codes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_fileCodes = codes;
}
