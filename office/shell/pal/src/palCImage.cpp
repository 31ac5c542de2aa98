#include "pal/palCImage.h"

#include "common/pl_results.h"
#include "pal/ref_counted.h"
#include "pal/window_results.h"
#include "shell_graphics/pl_image.h"

using namespace palwin;

namespace {

tqResult Answer(tqResult porting) { return porting == pl::kOk ? kOk : kFailed; }

}  // namespace

palCImage::~palCImage()
{
    if (handle_ != nullptr) {
        pl_IImage_Release(handle_);
        handle_ = nullptr;
    }
}

tqResult palCImage::AddRef() { return palref::AddRef(refs_); }

tqResult palCImage::Release() { return palref::Release(this, refs_); }

tqResult palCImage::QueryInterface(ECLSID id, void** out)
{
    return palref::Query(this, id, {kClassId, kInterfaceId}, out);
}

tqResult palCImage::SetDIBits(int kind, const uint8_t* data, int size, const tq_tagRECT* rect)
{
    if (kind == kEmptyKind && data == nullptr &&
        (rect == nullptr || rect->right < rect->left || rect->bottom < rect->top)) {
        return kBadArgument;
    }
    const tqResult made = pl_IImage_SetDIBits(kind, data, size, rect, &handle_);
    return made == pl::kOk && handle_ != nullptr ? kOk : kFailed;
}

tqResult palCImage::GetSize(tq_tagSIZE* out) const
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = {};
    return handle_ != nullptr ? Answer(pl_IImage_GetSize(handle_, out)) : kFailed;
}

tqResult palCImage::FillDIBits(int width, int height, uint32_t color)
{
    return handle_ != nullptr ? Answer(pl_IImage_FillDIBits(handle_, width, height, color)) : kFailed;
}

tqResult palCImage::BitBlt(PL_DC dc, const tq_tagPOINT& at, const tq_tagSIZE& size, int sourceX, int sourceY)
{
    if (handle_ == nullptr || dc == nullptr) {
        return kFailed;
    }
    return Answer(pl_IImage_BitBlt(handle_, dc, &at, &size, sourceX, sourceY));
}

tqResult palCImage::ShiftImage(const tq_tagPOINT& from, const tq_tagPOINT& to)
{
    return handle_ != nullptr ? Answer(pl_IImage_ShiftImage(handle_, &from, &to)) : kFailed;
}
