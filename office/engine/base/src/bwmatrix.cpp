#include "ebase/bwmatrix.h"

#include <algorithm>

#include "ebase/bpointarray.h"
#include "ebase/tq_math.h"
#include "ebase/tq_units.h"

void BWMatrix::setMatrix(double na, double nb, double nc, double nd, double ne, double nf)
{
    a = na;
    b = nb;
    c = nc;
    d = nd;
    e = ne;
    f = nf;
}

void BWMatrix::map(double x, double y, double* outX, double* outY) const
{
    *outX = a * x + c * y + e;
    *outY = b * x + d * y + f;
}

void BWMatrix::map(int32_t x, int32_t y, int32_t* outX, int32_t* outY) const
{
    double mx = 0;
    double my = 0;
    map(static_cast<double>(x), static_cast<double>(y), &mx, &my);
    *outX = TqFRound(static_cast<float>(mx));
    *outY = TqFRound(static_cast<float>(my));
}

BPoint BWMatrix::map(const BPoint& p) const
{
    BPoint mapped(0, 0);
    map(p.x, p.y, &mapped.x, &mapped.y);
    return mapped;
}

BPointArray BWMatrix::map(const BPointArray& points) const
{
    BPointArray mapped = points.TqCopy();
    for (uint32_t i = 0; i < mapped.count(); ++i) {
        BPoint& p = *mapped.at(i);
        p = map(p);
    }
    return mapped;
}

BRect BWMatrix::map(const BRect& r) const
{
    if (b != 0 || c != 0) {
        BPoint corners[] = {map(BPoint(r.left, r.top)), map(BPoint(r.right, r.top)), map(BPoint(r.right, r.bottom)),
                            map(BPoint(r.left, r.bottom))};
        BRect bounds(corners[0], corners[0]);
        for (const BPoint& corner : corners) {
            bounds.unionBoundaryRect(corner.x, corner.y);
        }
        return bounds;
    }
    return BRect(map(r.TopLeft()), map(r.BottomRight()));
}

BWMatrix BWMatrix::invert(bool* ok) const
{
    double det = a * d - b * c;
    if (ok != nullptr) {
        *ok = det != 0;
    }
    if (det == 0) {
        return BWMatrix();
    }
    return BWMatrix(d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det);
}

bool BWMatrix::operator==(const BWMatrix& m) const
{
    return a == m.a && b == m.b && c == m.c && d == m.d && e == m.e && f == m.f;
}

BWMatrix operator*(const BWMatrix& first, const BWMatrix& then)
{
    return BWMatrix(first.a * then.a + first.b * then.c, first.a * then.b + first.b * then.d,
                    first.c * then.a + first.d * then.c, first.c * then.b + first.d * then.d,
                    first.e * then.a + first.f * then.c + then.e, first.e * then.b + first.f * then.d + then.f);
}

BWMatrix& BWMatrix::operator*=(const BWMatrix& m) { return *this = *this * m; }

BWMatrix& BWMatrix::bmul(const BWMatrix& m) { return *this = m * *this; }

BWMatrix& BWMatrix::rotate(double degrees)
{
    double radians = degrees * 0.017453292519943295;
    double cosine = TqCos(radians);
    double sine = TqSin(radians);
    return bmul(BWMatrix(cosine, sine, -sine, cosine, 0, 0));
}

BWMatrix& BWMatrix::shear(double sh, double sv) { return bmul(BWMatrix(1, sv, sh, 1, 0, 0)); }

BWMatrix& BWMatrix::scale(double sx, double sy) { return bmul(BWMatrix(sx, 0, 0, sy, 0, 0)); }

BWMatrix& BWMatrix::translate(double dx, double dy) { return bmul(BWMatrix(1, 0, 0, 1, dx, dy)); }
