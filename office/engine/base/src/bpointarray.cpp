// BPointArray: construction, access and whole-array transforms.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "ebase/bpointarray.h"
#include "ebase/tq_math.h"
#include "rt/mem_pool.h"

namespace {

// The scratch buffer of shortPoints, shared by every array, and the heap pool it was
// taken from: a document close drops the whole heap, buffer and all.
int16_t* s_shortBuffer = nullptr;
int s_shortLength = 0;
long s_shortGeneration = 0;

void ForgetDroppedBuffer()
{
    if (s_shortGeneration != FennikHeapGeneration()) {
        s_shortBuffer = nullptr;
        s_shortLength = 0;
        s_shortGeneration = FennikHeapGeneration();
    }
}

int16_t Narrowed(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

BPointArray::BPointArray(int count, const int32_t* xy) { setPoints(count, xy); }

BPointArray::BPointArray(const BRect& r, bool closed)
{
    int32_t corners[] = {r.left, r.top, r.right, r.top, r.right, r.bottom, r.left, r.bottom, r.left, r.top};
    setPoints(closed ? 5 : 4, corners);
}

bool BPointArray::MakeRoom(uint32_t index, int count, bool exact)
{
    size_t end = 0;
    if (count < 0 || !TqSizeAdd(index, static_cast<size_t>(count), end)) {
        BGArrayRefuse();
        return false;
    }
    if (detach() == 0) {
        return false;
    }
    if (exact || end > this->count()) {
        return resize(static_cast<uint32_t>(end)) != 0;
    }
    return true;
}

void BPointArray::StorePairs(uint32_t index, int count, int32_t x0, int32_t y0, va_list rest)
{
    *at(index) = BPoint(x0, y0);
    for (int i = 1; i < count; ++i) {
        int32_t x = va_arg(rest, int32_t);
        int32_t y = va_arg(rest, int32_t);
        *at(index + static_cast<uint32_t>(i)) = BPoint(x, y);
    }
}

int BPointArray::setPoints(int count, const int32_t* xy) { return putPoints(0, count, xy, true); }

int BPointArray::putPoints(int index, int count, const int32_t* xy) { return putPoints(index, count, xy, false); }

int BPointArray::putPoints(int index, int count, const int32_t* xy, bool exact)
{
    if (index < 0 || !MakeRoom(static_cast<uint32_t>(index), count, exact)) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        *at(static_cast<uint32_t>(index + i)) = BPoint(xy[2 * i], xy[2 * i + 1]);
    }
    return 1;
}

int BPointArray::setPoints(int count, int32_t x0, int32_t y0, ...)
{
    if (count <= 0) {
        return count == 0 && MakeRoom(0, 0, true) ? 1 : 0;
    }
    if (!MakeRoom(0, count, true)) {
        return 0;
    }
    va_list rest;
    va_start(rest, y0);
    StorePairs(0, count, x0, y0, rest);
    va_end(rest);
    return 1;
}

int BPointArray::putPoints(int index, int count, int32_t x0, int32_t y0, ...)
{
    if (index < 0 || count <= 0) {
        return count == 0 ? 1 : 0;
    }
    if (!MakeRoom(static_cast<uint32_t>(index), count, false)) {
        return 0;
    }
    va_list rest;
    va_start(rest, y0);
    StorePairs(static_cast<uint32_t>(index), count, x0, y0, rest);
    va_end(rest);
    return 1;
}

int BPointArray::addPoints(int count, int32_t x0, int32_t y0, ...)
{
    if (count <= 0) {
        return count == 0 ? 1 : 0;
    }
    uint32_t start = this->count();
    if (!MakeRoom(start, count, false)) {
        return 0;
    }
    va_list rest;
    va_start(rest, y0);
    StorePairs(start, count, x0, y0, rest);
    va_end(rest);
    return 1;
}

int BPointArray::addPoints(const tagBPoint* pts, int count)
{
    if (count <= 0) {
        return count == 0 ? 1 : 0;
    }
    uint32_t start = this->count();
    if (!MakeRoom(start, count, false)) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        *at(start + static_cast<uint32_t>(i)) = pts[i];
    }
    return 1;
}

int BPointArray::addPoint(int32_t x, int32_t y) { return detach() != 0 && Add(BPoint(x, y)) != nullptr ? 1 : 0; }

void BPointArray::setPoint(uint32_t i, int32_t x, int32_t y)
{
    if (i < count() && detach() != 0) {
        *at(i) = BPoint(x, y);
    }
}

void BPointArray::point(uint32_t i, int32_t* x, int32_t* y) const
{
    *x = at(i)->x;
    *y = at(i)->y;
}

tagBPoint* BPointArray::getPoints() const
{
    if (count() == 0) {
        return nullptr;
    }
    auto* copy = static_cast<tagBPoint*>(TqAllocOrTerminate(size_t{count()} * sizeof(tagBPoint)));
    if (copy != nullptr) {
        for (uint32_t i = 0; i < count(); ++i) {
            copy[i] = *at(i);
        }
    }
    return copy;
}

int BPointArray::getPoints(tagBPoint* dst, int n) const
{
    if (count() == 0 || dst == nullptr) {
        return 0;
    }
    uint32_t copied = std::min(count(), static_cast<uint32_t>(std::max(n, 0)));
    for (uint32_t i = 0; i < copied; ++i) {
        dst[i] = *at(i);
    }
    return 1;
}

void BPointArray::translate(int32_t dx, int32_t dy)
{
    if (count() == 0 || detach() == 0) {
        return;
    }
    for (uint32_t i = 0; i < count(); ++i) {
        at(i)->Move(dx, dy);
    }
}

int BPointArray::SetOffset(int32_t dx, int32_t dy)
{
    translate(dx, dy);
    return static_cast<int>(count());
}

BRect BPointArray::GetBoundary(const tagBPoint* pts, int n)
{
    if (n <= 0) {
        return BRect(0, 0, 0, 0);
    }
    BRect bounds(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
    for (int i = 1; i < n; ++i) {
        bounds.unionBoundaryRect(pts[i].x, pts[i].y);
    }
    return bounds;
}

BRect BPointArray::boundingRect() const
{
    return GetBoundary(reinterpret_cast<const tagBPoint*>(data()), static_cast<int>(count()));
}

int16_t* BPointArray::shortPoints(int index, int n) const
{
    if (count() == 0 || n == 0 || index < 0 || static_cast<uint32_t>(index) >= count()) {
        return nullptr;
    }
    uint32_t available = count() - static_cast<uint32_t>(index);
    uint32_t wanted = n < 0 ? available : std::min(static_cast<uint32_t>(n), available);
    ForgetDroppedBuffer();
    if (static_cast<int>(wanted) > s_shortLength) {
        auto* grown = static_cast<int16_t*>(TqAllocOrTerminate(size_t{wanted} * 2 * sizeof(int16_t)));
        if (grown == nullptr) {
            return nullptr;
        }
        TqFree(s_shortBuffer);
        s_shortBuffer = grown;
        s_shortLength = static_cast<int>(wanted);
    }
    for (uint32_t i = 0; i < wanted; ++i) {
        const BPoint& p = *at(static_cast<uint32_t>(index) + i);
        s_shortBuffer[2 * i] = Narrowed(p.x);
        s_shortBuffer[2 * i + 1] = Narrowed(p.y);
    }
    return s_shortBuffer;
}

void BPointArray::cleanBuffers()
{
    ForgetDroppedBuffer();
    TqFree(s_shortBuffer);
    s_shortBuffer = nullptr;
    s_shortLength = 0;
}

void BPointArray::SetFlipPoints(const BPoint& centre, char vertical)
{
    if (count() == 0 || detach() == 0) {
        return;
    }
    for (uint32_t i = 0; i < count(); ++i) {
        BPoint& p = *at(i);
        if (vertical != 0) {
            p.y = 2 * centre.y - p.y;
        } else {
            p.x = 2 * centre.x - p.x;
        }
    }
}

void BPointArray::SetRotatePoints(const BPoint& centre, int degrees)
{
    if (degrees == 0 || count() == 0 || detach() == 0) {
        return;
    }
    float angle = static_cast<float>(degrees) * 0.017453292f;
    double cosine = TqCos(angle);
    double sine = TqSin(angle);
    for (uint32_t i = 0; i < count(); ++i) {
        BPoint& p = *at(i);
        double x = p.x - centre.x;
        double y = p.y - centre.y;
        p = BPoint(centre.x + BPoint(x * cosine - y * sine, 0.0).x, centre.y + BPoint(y * cosine + x * sine, 0.0).x);
    }
}

double BPointArray::getAngle(const BPoint& from, const BPoint& to)
{
    if (from == to) {
        return 0;
    }
    if (from.x == to.x) {
        return to.y < from.y ? 90 : 270;
    }
    if (from.y == to.y) {
        return to.x > from.x ? 0 : 180;
    }
    double a = TqAtan(static_cast<double>(from.y - to.y) / static_cast<double>(to.x - from.x)) * 57.29577951308;
    if (to.x < from.x) {
        a += 180;
    }
    if (a < 0) {
        a += 360;
    }
    return a;
}

BPointArray BPointArray::TqCopy() const
{
    BPointArray copy;
    copy.TqDuplicate(*this);
    return copy;
}

int BPointArray::Take(const BPointArray& figure, bool append)
{
    if (!append) {
        assign(figure);
        return 1;
    }
    return detach() != 0 ? Append(figure) : 0;
}
