#pragma once

#include <string>

#include "KcGePoint3d.h"

// What the linear layout hands to its block output, in the local frame.
struct DimLinearOutput
{
    KcGePoint3d ext1Start, ext1End, ext2Start, ext2End; // the extension lines
    // The dimension line in two pieces: the first from its outer end at
    // extension line 1, the second from its outer end at extension line 2,
    // each to its inner end at the text gap (or outward, as a tail).
    KcGePoint3d piece1Start, piece1End, piece2Start, piece2End;
    // The line between the extension lines when the text or the arrowheads
    // are outside; with the text inside and the arrowheads outside, its first
    // part (the second part is then leaderStart-leaderEnd).
    KcGePoint3d outsideLineStart, outsideLineEnd;
    KcGePoint3d leaderStart, leaderEnd;   // the slanted part of a text leader
    KcGePoint3d landingStart, landingEnd; // and its landing
    KcGePoint3d tips[2];                  // tip of the second end, then of the first
    double boxWidth = 0.0;                // unturned text box
    double boxHeight = 0.0;
    KcGePoint3d corners[4]; // box corners at the text: top left, top right, bottom left, bottom right
    KcGePoint3d textOffset; // text centre
    double cosDir = 1.0;
    double sinDir = 0.0;
    double textAngle = 0.0;
    std::string text;
    bool noDimensionLine = false;
    bool twoPieces = true;
    bool drawTextOutsideLine = false; // outsideLineStart-outsideLineEnd
    bool drawLeader = false;          // leaderStart-leaderEnd
    bool drawLanding = false;         // landingStart-landingEnd
    bool landingRelative = false;     // landingEnd and textOffset are offsets from landingStart in the drawing
    bool arrowsInside = true;
};
