#include <algorithm>
#include <new>

#include "face_status.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "wordproc/filter_face.h"
#include "wordproc/txt_filter.h"

CConv2TxtFilter* s_pConv2TxtFilter = nullptr;

namespace {

// Raises the progress to `mark` percent unless it is already past `below`.
void ProgressAtLeast(int32_t below, int32_t mark)
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    if (status.progressDone <= below) {
        status.progressDone = std::min(status.progressTotal, mark);
    }
}

}  // namespace

int DezizEvavido_GetPagePtr_Txt(const char* path, int n, ViewerPageRequest* request)
{
    if (s_pConv2TxtFilter == nullptr) {
        g_FennikThreadAtom.progressDone = 0;
        g_FennikThreadAtom.progressTotal = kFaceProgressTotal;
        void* block = TqMalloc(static_cast<int>(sizeof(CConv2TxtFilter)));
        if (block == nullptr) {
            g_FennikThreadAtom.errorCode = -1;
            return 0;
        }
        s_pConv2TxtFilter = new (block) CConv2TxtFilter();
        if (s_pConv2TxtFilter->init(path) == 0) {
            return 0;
        }
        ProgressAtLeast(49, 50);
        if (s_pConv2TxtFilter->makePageData(n, request) == 0) {
            return 0;
        }
        ProgressAtLeast(79, 80);
        return FacePageDelivered();
    }
    return s_pConv2TxtFilter->makePageData(n, request) != 0 ? FacePageDelivered() : 0;
}

void DezizEvavido_Close_Txt()
{
    if (s_pConv2TxtFilter != nullptr) {
        s_pConv2TxtFilter->~CConv2TxtFilter();
        TqFree(s_pConv2TxtFilter);
        s_pConv2TxtFilter = nullptr;
    }
}
