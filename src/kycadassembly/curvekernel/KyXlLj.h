#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "curvekernel/KyJhDxSz.h"

class KyQx;
class KyZx;

// Chain flag bits.
namespace KyChainFlag
{
// Set by the owner: the chain counts no crossings.
constexpr uint32_t kNoCrossings = 0x01;
constexpr uint32_t kOwner2 = 0x02;
// The chain is left out of classification, crossing and line-hit queries.
constexpr uint32_t kSkipped = 0x04;
constexpr uint32_t kOwner8 = 0x08;
// The first curve starts where the last one ends (within 1e-6).
constexpr uint32_t kClosed = 0x10;
// A curve was appended without being joined to its predecessor.
constexpr uint32_t kUnjoined = 0x20;
} // namespace KyChainFlag

// An owning list of kernel curves meant to follow each other end to start:
// an open path or, when its ends meet, a closed loop.
class KyXlLj : public KyJhDxSz
{
public:
    KyXlLj();
    // Room for `capacity` curves.
    explicit KyXlLj(int32_t capacity);
    ~KyXlLj() override;

    virtual bool lacksFlag1() const { return (m_flags & KyChainFlag::kNoCrossings) == 0; }
    virtual bool lacksFlag2() const { return (m_flags & KyChainFlag::kOwner2) == 0; }
    virtual bool isSkipped() const { return (m_flags & KyChainFlag::kSkipped) != 0; }
    virtual bool lacksFlag8() const { return (m_flags & KyChainFlag::kOwner8) == 0; }
    virtual bool hasUnjoinedCurves() const { return (m_flags & KyChainFlag::kUnjoined) != 0; }
    // 0 when the chain is skipped; otherwise every curve's lineHitRanges with
    // the same slots, stopping at the first non-zero status.
    virtual int lineHitRanges(const KyZx& line, bool keepZero, double* nearestAhead, double* farthestAhead,
                              double* nearestBehind, double* farthestBehind) const;

    KyQx* curveAt(int32_t index) const;
    // Appends and owns `curve`; an unjoined curve sets the unjoined bit, even
    // as the first one. 2 (the caller keeps the curve) without storage.
    int appendCurve(KyQx* curve, bool joined);
    // Takes over every curve of `other` in order and empties it without
    // deleting; the chain's end parameter becomes the last curve's.
    int appendAll(KyJhDxSz& other);
    int startPoint(KcGePoint3d& point) const;
    int endPoint(KcGePoint3d& point) const;
    uint32_t flags() const { return m_flags; }
    void setFlag(uint32_t bits, bool on);
    double startParam() const { return m_start; }
    double endParam() const { return m_end; }
    // Empty chain: cleared and 14. Otherwise takes the range from the end
    // curves, sets the closed bit when both end points can be had and lie
    // within 1e-6 of each other, and compacts the storage.
    int update();
    // Nearest point of the chain: each curve's closestPointTo, joints counted
    // once, the first curve winning ties. Nothing answered: distance 1e30,
    // curve null, index -1. Null outputs are not written.
    void closestPoint(const KcGePoint3d& point, KcGePoint3d* closest, double* distance, KyQx** curve, double* t,
                      int32_t* index) const;
    // Adds every curve's crossings with `line` to count; 0 without counting
    // for a skipped chain or one that counts no crossings.
    int countLineCrossings(const KyZx& line, int& count) const;

private:
    uint32_t m_flags;
    double m_start;
    double m_end;
};

// Plain owning list of chains (and, for the path tracer, of its own kernel
// objects) with a tag that starts at 0.
class KyXlLjLb : public KyJhDxSz
{
public:
    KyXlLjLb() : m_tag(0) {}
    ~KyXlLjLb() override;
    int64_t tag() const { return m_tag; }
    void setTag(int64_t tag) { m_tag = tag; }

private:
    int64_t m_tag;
};
