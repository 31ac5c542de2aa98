// Guide formulas and their parameters. A guide is computed at most once per conversion
// (the cache marks it while it is computed), so guides that refer to each other in a cycle
// end at the guide met again, which counts 0.
#include <cmath>
#include <numbers>

#include "ebase/tq_math.h"
#include "shapes/kdw_shape.h"
#include "kdw_shape_guide_scope.h"

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr uint16_t kOperationMask = 0xFF;
constexpr uint16_t kRef1 = 0x2000;
constexpr uint16_t kRef2 = 0x4000;
constexpr uint16_t kRef3 = 0x8000;

enum GuideState : uint8_t { kNotComputed = 0, kComputing = 1, kCached = 2 };

}  // namespace

double KDWShape::getEqutionValue(int n)
{
    const uint32_t count = geometry.guides.count();
    if (n < 0 || static_cast<uint32_t>(n) >= count) {
        return 0;
    }
    if (guideCache == nullptr || guideState == nullptr) {
        // Outside a conversion the value is computed with a cache of its own, so that no
        // guide is computed twice: guides of three references each to one another would
        // otherwise be computed a power of three times. Without memory it counts 0.
        ShapeGuideScope cache(*this);
        return guideCache != nullptr ? getEqutionValue(n) : 0;
    }
    switch (guideState[n]) {
        case kCached: return guideCache[n];
        case kComputing: return 0;
        default: break;
    }
    guideState[n] = kComputing;
    const double v = getEqutionValue(geometry.guides.at(static_cast<uint32_t>(n)));
    guideCache[n] = v;
    guideState[n] = kCached;
    return v;
}

double KDWShape::getEqutionConstValue(int16_t v, bool isRef)
{
    if (!isRef) {
        return v;
    }
    if ((static_cast<uint16_t>(v) & 0x400) != 0) {
        return getEqutionValue(static_cast<uint16_t>(v) & 0xFF);
    }
    switch (v) {
        case 1: return scaleX;
        case 2: return scaleY;
        case 3: return std::numbers::pi;
        case 11: return geometry.width;
        case 12: return geometry.height;
        case 320:
        case 321: return 0;
        case 322: return geometry.width * xLockFactor;
        case 323: return geometry.height * yLockFactor;
        default: break;
    }
    if (v >= 327 && v <= 336) {
        return adjust[v - 327];
    }
    return v;
}

double KDWShape::getEqutionValue(const _tagCSCalculation* guide)
{
    const uint16_t flags = guide->flags;
    const int op = flags & kOperationMask;
    const bool ref1 = (flags & kRef1) != 0;
    const bool ref2 = (flags & kRef2) != 0;
    const bool ref3 = (flags & kRef3) != 0;
    auto a = [&] { return getEqutionConstValue(guide->params[0], ref1); };
    auto b = [&] { return getEqutionConstValue(guide->params[1], ref2); };
    auto c = [&] { return getEqutionConstValue(guide->params[2], ref3); };
    switch (op) {
        case 0:
        case 14: return a() + b() - c();
        case 1: {
            const double product = a() * b();
            if (!ref3 && static_cast<uint16_t>(guide->params[2]) < 2) {
                return product;
            }
            return product / c();
        }
        case 2: return (a() + b()) / 2;
        case 3: return std::fabs(a());
        case 4: {
            const double x = a();
            const double y = b();
            return x < y ? x : y;
        }
        case 5: {
            const double x = a();
            const double y = b();
            return y < x ? x : y;
        }
        case 6: return a() > 0 ? b() : c();
        case 7: {
            const double x = a();
            const double y = b();
            const double z = c();
            return TqSqrt(x * x + y * y + z * z);
        }
        case 8: return TqAtan2(b(), a()) / kDegree;
        case 9: return a() * TqSin(b() * kDegree);
        case 10: return a() * TqCos(b() * kDegree);
        case 11: {
            const double x = a();
            const double y = b();
            return x * TqCos(TqAtan2(c(), y));
        }
        case 12: {
            const double x = a();
            const double y = b();
            return x * TqSin(TqAtan2(c(), y));
        }
        case 13: return TqSqrt(a());
        case 15: {
            const double x = a();
            const double y = b();
            const double r = x / y;
            return c() * TqSqrt(1 - r * r);
        }
        case 16: return a() * TqTan(b());
        case 17: {
            const double sum = a() + b();
            return sum / c();
        }
        case 18: return TqAtan2(b(), a());
        case 19: return a() * TqSin(b());
        case 20: {
            const double x = a();
            const double y = b();
            if (y < x) {
                return x;
            }
            const double z = c();
            return y > z ? z : y;
        }
        case 21: return a() * TqCos(b());
        case 22: return a() * TqTan(b() * kDegree);
        case 23: return a() + b() * 65536 - c() * 65536;
        case 24: return a() * TqSin(b() / 65536 * kDegree);
        case 25: return a() * TqCos(b() / 65536 * kDegree);
        case 128: {
            const double x = a();
            const double z = c();
            return TqSqrt(z * z - x * x);
        }
        case 129: {
            const double x = a();
            const double y = b();
            const double angle = c() * kDegree;
            return 10800 + TqCos(angle) * (x - 10800) + TqSin(angle) * (y - 10800);
        }
        case 130: {
            const double x = a();
            const double y = b();
            const double angle = c() * kDegree;
            return 10800 - TqSin(angle) * (x - 10800) + TqCos(angle) * (y - 10800);
        }
        default: return 0;
    }
}
