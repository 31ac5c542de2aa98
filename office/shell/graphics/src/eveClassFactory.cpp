#include "shell_graphics/eveClassFactory.h"

#include <cstring>
#include <new>

#include "common/pl_fb.h"

#include "common/component.h"
#include "framework/palCGlVarList.h"
#include "shell_graphics/eve2DRenderer.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"
#include "shell_graphics/eveImageRenderer.h"
#include "shell_graphics/eveTextRenderer.h"
#include "shell_graphics/veCBitmap.h"

namespace {

eveIFrameBuffer* Screen()
{
    void* found = nullptr;
    if (!common::Succeeded(palIGlVarMgr_GetVar(kGlVarGraphicsFactory, &found)) || found == nullptr) {
        return nullptr;
    }
    return static_cast<eveClassFactory*>(found)->GetFrameBuffer();
}

template <typename T>
void Write(void* out, T value)
{
    std::memcpy(out, &value, sizeof(value));
}

tqResult ScreenInfo(int kind, void* out)
{
    eveIFrameBuffer* fb = Screen();
    if (out == nullptr || fb == nullptr || kind < 0 || kind > 8) {
        return 0x80300000u;
    }
    switch (kind) {
        case 0: Write(out, fb->GetBuffer()); break;
        case 1: Write<uint32_t>(out, fb->GetWidth()); break;
        case 2: Write<uint32_t>(out, fb->GetHeight()); break;
        case 3: Write<uint32_t>(out, fb->GetBitPerPixel()); break;
        case 4: Write<uint32_t>(out, fb->GetBytePerLine()); break;
        case 5: Write<uint32_t>(out, fb->GetColorMode()); break;
        case 6: Write<uint32_t>(out, 0); break;
        case 7: Write<uint32_t>(out, *fb->GetHandle()); break;
        default: Write(out, 2.2); break;
    }
    return 0x40300000u;
}

tqResult ScreenSetInfo(int kind, uint32_t value)
{
    eveIFrameBuffer* fb = Screen();
    if (fb == nullptr || kind != 9) {
        return 0x80300000u;
    }
    fb->OnLockFlush(static_cast<uint8_t>(value & 0xFF));
    return 0x40300000u;
}

tqResult ScreenResize(int width, int height)
{
    eveIFrameBuffer* fb = Screen();
    return fb != nullptr ? static_cast<tqResult>(fb->ResizeFrameBuffer(width, height)) : 0x80300000u;
}

constexpr pl_IFB_ScreenHooks kScreenHooks{ScreenInfo, ScreenSetInfo, ScreenResize};

}  // namespace

eveClassFactory* eveClassFactory::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarGraphicsFactory, &found)) && found != nullptr) {
        return static_cast<eveClassFactory*>(found);
    }
    auto* factory = new (std::nothrow) eveClassFactory;
    if (factory == nullptr || factory->frameBuffer_ == nullptr || factory->renderer2D_ == nullptr ||
        factory->imageRenderer_ == nullptr) {
        delete factory;
        return nullptr;
    }
    return factory;
}

// The fonts' renderer joins the engine with the font layer.
eveITextRenderer* eveClassFactory::CreateTextRenderer() { return eveTextRenderer::Instance(); }

eveITextRenderer* eveClassFactory::GetTextRenderer() { return eveTextRenderer::GetIntance(); }

eveClassFactory::eveClassFactory() : common_ISingleton(framework::kMiddlewareScope)
{
    palIGlVarMgr_RegisterVar(kGlVarGraphicsFactory, this);
    pl_IFB_SetScreenHooks(&kScreenHooks);
    frameBuffer_ = new (std::nothrow) eveFrameBuffer();
    renderer2D_ = new (std::nothrow) eve2DRenderer();
    if (renderer2D_ != nullptr) {
        renderer2D_->SetPaintMode();
    }
    imageRenderer_ = new (std::nothrow) eveImageRenderer();
}

eveClassFactory::~eveClassFactory()
{
    while (freeContexts_ != nullptr) {
        eveGraphicContext* next = static_cast<eveGraphicContext*>(freeContexts_->poolLink);
        delete freeContexts_;
        freeContexts_ = next;
    }
    delete frameBuffer_;
    delete renderer2D_;
    delete static_cast<eveImageRenderer*>(imageRenderer_);
    pl_IFB_SetScreenHooks(nullptr);
    palIGlVarMgr_UnRegisterVar(kGlVarGraphicsFactory);
}

eveIFrameBuffer* eveClassFactory::GetFrameBuffer() { return frameBuffer_; }

eveIFrameBuffer* eveClassFactory::GetFrameBuffer(void* image)
{
    return image != nullptr ? static_cast<veCBitmap*>(image)->GetFrameBuffer() : nullptr;
}

eveIFrameBuffer* eveClassFactory::CreateOffSFrameBufffer(int width, int height)
{
    auto* fb = new (std::nothrow) eveFrameBuffer(width, height);
    if (fb != nullptr && fb->GetBuffer() == nullptr) {
        delete fb;
        return nullptr;
    }
    return fb;
}

eveIFrameBuffer* eveClassFactory::CreateOffSFrameBufffer(void* buffer, int width, int height)
{
    if (buffer == nullptr) {
        return nullptr;
    }
    auto* fb = new (std::nothrow) eveFrameBuffer(buffer, width, height);
    if (fb != nullptr && fb->GetBuffer() == nullptr) {
        delete fb;
        return nullptr;
    }
    return fb;
}

eveIGraphicContext* eveClassFactory::CreateGraphicContext(eveIFrameBuffer* fb)
{
    eveIFrameBuffer* target = fb != nullptr ? fb : frameBuffer_;
    if (freeContexts_ != nullptr) {
        eveGraphicContext* gc = freeContexts_;
        freeContexts_ = static_cast<eveGraphicContext*>(gc->poolLink);
        gc->poolLink = nullptr;
        gc->ReuseGC(target);
        return gc;
    }
    if (*target->GetHandle() == 0) {
        target->InitOnScreenFB();
    }
    auto* gc = new (std::nothrow) eveGraphicContext(target);
    if (gc == nullptr) {
        return nullptr;
    }
    gc->Set2DRenderer(renderer2D_);
    gc->SetImageRenderer(imageRenderer_);
    return gc;
}

void eveClassFactory::DeleteGraphicContext(eveIGraphicContext* gc)
{
    if (gc == nullptr) {
        return;
    }
    auto* context = static_cast<eveGraphicContext*>(gc);
    for (eveGraphicContext* c = freeContexts_; c != nullptr; c = static_cast<eveGraphicContext*>(c->poolLink)) {
        if (c == context) {
            return;
        }
    }
    context->poolLink = freeContexts_;
    freeContexts_ = context;
    context->Init();
}
