#pragma once

#include "KcGePoint3d.h"
#include "KcGeVector3d.h"

// The kernel's small helpers on 3-double points and vectors. A normal passed
// by pointer may be null, which means the Z axis. Tolerances are the kernel's
// fixed ones (KyKernelConstants.h).

// A copy of `normal`, or (0, 0, 1) when it is null.
KcGeVector3d vecNormalOrZ3(const KcGeVector3d* normal);
// True when every coordinate differs by less than 1e-9 (strictly).
bool vecIsEqual3(const KcGePoint3d& p, const KcGePoint3d& q);
bool vecIsEqual3(const KcGeVector3d& u, const KcGeVector3d& v);
KcGeVector3d vecNegate3(const KcGeVector3d& u);
// u multiplied by 1/s.
KcGeVector3d vecDivide3(const KcGeVector3d& u, double s);
KcGeVector3d vecCross3(const KcGeVector3d& u, const KcGeVector3d& v);
void vecScaleInPlace3(KcGeVector3d& u, double s);
void vecDivideInPlace3(KcGeVector3d& u, double s);
// Signed angle from u to v about `normal`, in (-pi, pi]. `kZeroVector` with angle 0
// when both the sine and the cosine part are within 1e-9 of 0.
int vecSignedAngle3(const KcGeVector3d& u, const KcGeVector3d& v, const KcGeVector3d* normal, double& angle);
// (u x v) . n
double vecTriple3(const KcGeVector3d& u, const KcGeVector3d& v, const KcGeVector3d& n);
// (u x v) . n with a null n meaning the Z axis: the signed turn from u to v
// for vectors in the XY plane.
double vecTripleZ3(const KcGeVector3d& u, const KcGeVector3d& v, const KcGeVector3d* n);
// Length, or 0 when the squared length is below 1e-15.
double vecLength3(const KcGeVector3d& u);
double pointDistance3(const KcGePoint3d& p, const KcGePoint3d& q);
// Makes u unit. `kZeroVector` with u unchanged when its length is at most 1e-9.
int vecNormalize3(KcGeVector3d& u);
// u := n x u: a quarter turn counter-clockwise about n for u perpendicular to n.
void vecTurnAboutNormal3(KcGeVector3d& u, const KcGeVector3d* normal);
// Turns the X and Y of u counter-clockwise by a pseudo-random angle between
// 60 and 120 degrees (cosine c = r/32767 - 0.5) and returns its sine.
double vecRandomTurn2(KcGeVector3d& u);
// Whether q lies within 2 tol of the line through p0 and p1 in the XY
// projection; always true when p0 and p1 are within tol of each other.
bool pointNearLineXY(const KcGePoint3d& p0, const KcGePoint3d& p1, const KcGePoint3d& q, double tol);
// Writes x, y, z at the cursor and advances it by 24 bytes; returns 0.
int writePoint3(const KcGePoint3d& p, unsigned char*& cursor);
int pointWriteSize();

// Divides u by its length only when the length exceeds `minLength` (the
// kernel's loose normalisation, 1e-6 for directions). Returns the length.
double vecNormalizeAbove3(KcGeVector3d& u, double minLength);

// Where `point` lies against the rectangle with corners a, b, c (b the common
// corner): 0 outside, 1 inside, 2 within tol of one pair of sides, 3 within
// tol of both (near a corner). A rectangle collapsed to a point gives 3
// within tol of it and 0 elsewhere.
int classifyPointInRectangle(const KcGePoint3d& point, const KcGePoint3d& a, const KcGePoint3d& b,
                             const KcGePoint3d& c, double tol);
