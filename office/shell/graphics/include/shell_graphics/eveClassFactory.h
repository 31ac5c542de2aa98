// The graphics engine's one entry point for the porting API: the on-screen frame buffer, the
// 2D renderer, a pool of graphic contexts and the off-screen frame buffers.
#pragma once

#include <cstdint>

#include "framework/common_ISingleton.h"

class eveIFrameBuffer;
class eveFrameBuffer;
class eve2DRenderer;
class eveIGraphicContext;
class eveGraphicContext;
class eveITextRenderer;
class eveIImageRenderer;

class eveClassFactory final : public common_ISingleton {
public:
    // The factory of global variable 105, made on first use; null when it cannot be made.
    static eveClassFactory* Instance();
    // The text renderer singleton, made on first use; null when it cannot be made.
    static eveITextRenderer* CreateTextRenderer();
    static eveITextRenderer* GetTextRenderer();

    ~eveClassFactory() override;

    eveIFrameBuffer* GetFrameBuffer();
    // The off-screen frame buffer of an image handle; null for null or an image without one.
    eveIFrameBuffer* GetFrameBuffer(void* image);
    eveIFrameBuffer* CreateOffSFrameBufffer(int width, int height);
    // A frame buffer over the caller's pixels; null when there are none.
    eveIFrameBuffer* CreateOffSFrameBufffer(void* buffer, int width, int height);
    // A pooled context re-targeted, or a new one; null for the screen buffer (null) when
    // the context cannot be made.
    eveIGraphicContext* CreateGraphicContext(eveIFrameBuffer* fb);
    // Back to the pool (once), its frame buffer released.
    void DeleteGraphicContext(eveIGraphicContext* gc);
    eve2DRenderer* Get2DRenderer() { return renderer2D_; }
    eveIImageRenderer* GetImageRenderer() { return imageRenderer_; }

private:
    eveClassFactory();

    eveFrameBuffer* frameBuffer_ = nullptr;
    eve2DRenderer* renderer2D_ = nullptr;
    eveIImageRenderer* imageRenderer_ = nullptr;
    eveGraphicContext* freeContexts_ = nullptr;
};
