// The page background: the background shape's fill, read as a shape's fill is.
#include <memory>

#include "ebase/sv_stream.h"
#include "ole/ms_draw_records.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt/qbslide.h"
#include "ppt/qbstyle.h"

namespace {

constexpr uint16_t kFillBooleans = 447;
constexpr uint32_t kFilled = 0x10;
// A rectangle: a shape type filled by default.
constexpr int16_t kRectangle = 1;

}  // namespace

// The shape records of the background shape are the current shape record reader's.
int PptImportManager::ReadBackgroundInfo(SvStream& stream, ProcessData& data)
{
    if (data.pSlide == nullptr) {
        return 0;
    }
    const DffRecordHeader* opt = m_aShapeRecManager.GetRecordHeader(kMsofbtOPT, SEEK_FROM_BEGINNING);
    ReadOpt(stream, opt, nullptr);
    auto fill = std::make_unique<QbFillStyle>();
    if ((m_aPropSet.GetPropertyValue(kFillBooleans, 0) & kFilled) != 0) {
        QbShape carrier;
        carrier.shapeType = kRectangle;
        setFillAttribute(data.pPersistEntry, carrier, kRectangle);
        if (carrier.fillStyle != nullptr) {
            fill.reset(carrier.fillStyle);
            carrier.fillStyle = nullptr;
        }
    }
    data.pSlide->setBackGroundInfo(fill.release());
    return 1;
}
