#pragma once

#include <string>

#include "KyExport.h"

class KyOcxObject;

// The host's callback object: extra data per drawing control and the
// percent-hex text escaping of the engine. The host derives from it and
// passes an instance to KyDraw::InitKyDraw; the engine owns it from then on.
// thread: the host's (OpenGL) thread.
class KYCAD_API IKyDraw
{
public:
    IKyDraw() = default;
    IKyDraw(const IKyDraw&) = default;
    IKyDraw& operator=(const IKyDraw&) = default;
    virtual ~IKyDraw();

    // Called once for each new control; the answer is its extra data.
    virtual void* createExData(KyOcxObject* control) = 0;
    // Called once for each control deleted, after its document is gone.
    virtual void freeExData(KyOcxObject* control) = 0;
    // Every byte as "%" and two upper-case hex digits.
    virtual std::string strToHex(const char* text);
    // The same for the characters up to the first zero byte.
    virtual std::string strToHex(const std::string& text);
    // Reverses strToHex; a "%" with fewer than two characters after it ends
    // the decoding.
    virtual std::string hexToStr(const std::string& text);

    // The registered object's strToHex and hexToStr; the engine's own
    // escaping when none is registered.
    static std::string do_strToHex(const char* text);
    static std::string do_strToHex(const std::string& text);
    static std::string do_hexToStr(const std::string& text);
};

// The callback object the engine registers when the host gives none: no
// extra data.
class KYCAD_API IKyDrawImpDefault : public IKyDraw
{
public:
    void* createExData(KyOcxObject*) override { return nullptr; }
    void freeExData(KyOcxObject*) override {}
};
