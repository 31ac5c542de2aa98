// The version-information image, sent to the UI as a result.
#include "engine/engine_properties.h"
#include "engine/results.h"
#include "rt/try_frame.h"

namespace {

constexpr uint32_t kVersionResultCode = 8;

}  // namespace

extern "C" int TqShowVersionInfo(FennikResultCallback callback)
{
    if (IsViewerIdleMode() == 0 || gFennikPropertyHooks.versionImage == nullptr) {
        return 0;
    }
    return FennikEscapePoint(0, [callback] {
        FennikVersionInfo info{};
        info.pixels = gFennikPropertyHooks.versionImage(&info.width, &info.height);
        if (info.pixels == nullptr) {
            return 0;
        }
        info.one = 1;
        DeliverResult(callback, {kVersionResultCode, 0, 0, &info});
        return 1;
    });
}
