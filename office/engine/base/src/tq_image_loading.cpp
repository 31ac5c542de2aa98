#include "ebase/tq_image_loading.h"

#include <cstring>

#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/mem_pool.h"

TqImageLoadingBase::~TqImageLoadingBase()
{
    TqImageLoadingBase* rest = next;
    next = nullptr;
    while (rest != nullptr) {
        TqImageLoadingBase* after = rest->next;
        rest->next = nullptr;
        delete rest;
        rest = after;
    }
}

int TqImageLoadingBase::getCropInfo(double& left, double& top, double& right, double& bottom)
{
    top = bottom = left = right = 0;
    return 0;
}

void TqImageLoadingBase::CheckZoomImage(uint32_t newZoom)
{
    if (static_cast<int32_t>(newZoom) != zoom) {
        DeleteSavedImage();
    }
}

int TqImageLoadingBase::SaveImage(const void* src, int32_t length, void** copy, int32_t* copyLength)
{
    zoom = CallEngineHook(gFennikEngineHooks.painterZoom, 0);
    void* saved = length > 0 ? TqMalloc(length) : nullptr;
    if (saved != nullptr) {
        std::memcpy(saved, src, static_cast<size_t>(length));
    }
    *copy = saved;
    *copyLength = saved != nullptr ? length : 0;
    return 1;
}

int TqImageLoadingBase::LoadImage(void* src, int32_t length, void** copy, int32_t* copyLength)
{
    *copy = src;
    *copyLength = length;
    return 0;
}

Painter* getPainter() { return gpPaint; }

bool CanUseScreenBufferForTmpMemory(Painter* painter)
{
    return painter != nullptr && Tqcontext.container.screenMode != 1;
}

void* FennikScreenBitmapPtr()
{
    if (!CanUseScreenBufferForTmpMemory(getPainter())) {
        return nullptr;
    }
    return CallEngineHook(gFennikEngineHooks.painterScreenBitmap, static_cast<void*>(nullptr));
}
