#pragma once

#include <vector>

// The parameters of one segment of a multiline, the one that starts at its
// vertex: where each element line runs along it (`lineParams`) and where the
// background fill breaks (`fillParams`). Stored and filed as given.
struct KcMLSegment
{
    std::vector<double> lineParams;
    std::vector<double> fillParams;
};

typedef std::vector<KcMLSegment> KcMLSegmentArray;
