#pragma once

// Axis-aligned boxes of the implementation geometry. A default box is empty: every
// minimum is 1e20 and every maximum -1e20, so adding the first point makes it that
// point.

struct KgeBox2d
{
    double minX = 1e20;
    double minY = 1e20;
    double maxX = -1e20;
    double maxY = -1e20;

    void addPoint(double x, double y)
    {
        if (x < minX)
            minX = x;
        if (y < minY)
            minY = y;
        if (x > maxX)
            maxX = x;
        if (y > maxY)
            maxY = y;
    }
};

struct KgeBox3d
{
    double minX = 1e20;
    double minY = 1e20;
    double minZ = 1e20;
    double maxX = -1e20;
    double maxY = -1e20;
    double maxZ = -1e20;

    void addPoint(double x, double y, double z)
    {
        if (x < minX)
            minX = x;
        if (y < minY)
            minY = y;
        if (z < minZ)
            minZ = z;
        if (x > maxX)
            maxX = x;
        if (y > maxY)
            maxY = y;
        if (z > maxZ)
            maxZ = z;
    }
};
