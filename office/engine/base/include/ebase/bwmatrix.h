// The engine's 2D affine transform in double precision: (x, y) maps to
// (a x + c y + e, b x + d y + f). Integer mappings round half away from zero.
#pragma once

#include "ebase/brect.h"

class BPointArray;

class BWMatrix {
public:
    BWMatrix() { reset(); }
    BWMatrix(double na, double nb, double nc, double nd, double ne, double nf) { setMatrix(na, nb, nc, nd, ne, nf); }

    void reset() { setMatrix(1, 0, 0, 1, 0, 0); }
    void setMatrix(double na, double nb, double nc, double nd, double ne, double nf);

    void map(double x, double y, double* outX, double* outY) const;
    void map(int32_t x, int32_t y, int32_t* outX, int32_t* outY) const;
    BPoint map(const BPoint& p) const;
    // A deep copy with every point mapped.
    BPointArray map(const BPointArray& points) const;
    // Rotated or sheared: the bounding rectangle of the four mapped corners; otherwise the
    // mapped corners as they fall, so a negative scale gives right < left.
    BRect map(const BRect& r) const;

    // The inverse, or the identity with *ok false for a singular matrix; ok may be null.
    BWMatrix invert(bool* ok) const;

    bool operator==(const BWMatrix& m) const;
    bool operator!=(const BWMatrix& m) const { return !(*this == m); }
    // this = this x m: this transform first, then m.
    BWMatrix& operator*=(const BWMatrix& m);
    // this = m x this: m first, then this transform.
    BWMatrix& bmul(const BWMatrix& m);

    // Each puts its step in front: it acts on a point first.
    BWMatrix& rotate(double degrees);
    BWMatrix& shear(double sh, double sv);
    BWMatrix& scale(double sx, double sy);
    BWMatrix& translate(double dx, double dy);

    double a;
    double b;
    double c;
    double d;
    double e;
    double f;
};

// A x B: A first, then B.
BWMatrix operator*(const BWMatrix& first, const BWMatrix& then);
