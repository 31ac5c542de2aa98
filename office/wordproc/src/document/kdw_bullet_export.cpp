// Drawn bullets as small bullet templates, and the text rectangle of a shape whose text is
// turned.
#include <cmath>
#include <utility>

#include "kdw_template_records.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"

namespace {

constexpr int16_t kBulletShape = 210;

struct BulletSize {
    uint16_t code;
    double factor;
};
// Searched in this order; codes not in it take the first entry's factor.
constexpr BulletSize kBulletSizes[] = {
    {8226, 0.296}, {117, 1.0},  {167, 0.37}, {9675, 0.703}, {108, 0.703}, {9679, 0.5},  {118, 0.785}, {216, 0.777},
    {252, 0.814},  {9633, 0.9}, {9632, 0.9}, {9635, 0.5},   {110, 0.7},   {9642, 0.37}, {8211, 0.7},  {45, 0.36},
};

double BulletFactor(uint16_t code)
{
    for (const BulletSize& entry : kBulletSizes) {
        if (entry.code == code) {
            return entry.factor;
        }
    }
    return kBulletSizes[0].factor;
}

int8_t BulletShapeCode(uint16_t code)
{
    switch (code) {
        case 45:
        case 8211: return 9;
        case 110:
        case 167:
        case 9635:
        case 9642: return 5;
        case 117: return 3;
        case 118: return 4;
        case 216: return 7;
        case 252: return 8;
        case 9632: return 13;
        case 9633: return 6;
        case 9675: return 2;
        default: return 1;
    }
}

}  // namespace

int CKDWExport::AddKDWBullet(KDWPage* viewerPage, CFrame* frame, int32_t x, int32_t y, int32_t advance, int32_t size,
                             int32_t colour, uint16_t code)
{
    const FennikDoc* doc = theDOvizDoc;
    if (code == 167 && doc != nullptr && (doc->docFlags & FennikDoc::kWordOrigin) != 0) {
        code = 9632;
    }
    const auto side = static_cast<int32_t>(static_cast<int32_t>(advance * 0.865) * BulletFactor(code));
    const uint32_t lostBefore = templateRecordsLost;
    const int32_t top = static_cast<int32_t>(y + (size * 0.8 - side) / 2);
    kdw_records::HeldTemplate tmpl =
        kdw_records::NewTemplate(*this, kBulletShape, BRect(x, top, x + side, top + side), 0, 0);
    if (tmpl == nullptr) {
        return 0;
    }
    if (auto* bullet = kdw_records::Add<KDWTmplPropBullet>(*this, tmpl.get(), 22); bullet != nullptr) {
        bullet->bulletKind = BulletShapeCode(code);
        bullet->color = GetQColor(colour);
    }
    if (viewerPage == nullptr && frame != nullptr) {
        kdw_records::DropFrameTemplate(frame);
    }
    return kdw_records::Place(*this, viewerPage, frame, std::move(tmpl), lostBefore) ? 1 : 0;
}

int CKDWExport::setFrameRectByAngle(const CShape* shape, BRect& rect, BRect& copy)
{
    // The shape keeps no separate flag for turned text: a text angle is the flag.
    const int32_t angle = shape != nullptr ? shape->textRotation : 0;
    if (angle == 0 || angle == 180) {
        return 0;
    }
    copy = rect;
    const double turn = -angle * 0.017453292;
    const double cx = (rect.left + rect.right) / 2.0;
    const double cy = (rect.top + rect.bottom) / 2.0;
    const double x = rect.left - cx;
    const double y = rect.top - cy;
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    int32_t left = static_cast<int32_t>(std::lround(cx + x * std::cos(turn) - y * std::sin(turn)));
    int32_t top = static_cast<int32_t>(std::lround(cy + x * std::sin(turn) + y * std::cos(turn)));
    if (angle == 90) {
        top -= width;
    } else if (angle == 270) {
        left -= height;
    }
    rect = BRect(left, top, left + height, top + width);
    return 1;
}
