#include "shell_graphics/eveClassFactory.h"

#include <new>

#include "common/component.h"
#include "framework/palCGlVarList.h"
#include "shell_graphics/eve2DRenderer.h"
#include "shell_graphics/eveFrameBuffer.h"
#include "shell_graphics/eveGraphicContext.h"

eveClassFactory* eveClassFactory::Instance()
{
    void* found = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarGraphicsFactory, &found)) && found != nullptr) {
        return static_cast<eveClassFactory*>(found);
    }
    auto* factory = new (std::nothrow) eveClassFactory;
    if (factory == nullptr || factory->frameBuffer_ == nullptr || factory->renderer2D_ == nullptr) {
        delete factory;
        return nullptr;
    }
    return factory;
}

// The fonts' renderer joins the engine with the font layer.
eveITextRenderer* eveClassFactory::CreateTextRenderer() { return nullptr; }

eveITextRenderer* eveClassFactory::GetTextRenderer() { return nullptr; }

eveClassFactory::eveClassFactory() : common_ISingleton(framework::kMiddlewareScope)
{
    palIGlVarMgr_RegisterVar(kGlVarGraphicsFactory, this);
    frameBuffer_ = new (std::nothrow) eveFrameBuffer();
    renderer2D_ = new (std::nothrow) eve2DRenderer();
    if (renderer2D_ != nullptr) {
        renderer2D_->SetPaintMode();
    }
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
    palIGlVarMgr_UnRegisterVar(kGlVarGraphicsFactory);
}

eveIFrameBuffer* eveClassFactory::GetFrameBuffer() { return frameBuffer_; }

// No image carries a frame buffer until the image renderer is built.
eveIFrameBuffer* eveClassFactory::GetFrameBuffer(void*) { return nullptr; }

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
