// Layout and block output of rotated and aligned dimensions.
//
// The layout works in a local frame: origin point13, x along the dimension
// direction, y across it. It measures, builds the extension lines and the
// dimension line there, decides where the arrowheads and the text fit, and
// hands everything to WriteLinearDim, which turns it into drawing
// coordinates and appends the entities.
#include "MakeDimensions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "ArxData.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDimension.h"
#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbSymbolTable.h"
#include "KcDbTextStyleTable.h"
#include "KyDimGeometry.h"
#include "KyDimText.h"
#include "KyDimTextPlacement.h"
#include "KyNumeric.h"

// What the linear layout hands to its block output, in the local frame.
struct DimLinearOutput
{
    KcGePoint3d ext[4];          // extension line 1 start, end; line 2 start, end
    KcGePoint3d q[10];           // dimension-line points q0 to q9
    KcGePoint3d tips[2];         // tip of the second end, then of the first
    double boxWidth = 0.0;       // unturned text box
    double boxHeight = 0.0;
    KcGePoint3d corners[4];      // box corners at the text: top left, top right, bottom left, bottom right
    KcGePoint3d textOffset;      // text centre
    double cosDir = 1.0;
    double sinDir = 0.0;
    double textAngle = 0.0;
    std::string text;
    bool noDimensionLine = false;
    bool twoPieces = true;
    bool drawTextOutsideLine = false; // q4-q5
    bool drawLeader = false;          // q6-q7
    bool drawLanding = false;         // q8-q9
    bool landingRelative = false;
    bool arrowsInside = true;
};

namespace
{
constexpr double kLinearPi = 3.141592653589793;
constexpr double kLinearTwoPi = 6.283185307179586;
constexpr double kLinearQuarter = 1.570796326795;
constexpr double kLinearUpperBound = 1.570796326805;
constexpr double kLinearLowerBound = 4.712388980395;
constexpr double kLinearAlmostPi = 3.1415926535898;
constexpr double kLinearLeaderPi = 3.1415925535897933;
constexpr double kLinear75 = 1.3089969389958334;

bool linearNear(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

bool linearBetweenQuarters(double angle)
{
    return angle > kLinearUpperBound && angle < kLinearLowerBound;
}

// The measured box of `contents` as the dimension's text: width and height
// of its extents with the rotation given, plus 2|gap| each.
void linearMeasureText(const std::string& contents, double rotation, double height, const DimVarEntry* vars,
                       KcDbDatabase* database, double gap, double& width, double& boxHeight)
{
    auto text = std::make_unique<KcDbMText>();
    text->setAttachment(KcDbMText::kTopLeft);
    text->setContents(contents.c_str());
    text->setLocation(KcGePoint3d(0, 0, 0));
    text->setRotation(rotation);
    text->setTextHeight(height);
    text->setWidth(0.0);
    KcDbObjectId style = vars[kDimTxsty].objectId;
    if (style.isNull() && database) {
        KcDbSymbolTablePointer<KcDbTextStyleTable> table(database, KcDb::kForRead);
        KcDbObjectId named;
        if (table.m_openStatus == Kcad::eOk &&
            table.m_pObject->getAt(vars[kDimTxsty].strValue.c_str(), named, true) == Kcad::eOk)
            style = named;
        if (style.isNull())
            style = database->textstyle();
    }
    if (!style.isNull())
        text->setTextStyle(style);
    KcDbMTextImp::RecomputeMText(text.get(), 0);
    KcDbExtents extents;
    width = 2.0 * std::fabs(gap);
    boxHeight = 2.0 * std::fabs(gap);
    if (text->getGeomExtents(extents, false) == Kcad::eOk) {
        const double w = extents.maxPoint().x - extents.minPoint().x;
        const double h = extents.maxPoint().y - extents.minPoint().y;
        if (std::isfinite(w) && std::isfinite(h)) {
            width += w;
            boxHeight += h;
        }
    }
}

// The state of one linear run in the local frame.
struct LinearRun
{
    double theta = 0.0, cosT = 1.0, sinT = 0.0;
    double c = 0.0, l = 0.0, f = 0.0, d = 0.0, e = 0.0, h10 = 0.0;
    bool mirrored = false;
};

void linearMeasure(DimData* data, LinearRun& run, bool moveLineToText)
{
    for (int turn = 0; turn < 3; ++turn) {
        run.cosT = std::cos(run.theta);
        run.sinT = std::sin(run.theta);
        if (std::fabs(run.cosT) <= 1e-11)
            run.cosT = 0.0;
        if (std::fabs(run.sinT) <= 1e-11)
            run.sinT = 0.0;
        run.c = (data->point14.x - data->point13.x) * run.cosT + (data->point14.y - data->point13.y) * run.sinT;
        if (!(run.c < 0.0))
            break;
        run.theta += kLinearPi;
    }
    const KcGePoint3d& o = data->point13;
    auto along = [&](const KcGePoint3d& p) { return (p.x - o.x) * run.cosT + (p.y - o.y) * run.sinT; };
    auto across = [&](const KcGePoint3d& p) { return -(p.x - o.x) * run.sinT + (p.y - o.y) * run.cosT; };
    run.l = across(data->point10);
    run.f = across(data->point14);
    run.d = across(data->textPoint);
    run.e = along(data->textPoint);
    run.h10 = along(data->point10);
    run.mirrored = false;
    if (moveLineToText) {
        run.l = run.d;
        data->point10 = KcGePoint3d(o.x + run.h10 * run.cosT - run.d * run.sinT,
                                    o.y + run.h10 * run.sinT + run.d * run.cosT, o.z);
    }
    if (run.l < 0.0) {
        run.l = -run.l;
        run.f = -run.f;
        run.d = -run.d;
        run.mirrored = true;
    }
}

// A point at signed height `height` above (x0, y0) along the oblique direction.
KcGePoint3d linearOblique(double x0, double y0, double height, double oblique)
{
    return KcGePoint3d(x0 + height * std::sin(kLinearQuarter) * std::cos(oblique) / std::sin(oblique),
                       y0 + height, 0.0);
}
} // namespace

bool MakeDimensions::IsTickArrow(int index, const DimVarEntry* vars)
{
    if (!vars || (index != kDimBlk && index != kDimBlk1 && index != kDimBlk2))
        return false;
    std::string name = vars[index].strValue.c_str();
    for (char& ch : name)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return name == "_OBLIQUE" || name == "_ARCHTICK" || name == "_INTEGRAL" || name == "_NONE";
}

bool MakeDimensions::MakeLinearDim(DimData* data, KcDbDatabase* database, int mode)
{
    if (!data || !m_pDimVars)
        return false;
    DimVarEntry* vars = m_pDimVars;
    const double S = vars[kDimScale].realValue;
    const double a = vars[kDimAsz].realValue * S;
    const double g = vars[kDimGap].realValue * S;
    double h = vars[kDimTxt].realValue * S;
    if (std::fabs(data->textHeightOverride) > 1e-11)
        h = data->textHeightOverride;
    const double v = vars[kDimTvp].realValue * S;
    const double xDle = vars[kDimDle].realValue * S;
    const double xExe = vars[kDimExe].realValue * S;
    const double xExo = vars[kDimExo].realValue * S;
    const int tad = vars[kDimTad].intValue;
    const bool tih = vars[kDimTih].intValue != 0;
    const bool tix = vars[kDimTix].intValue != 0;
    const bool toh = vars[kDimToh].intValue != 0;
    const int fit = vars[kDimFit].intValue;
    const int just = vars[kDimJust].intValue;
    const int tmove = vars[kDimTmove].intValue;

    // 1. Start.
    const ArxData& arx = Ky::arxData();
    const int dragMode = arx.dimDragStatus;
    data->dragFlag = arx.dimDragSubStatus;
    if (std::fabs(data->textRotation) > 1e-11)
        data->textRotated = 1;
    const double textRotationAtStart = data->textRotation;
    bool tick1 = false, tick2 = false;
    if (vars[kDimSah].intValue) {
        tick1 = !vars[kDimBlk1].strValue.empty() && IsTickArrow(kDimBlk1, vars);
        tick2 = !vars[kDimBlk2].strValue.empty() && IsTickArrow(kDimBlk2, vars);
    } else if (!vars[kDimBlk].strValue.empty()) {
        tick1 = tick2 = IsTickArrow(kDimBlk, vars);
    } else {
        tick1 = tick2 = std::fabs(vars[kDimTsz].realValue) > 1e-11;
    }
    const bool ticks = tick1 || tick2;

    // 2. Direction.
    const int kind = data->dimType & ~(32 | 64 | 128);
    const bool aligned = kind == 1;
    LinearRun run;
    if (aligned) {
        data->rotation = DimVectorAngle(&data->point13, &data->point14);
    }
    run.theta = data->rotation;
    const double theta0 = run.theta;

    // 3. User text.
    const bool textFollows = data->dragFlag != 0 || tmove == 0;
    const bool upt = vars[kDimUpt].intValue != 0;
    const bool userText = dragMode == 2 || (upt && just != 3 && just != 4);
    if (textFollows && upt && just != 3 && just != 4)
        data->textPoint = data->point10;
    if (userText)
        data->dimType |= 128;
    const bool placed = (data->dimType & 128) != 0;

    // 4. and 5. Measure, then turn once when the line point says so.
    linearMeasure(data, run, textFollows && userText);
    {
        const double I = std::fabs(run.f);
        const double J = std::max(std::fabs(run.f), std::fabs(run.l));
        const double K = J < 1e-11 ? 0.0 : (run.l - run.f) / J;
        const bool level = J < 1e-11 || std::fabs(K) < 1e-11 || K < 0.0;
        const double span = std::max(std::fabs(run.c), std::fabs(run.h10));
        double turn = 0.0;
        bool second = true;
        if (run.h10 < 0.0) {
            turn = level ? kLinearQuarter : 0.0;
        } else if ((run.h10 >= 0.0 && run.h10 < run.c) || span < 1e-11 ||
                   std::fabs((run.h10 - run.c) / span) < 1e-11) {
            second = !level;
        } else {
            turn = run.l <= I ? kLinearQuarter : 0.0;
        }
        if (second) {
            double turned = data->rotation + turn;
            KyT::NormalizeAngPrecise(turned);
            data->rotation = turned;
            run.theta = turned;
            linearMeasure(data, run, textFollows && userText);
        }
    }
    const double c = run.c;
    double l = run.l;
    const double f = run.f;
    double d = run.d;
    double e = run.e;

    // 6. Lines.
    DimLinearOutput out;
    const double sign2 = f > l ? -1.0 : 1.0;
    out.ext[0] = KcGePoint3d(0, xExo, 0);
    out.ext[1] = KcGePoint3d(0, l + xExe, 0);
    out.ext[2] = KcGePoint3d(c, f + sign2 * xExo, 0);
    out.ext[3] = KcGePoint3d(c, l + sign2 * xExe, 0);
    KcGePoint3d* q = out.q;
    q[0] = q[1] = KcGePoint3d(0, l, 0);
    q[2] = q[3] = KcGePoint3d(c, l, 0);

    // 7. Oblique extension lines.
    const double ob = data->oblique;
    if (ob != 0.0 && std::fabs(std::sin(ob)) > 1e-11) {
        for (int i = 0; i < 2; ++i)
            out.ext[i] = linearOblique(0, 0, out.ext[i].y, ob);
        for (int i = 2; i < 4; ++i)
            out.ext[i] = linearOblique(c, f, out.ext[i].y - f, ob);
        q[0] = q[1] = linearOblique(0, 0, l, ob);
        q[2] = q[3] = linearOblique(c, f, l - f, ob);
    }
    // The two dimension-line ends at extension lines 1 and 2.
    const double x1 = q[0].x;
    const double xn = q[2].x;

    // 8. Text rotation preset.
    if (!tih && !data->textRotated)
        data->textRotation = data->rotation;

    // 9. Text and its box.
    MakeDimText(*data, out.text, c, "", 1, vars, database);
    data->measurement = c;
    double wr = 0.0, hr = 0.0, w = 0.0, hBox = 0.0;
    linearMeasureText(out.text, data->textRotation, h, vars, database, g, wr, hr);
    linearMeasureText(out.text, 0.0, h, vars, database, g, w, hBox);
    out.boxWidth = w;
    out.boxHeight = hBox;
    const KcDbExtents box(KcGePoint3d(0, 0, 0), KcGePoint3d(w, hBox, 0));

    // 10. Default position.
    if (textFollows)
        d = l;
    if (!placed || (data->textPoint.x == 0.0 && data->textPoint.y == 0.0))
        e = (x1 + xn) / 2.0;

    // 11. Test angle.
    const bool eInside = e > std::min(x1, xn) && e < std::max(x1, xn);
    double u = 0.0;
    if (data->textRotated)
        u = data->textRotation - run.theta;
    else if (!textFollows)
        u = (eInside ? tih : toh) ? -run.theta : 0.0;
    else if (toh)
        u = tih ? -run.theta : 0.0;
    else
        u = eInside && tih ? -run.theta : 0.0;
    // The box is laid in the local frame: a horizontal text stands at -theta there.

    // 12. Justification 1 and 2.
    if (textFollows && (just == 1 || just == 2) && !(dragMode == 2 && upt)) {
        KcGePoint3d x1p, x2p, corners[4];
        int16_t code1 = 0, code2 = 0;
        const KcDbExtents turnedBox(KcGePoint3d(0, 0, 0), KcGePoint3d(wr, hr, 0));
        DimTextBoxLineCrossings(turnedBox, u, KcGePoint3d(e, d, 0), q[0], q[2], x1p, x2p, corners, code1, code2);
        double m1, m2;
        if (code1 != 0) {
            m1 = (corners[0].x + corners[2].x) / 2.0;
            m2 = (corners[1].x + corners[3].x) / 2.0;
        } else {
            m1 = (corners[0].x + corners[1].x) / 2.0;
            m2 = (corners[2].x + corners[3].x) / 2.0;
        }
        const double lo = std::min(m1, m2), hi = std::max(m1, m2);
        if (c > 2 * a || !tih)
            e = just == 1 ? e - (lo - x1) : e - (hi - xn);
        else
            e = just == 1 ? -a : c + a;
    }

    bool arrowsInside = true;
    bool textInside = true;
    bool side = true;
    bool moved = false;
    double P = 0.0;
    double xa = 0.0, xb = 0.0;
    const bool emptyText = out.text.empty() || out.text == " ";
    const double laidAngle = tih ? u : 0.0;
    auto cross = [&](double& lo, double& hi) {
        KcGePoint3d p1, p2, corners[4];
        int16_t code1 = 0, code2 = 0;
        DimTextBoxLineCrossings(box, laidAngle, KcGePoint3d(e, d, 0), q[0], q[2], p1, p2, corners, code1, code2);
        for (int i = 0; i < 4; ++i)
            out.corners[i] = corners[i];
        lo = std::min(p1.x, p2.x);
        hi = std::max(p1.x, p2.x);
        if (!std::isfinite(lo) || !std::isfinite(hi) || code1 < 0 || code2 < 0)
            lo = hi = e;
    };
    auto gap = [&](double lo, double hi) {
        if (lo < x1 && hi < x1) {
            q[1] = q[0];
            q[3] = q[2];
        } else if (emptyText) {
            q[1].x = hi;
            q[3].x = lo;
        } else {
            q[1].x = lo;
            q[3].x = hi;
        }
    };

    if (textFollows) {
        // 13. Fit.
        cross(xa, xb);
        gap(xa, xb);
        const double Z = std::fabs(xb - xa);
        if (c > 2 * a + Z) {
            q[0].x += a;
            q[2].x -= a;
        } else if (((tad != 2 && !tih) || fit == 1) && Z < c) {
            arrowsInside = false;
        } else if (c <= 2.5 * a || just == 1 || just == 2) {
            arrowsInside = false;
            textInside = false;
        } else if (tix) {
            arrowsInside = false;
        } else if (fit > 2 && Z < c) {
            arrowsInside = false;
        } else {
            textInside = false;
        }
        P = std::fabs(e - xa);
        if (userText || (placed && dragMode != 0) || just == 1 || just == 2) {
            // Straddle correction.
            const double xNear = run.mirrored ? xb : xa;
            const double xOther = run.mirrored ? xa : xb;
            bool again = true;
            if (xNear <= x1) {
                side = false;
                if (e > x1 + 1e-11) {
                    if (textInside) {
                        e = 1.25 * a + P;
                    } else {
                        e = c / 2.0;
                        textInside = true;
                    }
                } else if (linearNear(e, x1, 1e-11)) {
                    e = a + c + P;
                    textInside = false;
                } else {
                    if (xb >= -a)
                        e = toh && !linearNear(data->rotation, 0.0, 1e-11) ? -(wr / 2.0 + a) : -(a + P);
                    textInside = false;
                }
            } else if (xOther < c) {
                textInside = true;
                again = false;
            } else if (e < c) {
                if (textInside) {
                    e = c - (1.25 * a + P);
                } else {
                    e = c / 2.0;
                    textInside = true;
                }
            } else {
                if (xNear <= a + c)
                    e = toh && !linearNear(data->rotation, 0.0, 1e-11) ? wr / 2.0 + a + c : a + c + P;
                textInside = false;
            }
            if (again) {
                cross(xa, xb);
                gap(xa, xb);
                P = std::fabs(e - xa);
                moved = true;
            }
        }

        // 14. Placed text in the drag modes that carry it.
        if (dragMode >= 3 && dragMode <= 5 && placed) {
            const KcGePoint3d& o = data->point13;
            e = (data->textPoint.x - o.x) * run.cosT + (data->textPoint.y - o.y) * run.sinT;
            d = -(data->textPoint.x - o.x) * run.sinT + (data->textPoint.y - o.y) * run.cosT;
            if (run.mirrored)
                d = -d;
            if (dragMode == 3)
                d = l;
        }

        const bool before = e < x1;
        const bool beyond = e > xn;
        // Outside tails: the first before extension line 1, the second
        // beyond extension line 2 (swapped when the text lies before line 1).
        auto tails = [&]() {
            const double start1 = tick1 ? 0.0 : a, run1 = tick1 ? xDle : a;
            const double start2 = tick2 ? 0.0 : a, run2 = tick2 ? xDle : a;
            if (before) {
                q[0].x = xn + start1;
                q[1].x = xn + start1 + run1;
                q[2].x = x1 - start2;
                q[3].x = x1 - start2 - run2;
            } else {
                q[0].x = x1 - start1;
                q[1].x = x1 - start1 - run1;
                q[2].x = xn + start2;
                q[3].x = xn + start2 + run2;
            }
        };
        // 21. Leaders, in the local frame: q6 start, q7 leader end, q8 the
        // landing's start (= q7), q9 its end.
        const double leaderLength = (vars[kDimExe].realValue + vars[kDimDli].realValue + vars[kDimExo].realValue) * S;
        const bool tofl = vars[kDimTofl].intValue != 0;
        auto midpoint = [](const KcGePoint3d& p1, const KcGePoint3d& p2) {
            return KcGePoint3d((p1.x + p2.x) / 2.0, (p1.y + p2.y) / 2.0, 0.0);
        };
        auto leaderAt = [&](const KcGePoint3d& from, double angle) {
            q[6] = from;
            q[7] = KcGePoint3d(from.x + leaderLength * std::cos(angle), from.y + leaderLength * std::sin(angle), 0.0);
            q[8] = q[7];
        };
        auto leader75 = [&](const KcGePoint3d& from) {
            leaderAt(from, kLinear75);
            q[9] = KcGePoint3d(q[8].x + (tad ? w : std::fabs(g)), q[8].y, 0.0);
            e = q[8].x + (tad ? 0.0 : std::fabs(g)) + w / 2.0;
            d = q[8].y;
            out.drawLeader = true;
            out.drawLanding = true;
        };
        auto leader90 = [&](const KcGePoint3d& from) {
            leaderAt(from, kLinearQuarter);
            out.drawLeader = true;
            if (moved)
                return; // the text stays where the fit put it
            // The landing and the text centre are offsets from q8 in drawing coordinates.
            double direction = kLinearLeaderPi;
            if (!side)
                direction = kLinearQuarter;
            else if ((run.theta > kLinearLeaderPi) != run.mirrored || linearNear(run.theta, 0.0, 1e-7) ||
                     linearNear(run.theta, kLinearLeaderPi, 1e-7))
                direction = 0.0;
            const double landing = tad ? w : std::fabs(g);
            q[9] = KcGePoint3d(landing * std::cos(direction), landing * std::sin(direction), 0.0);
            const double along = wr / 2.0 + (tad ? 0.0 : std::fabs(g));
            e = along * std::cos(direction);
            d = along * std::sin(direction) + (tad ? hr / 2.0 + (g < 0.0 ? std::fabs(g) : 0.0) : 0.0);
            out.landingRelative = true;
            out.drawLanding = true;
        };
        auto reflectedLeader = [&](bool drawLeader, double halfTurn) {
            double reflected = data->rotation;
            DimReflectTextAngle(run.mirrored, side, reflected);
            if (!moved) {
                q[6] = q[3];
                const double phi = reflected + kLinearLeaderPi;
                const double length = (tad || v != 0.0) ? wr : a;
                const double toText = (tad == 0 && v == 0.0) ? wr / 2.0 + a : wr / 2.0;
                q[7] = KcGePoint3d(q[6].x + length * std::cos(phi), q[6].y + length * std::sin(phi), 0.0);
                e = q[6].x + toText * std::cos(phi);
                d = q[6].y + toText * std::sin(phi);
            } else {
                const double cr = std::cos(reflected), sr = std::sin(reflected);
                q[7] = KcGePoint3d(e + wr / 2.0 * cr, d + wr / 2.0 * sr, 0.0);
                q[6] = KcGePoint3d(e + (wr / 2.0 + a) * cr, d + (wr / 2.0 + a) * sr, 0.0);
                q[3] = q[6];
            }
            // The dimension line moves to the leader's start, the extension lines end there.
            l = q[6].y;
            for (int i = 0; i < 6; ++i)
                q[i].y = l;
            const double end1 = l + xExo, end2 = f > l ? l - xExo : l + xExo;
            out.ext[1] = ob != 0.0 ? linearOblique(0, 0, end1, ob) : KcGePoint3d(out.ext[1].x, end1, 0);
            out.ext[3] = ob != 0.0 ? linearOblique(c, f, end2 - f, ob) : KcGePoint3d(out.ext[3].x, end2, 0);
            out.drawLeader = drawLeader && reflected != 0.0;
            if (!data->textRotated)
                data->textRotation = 0.0;
            if ((tad || v != 0.0) &&
                (linearNear(data->rotation, 0.0, 1e-11) || linearNear(data->rotation, halfTurn, 1e-11)))
                q[3].x += side ? wr : -wr;
        };

        if (!arrowsInside && !textInside) {
            // 15. Arrows and text outside.
            q[4] = KcGePoint3d(x1, l, 0);
            q[5] = KcGePoint3d(xn, l, 0);
            tails();
            const double tailEnd = q[3].x;
            if (tix) {
                out.drawTextOutsideLine = tofl;
                if (vars[kDimSoxd].intValue)
                    out.noDimensionLine = true;
            } else if (toh) {
                if (fit == 4) {
                    leader90(midpoint(q[4], q[5]));
                    out.drawTextOutsideLine = true;
                } else {
                    if (data->rotation != 0.0) {
                        reflectedLeader(just != 3 && just != 4, kLinearPi);
                    } else {
                        // Beside the second tail, half the turned width beyond its end.
                        e = before ? tailEnd - wr / 2.0 : tailEnd + wr / 2.0;
                        if (tad || v != 0.0)
                            q[3].x += side ? wr : -wr;
                    }
                    out.drawTextOutsideLine = tofl;
                }
                if (!data->textRotated)
                    data->textRotation = 0.0;
            } else {
                if (fit == 4) {
                    leader75(midpoint(q[4], q[5]));
                    out.drawTextOutsideLine = true;
                } else if (!moved) {
                    e = before ? tailEnd - wr / 2.0 : tailEnd + wr / 2.0;
                    if (tad || v != 0.0)
                        q[3].x += wr; // under the lifted text
                    out.drawTextOutsideLine = tofl;
                } else {
                    // The second tail runs to the moved text.
                    if (before) {
                        q[3].x = tad == 0 ? e + P : (side ? e + wr / 2.0 : e - wr / 2.0);
                    } else {
                        q[3].x = tad == 0 ? e - P : (side ? e + wr / 2.0 : e - wr / 2.0);
                        if (!run.mirrored && !side)
                            q[2].x += a;
                    }
                    out.drawTextOutsideLine = tofl;
                }
                if (!data->textRotated)
                    data->textRotation = data->rotation;
            }
        } else if (arrowsInside && !textInside && just != 3 && just != 4 ? true : (before || beyond)) {
            // 16. Text outside, arrows inside.
            q[0].x = ticks ? x1 - xDle : x1 + a;
            q[1].x = ticks ? xn : xn - a;
            if (before) {
                q[2].x = x1;
                if (ticks || fit != 4)
                    q[3].x = xb + (ticks ? xDle : a);
                if (!moved)
                    e = q[3].x - wr / 2.0;
            } else {
                // q2 stays at c, or a inside it where the fit moved the arrows in.
                q[3].x = q[2].x + (ticks ? xDle : (fit == 4 ? 0.0 : a));
                if (!moved)
                    e = q[3].x + wr / 2.0;
            }
            if (!toh || data->rotation == 0.0) {
                if (fit == 4) {
                    leader75(midpoint(q[0], q[1]));
                } else {
                    if (moved && !ticks) {
                        // The text moves clear of the extension line it lies beside,
                        // and the second piece leads from that line to it.
                        const double xs = side ? out.ext[2].x : out.ext[0].x;
                        const double m = std::max(wr / 2.0 + a, std::fabs(e - xs));
                        const bool wasBefore = e < out.ext[0].x;
                        q[2].x = xs;
                        e = side ? xs + m : xs - m;
                        double offset;
                        if (tad == 0)
                            offset = wasBefore ? wr / 2.0 : -wr / 2.0;
                        else if (wasBefore)
                            offset = side ? 1.5 * wr : -1.5 * wr;
                        else
                            offset = side ? -wr / 2.0 : wr / 2.0;
                        q[3].x = e + offset;
                    }
                    if (tad || v != 0.0)
                        q[3].x += wr;
                }
                if (!data->textRotated)
                    data->textRotation = data->rotation;
            } else {
                if (fit == 4)
                    leader90(midpoint(q[0], q[1]));
                else
                    reflectedLeader(true, kLinearLeaderPi);
                if (!data->textRotated)
                    data->textRotation = 0.0;
            }
            textInside = false;
        } else if (arrowsInside || just == 3 || just == 4) {
            // 17. Text inside, arrows inside.
            if (ticks) {
                q[0].x = x1 - (tick1 ? xDle : 0.0);
                q[2].x = xn + (tick2 ? xDle : 0.0);
            }
            const bool G = (((tad != 1 && v <= 0.0 && (tad == 0 || data->rotation != 0.0)) ||
                             (tih && data->rotation != 0.0)) &&
                            just != 3 && just != 4);
            bool onePiece = !G;
            if (G) {
                if (tad == 1)
                    onePiece = linearNear(data->rotation, kLinearAlmostPi, 1e-9);
                else if (tad == 2 || tad == 3) {
                    onePiece = true;
                    if (std::fabs(data->textRotation) <= 1e-11) {
                        double top = d;
                        for (const KcGePoint3d& corner : out.corners)
                            top = std::max(top, corner.y);
                        double shiftAcross = top - d + std::fabs(g);
                        if (tad == 3 && aligned) {
                            const bool leftToRight = data->point13.x > data->point14.x + 1e-11 ||
                                                     (linearNear(data->point13.x, data->point14.x, 1e-11) &&
                                                      data->point13.y > data->point14.y);
                            if (leftToRight != run.mirrored)
                                shiftAcross = -shiftAcross;
                        }
                        d += shiftAcross;
                    }
                }
            }
            if (onePiece) {
                q[1] = q[2];
                out.twoPieces = false;
            }
            if (!data->textRotated && just != 3 && just != 4)
                data->textRotation = tih ? 0.0 : data->rotation;
        } else {
            // 18. Text inside, arrows outside.
            q[4] = KcGePoint3d(x1, l, 0);
            q[5] = q[1];
            q[6] = KcGePoint3d(xn, l, 0);
            q[7] = q[3];
            tails();
            if (vars[kDimSoxd].intValue) {
                out.noDimensionLine = true;
            } else if (fit != 1 && fit != 3) {
                out.drawTextOutsideLine = true;
                out.drawLeader = (tad == 0 || tih) && v == 0.0;
            }
            if ((tad == 1 || v > 0.0) && !tih) {
                q[5] = q[6];
                out.drawLeader = false;
            } else if ((tad == 2 || tad == 3) && std::fabs(data->textRotation) <= 1e-11) {
                double top = d;
                for (const KcGePoint3d& corner : out.corners)
                    top = std::max(top, corner.y);
                d += top - d + std::fabs(g);
                q[1] = q[2];
                out.twoPieces = false;
            } else if (tad == 2 || tad == 3) {
                q[5] = q[7];
            }
            if (!data->textRotated)
                data->textRotation = tih ? 0.0 : data->rotation;
        }

        // 19. Justification 3 and 4.
        if ((just == 3 || just == 4) && dragMode != 2) {
            const KcGePoint3d& end = just == 3 ? out.ext[1] : out.ext[3];
            const KcGePoint3d& start = just == 3 ? out.ext[0] : out.ext[2];
            const double direction = end.y >= start.y ? 1.0 : -1.0;
            e = just == 3 ? x1 : xn;
            d = end.y + direction * wr / 2.0;
            data->textRotation = linearNear(data->rotation, 0.0, 1e-11) ? kLinearQuarter
                                                                         : data->rotation - kLinearQuarter;
        }
    } else {
        // 20. Text that does not follow the dimension line (a grip drag).
        KcGePoint3d p1, p2, corners[4];
        int16_t code1 = 0, code2 = 0;
        DimTextBoxLineCrossings(box, laidAngle, KcGePoint3d(e, d, 0), q[0], q[2], p1, p2, corners, code1, code2);
        for (int i = 0; i < 4; ++i)
            out.corners[i] = corners[i];
        KcGePoint3d s1, s2;
        const bool onLine = (code1 == 3 && code2 == 3) ||
                            DimTextBoxSegmentCrossings(box, laidAngle, KcGePoint3d(e, d, 0), q[0], q[2], s1, s2);
        const double lo = std::min(p1.x, p2.x), hi = std::max(p1.x, p2.x);
        if (e > x1 && e < xn && onLine && c >= 2.5 * a && lo >= x1 + a && hi <= xn - a) {
            q[1].x = lo;
            q[3].x = hi;
            const bool close = ((tad == 1 || v > 0.0) && (!tih || data->rotation == 0.0)) ||
                               (tad >= 2 && data->rotation == 0.0) || just == 3 || just == 4 ||
                               ((tad == 2 || tad == 3) && std::fabs(data->textRotation) > 1e-11);
            if (!placed && close) {
                q[1] = q[2];
                out.twoPieces = false;
            }
        } else if (c >= 2.5 * a) {
            q[1] = q[3] = q[2];
            out.twoPieces = false;
            if (tmove == 1) {
                // Beside-the-line leader: from the line's midpoint to the box
                // corner facing it, then along the line toward the text.
                const KcGePoint3d m((q[0].x + q[1].x) / 2.0, (q[0].y + q[1].y) / 2.0, 0.0);
                const double towardX = e >= m.x ? 1.0 : -1.0, towardY = d >= m.y ? 1.0 : -1.0;
                q[6] = m;
                q[7] = KcGePoint3d(e - towardX * w / 2.0, d - towardY * hBox / 2.0, 0.0);
                q[8] = q[7];
                const double landing = tad ? w : std::fabs(S * vars[kDimGap].realValue);
                q[9] = KcGePoint3d(q[8].x + towardX * landing, q[8].y, 0.0);
                out.drawLeader = true;
                out.drawLanding = true;
            }
        } else {
            q[4] = KcGePoint3d(x1, l, 0);
            q[5] = KcGePoint3d(xn, l, 0);
            q[0].x = x1 - (tick1 ? 0.0 : a);
            q[1].x = x1 - (tick1 ? 0.0 : a) - (tick1 ? xDle : a);
            q[2].x = xn + (tick2 ? 0.0 : a);
            q[3].x = xn + (tick2 ? 0.0 : a) + (tick2 ? xDle : a);
            out.drawTextOutsideLine = vars[kDimTofl].intValue != 0;
            arrowsInside = false;
        }
        textInside = true;
    }
    // Arrow tips at the ends of the extension lines on the dimension line.
    out.tips[0] = KcGePoint3d(xn, l, 0);
    out.tips[1] = KcGePoint3d(x1, l, 0);
    out.arrowsInside = arrowsInside;

    // 22. Final text angle.
    double textAngle = data->textRotation;
    if (data->textRotation == data->rotation && (!tih || !textInside) && (!toh || textInside))
        textAngle = linearBetweenQuarters(data->rotation) ? data->rotation - kLinearPi : data->rotation;

    // 23. Mirror back.
    if (run.mirrored) {
        for (KcGePoint3d& p : out.ext)
            p.y = -p.y;
        for (int i = 0; i < 10; ++i) {
            if (i != 9 || !out.landingRelative)
                out.q[i].y = -out.q[i].y;
        }
        for (KcGePoint3d& p : out.tips)
            p.y = -p.y;
        l = -l;
        if (!out.landingRelative)
            d = -d;
    }
    // The box corners handed on: laid unturned at the final text position
    // (for a relative landing, the offset from q8 turned back into the frame).
    {
        KcGePoint3d at(e, d, 0);
        if (out.landingRelative)
            at = KcGePoint3d(q[8].x + run.cosT * e + run.sinT * d, q[8].y - run.sinT * e + run.cosT * d, 0);
        KcGePoint3d p1, p2;
        int16_t code1 = 0, code2 = 0;
        const KcDbExtents handed(KcGePoint3d(0, 0, 0), KcGePoint3d(textInside ? w : wr, hBox, 0));
        DimTextBoxLineCrossings(handed, textInside ? laidAngle : 0.0, at, q[0], q[2], p1, p2, out.corners, code1,
                                code2);
    }

    // 24. Vertical text position.
    const bool outsideText = !textInside;
    bool lift = (tad && (outsideText || !tih || data->rotation == 0.0)) || (v > 0.0 && (outsideText || !tih));
    if (tad && (data->rotation == 0.0 || linearNear(data->rotation, kLinearPi, 1e-9)))
        lift = true;
    if (lift && textFollows && !out.landingRelative && !(placed && (dragMode == 4 || dragMode == 5))) {
        const double K = hBox / 2.0 + (g < 0.0 ? std::fabs(g) : 0.0);
        const bool horizontal = (tih && textInside) || (toh && outsideText);
        double offset;
        if (horizontal) {
            offset = K;
            if (v != 0.0 && tad == 0)
                offset = K + v;
            else if (tad == 2 && l < 0.0)
                offset = -K;
            if (v == 0.0 && tad == 0 && linearBetweenQuarters(run.theta))
                offset = -offset;
            // Along the drawing's y axis, expressed in the local frame.
            e += offset * run.sinT;
            d += offset * run.cosT;
        } else {
            double angle = textAngle;
            KyT::NormalizeAngPrecise(angle);
            if (linearBetweenQuarters(angle)) {
                offset = (tad == 0 && v != 0.0) ? -(K + v) : (l > 0.0 && tad == 2 ? K : -K);
            } else {
                offset = (tad == 2 && l < 0.0) ? -K : (tad == 0 && v != 0.0 ? K + v : K);
            }
            if (std::fabs(d - (l + offset)) > 1e-11)
                d += offset;
        }
    }

    // 25. Finish.
    data->textRotation = textRotationAtStart;
    if (aligned)
        data->rotation = theta0;
    out.textAngle = textAngle;
    out.textOffset = KcGePoint3d(e, d, 0);
    out.cosDir = run.cosT;
    out.sinDir = run.sinT;
    return WriteLinearDim(data, mode, out, vars, database) == 1;
}

int MakeDimensions::WriteLinearDim(DimData* data, int, const DimLinearOutput& out, DimVarEntry* vars,
                                   KcDbDatabase*)
{
    // 1. and 2.
    const int16_t current = DimCurrentLineWeight();
    double height = vars[kDimTxt].realValue * vars[kDimScale].realValue;
    if (std::fabs(data->textHeightOverride) > 1e-11)
        height = data->textHeightOverride;
    KyStringA arrow1, arrow2;
    GetArrowBlocks(m_pDatabase, data, vars, arrow1, arrow2);
    // 3.
    if (!openBlock())
        return 0;
    m_pBlock->setOrigin(KcGePoint3d(0, 0, 0));

    const KcGePoint3d& o = data->point13;
    const double cs = out.cosDir, sn = out.sinDir;
    auto image = [&](const KcGePoint3d& p) {
        return KcGePoint3d(cs * p.x - sn * p.y + o.x, cs * p.y + sn * p.x + o.y, o.z);
    };
    const int16_t clre = int16_t(vars[kDimClre].intValue), lwe = int16_t(vars[kDimLwe].intValue);
    const int16_t clrd = int16_t(vars[kDimClrd].intValue), lwd = int16_t(vars[kDimLwd].intValue);
    auto dimLine = [&](const KcGePoint3d& p1, const KcGePoint3d& p2) {
        return AddLine(m_strLayer, clrd, lwd, p1, p2, m_pBlock) == kDimWriteDone;
    };

    // 4. and 5.
    if (DimAddPoint(m_strLayer, clre, current, data->point13, m_pBlock) != kDimWriteDone ||
        DimAddPoint(m_strLayer, clre, current, data->point14, m_pBlock) != kDimWriteDone)
        return 0;
    if (!vars[kDimSe1].intValue &&
        AddLine(m_strLayer, clre, lwe, image(out.ext[0]), image(out.ext[1]), m_pBlock) != kDimWriteDone)
        return 0;
    if (!vars[kDimSe2].intValue &&
        AddLine(m_strLayer, clre, lwe, image(out.ext[2]), image(out.ext[3]), m_pBlock) != kDimWriteDone)
        return 0;

    // 6. Dimension line.
    KcGePoint3d q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = image(out.q[i]);
    const bool sd1 = vars[kDimSd1].intValue != 0, sd2 = vars[kDimSd2].intValue != 0;
    const int tad = vars[kDimTad].intValue;
    const KcGePoint3d t2 = image(out.tips[0]), t1 = image(out.tips[1]);
    const KcGePoint3d c0 = image(out.corners[0]), c2 = image(out.corners[2]);
    if (!out.noDimensionLine) {
        bool ok = true;
        if (!sd1 && !sd2) {
            ok = dimLine(q[0], q[1]) && (!out.twoPieces || dimLine(q[2], q[3]));
        } else if (sd2 && !sd1) {
            const double A = (q[3].x - t2.x) * (t1.x - t2.x) + (q[3].y - t2.y) * (t1.y - t2.y);
            const double B = (q[3].x - t2.x) * (q[3].x - t1.x) + (q[3].y - t2.y) * (q[3].y - t1.y) +
                             (q[3].z - t2.z) * (q[3].z - t1.z);
            if (A > 0 && B > 0) {
                ok = dimLine(q[2], q[3]);
            } else if (B > 0) {
                ok = dimLine(q[0], q[3]);
            } else {
                const bool across = std::fabs((c2.x - c0.x) * (q[3].x - q[1].x) + (c2.y - c0.y) * (q[3].y - q[1].y)) <=
                                    1e-11;
                ok = dimLine(q[0], tad != 0 && across ? q[3] : q[1]);
            }
        } else if (sd1 && !sd2) {
            const double A = (q[3].x - t2.x) * (q[3].x - t1.x) + (q[3].y - t2.y) * (q[3].y - t1.y) +
                             (q[3].z - t2.z) * (q[3].z - t1.z);
            const double B = (t1.x - t2.x) * (q[3].x - t2.x) + (t1.y - t2.y) * (q[3].y - t2.y);
            const KcGePoint3d far = A > 0 && B > 0 ? q[1] : q[2];
            KcGePoint3d nearPoint = q[3];
            if (tad > 0 && A < 0 &&
                std::fabs((c2.x - c0.x) * (far.x - q[3].x) + (c2.y - c0.y) * (far.y - q[3].y)) < 1e-11) {
                KcGePoint3d crossing;
                if (LineIntersection(q[3], far, c0, c2, false, crossing) == kDimWriteDone)
                    nearPoint = crossing;
            }
            ok = dimLine(far, nearPoint);
        }
        if (!ok)
            return 0;
    }

    // 7. and 8. Arrowheads.
    auto arrowDirection = [&](const KcGePoint3d& tip, double inward) {
        const KcGePoint3d from = image(KcGePoint3d(tip.x + inward, tip.y, 0));
        const KcGePoint3d to = image(tip);
        return DimVectorAngle(&from, &to);
    };
    if (!sd1 && !out.noDimensionLine) {
        if (!dimLine(q[0], q[1]))
            return 0;
        const double direction = arrowDirection(out.tips[1], out.arrowsInside ? 1.0 : -1.0);
        if (!AddArrowhead(out.tips, arrow1, m_pBlock, sn, cs, direction, !out.arrowsInside, false, o, data, vars))
            return 0;
    }
    if (!sd2 && !out.noDimensionLine) {
        if (out.twoPieces && !dimLine(q[2], q[3]))
            return 0;
        const double direction = arrowDirection(out.tips[0], out.arrowsInside ? -1.0 : 1.0);
        if (!AddArrowhead(out.tips, arrow2, m_pBlock, sn, cs, direction, out.arrowsInside, true, o, data, vars))
            return 0;
    }

    // 9. Extra lines.
    const KcGePoint3d q8 = image(out.q[8]);
    if (out.drawTextOutsideLine && !dimLine(image(out.q[4]), image(out.q[5])))
        return 0;
    if (out.drawLeader && !dimLine(image(out.q[6]), image(out.q[7])))
        return 0;
    if (out.drawLanding) {
        const KcGePoint3d end = out.landingRelative
                                    ? KcGePoint3d(q8.x + out.q[9].x, q8.y + out.q[9].y, q8.z + out.q[9].z)
                                    : image(out.q[9]);
        if (!dimLine(q8, end))
            return 0;
    }

    // 10. and 11. The text.
    data->textPoint = out.landingRelative ? KcGePoint3d(q8.x + out.textOffset.x, q8.y + out.textOffset.y,
                                                        q8.z + out.textOffset.z)
                                          : image(out.textOffset);
    if (DimAddMText(m_strLayer, int16_t(vars[kDimClrt].intValue), int16_t(data->lineWeight), data->textPoint,
                    height, KyStringA(out.text.c_str()), out.textAngle, 0.0, vars[kDimTxsty].strValue,
                    vars[kDimTxsty].objectId, KcDbMText::kMiddleCenter, m_pBlock) != kDimWriteDone)
        return 0;

    // 12. A frame around the text for a negative gap.
    if (vars[kDimGap].realValue * vars[kDimScale].realValue < 0.0) {
        const double hw = out.boxWidth / 2.0, hh = out.boxHeight / 2.0;
        const double ca = std::cos(out.textAngle), sa = std::sin(out.textAngle);
        const KcGePoint3d& t = data->textPoint;
        auto corner = [&](double x, double y) { return KcGePoint3d(t.x + x * ca - y * sa, t.y + x * sa + y * ca, t.z); };
        if (!AddFrame(clrd, lwd, corner(-hw, hh), corner(hw, hh), corner(-hw, -hh), corner(hw, -hh), m_pBlock))
            return 0;
    }
    return 1;
}
