// The graphic context: frame buffer, renderers, a clip rectangle with its stack, pen, brush,
// dimming and XOR colour.
#pragma once

#include "common/component_heap.h"
#include "shell_graphics/eveIGraphicContext.h"

class eveGraphicContext final : public eveIGraphicContext, public common_IHeapOpInline {
public:
    // Clip (0, 0, width - 1, height - 1); one reference held on an off-screen buffer.
    explicit eveGraphicContext(eveIFrameBuffer* fb);
    ~eveGraphicContext() override;
    eveGraphicContext(const eveGraphicContext&) = delete;
    eveGraphicContext& operator=(const eveGraphicContext&) = delete;

    // Re-targets a pooled context; pen, brush, dimming and XOR colour stay as they were.
    void ReuseGC(eveIFrameBuffer* fb);
    // The colour as it is drawn: dimmed (and then opaque) while dimming is on.
    uint32_t GetColor(uint32_t color) const;
    // Fetches the text renderer on first need: false when there is none.
    bool CheckTextRenderer();

    void Init() override;
    void SetFrameBuffer(eveIFrameBuffer* fb) override;
    eveIFrameBuffer* GetFrameBuffer() override { return frameBuffer_; }
    void Set2DRenderer(eveI2DRenderer* renderer) override { renderer2D_ = renderer; }
    void SetTextRenderer(eveITextRenderer* renderer) override { textRenderer_ = renderer; }
    void SetImageRenderer(eveIImageRenderer* renderer) override { imageRenderer_ = renderer; }
    tq_tagRECT* GetClipRect() override { return &clip_; }
    void SetClipRect(const tq_tagRECT* rect) override;
    void ReleaseClipRect(tq_tagRECT* out) override;
    ST_EVE_PEN* GetPen() override { return &pen_; }
    void SetPen(const PAL_DC_PEN* pen, const PAL_DC_PEN_EXINFO* extra) override;
    void SetPen(const ST_EVE_PEN* pen) override;
    void SetBrush(const PAL_DC_BRUSH* brush, const PAL_DC_BRUSH_EXINFO* extra) override;
    void SetBrush(const ST_EVE_BRUSH* brush) override;
    ST_EVE_BRUSH* GetBrush() override { return &brush_; }
    void SetDimming(uint8_t dimming) override { dimming_ = dimming; }
    void SaveBG(tq_tagRECT* rect, void* stream) override;
    void* GetFont() override { return font_; }
    void SetFont(void* font) override { font_ = font; }
    int DrawPixel(tq_tagPOINT* p) override;
    uint32_t GetPixel(short x, short y) override;
    void Flush(const tq_tagRECT* rect) override;
    int DrawLine(tq_tagPOINT* p0, tq_tagPOINT* p1) override;
    int DrawRect(tq_tagRECT* rect) override;
    int DrawPolygon(tq_tagPOINT* points, int count) override;
    int DrawEllipse(tq_tagRECT* rect) override;
    int DrawCircle(tq_tagRECT* rect) override;
    int DrawSpline(tq_tagPOINT* points, int count) override;
    int FillRect(tq_tagRECT* rect, uint8_t opaque) override;
    int FillPolygon(tq_tagPOINT* points, int count) override;
    int FillEllipse(tq_tagRECT* rect) override;
    int FillCircle(tq_tagRECT* rect) override;
    int RenderPath(tq_tagPATH* path, uint8_t fill, void** cache, int* size) override;
    int DrawUnicodeText(void* font, int x, int y, uint16_t* text, uint32_t start, uint32_t count) override;
    int DrawUnicodeTextEx(void* font, tq_tagPOINT* at, uint16_t* text, uint32_t start, uint32_t count, tq_tagRECT* rect,
                          PAL_DC_TEXTALIGN* align) override;
    int MeasureUnicodeText(void* font, uint16_t* text, uint32_t start, uint32_t count, tq_tagSIZE* size) override;
    int MeasureUnicodeTextEx(void* font, uint16_t* text, uint32_t start, uint32_t count, tq_tagSIZE* size,
                             PAL_DC_TEXTALIGN* align) override;
    int GetLastOutputBoundary(tq_tagRECT* rect) override;
    int GetLastFillBoundary(tq_tagRECT* rect) override;
    int ReleasePathCache(void* cache) override;
    int RenderPathCache(void* cache, tq_tagRECT* rect) override;
    int GetLetterSpace() override { return letterSpace_; }
    void SetLetterSpace(int space) override;
    int GetWordSpace() override { return wordSpace_; }
    void SetWordSpace(int space) override { wordSpace_ = space; }
    int GetGlyphSize(void*, uint16_t, tq_tagSIZE*) override { return 0; }
    void SetXORMode(uint32_t* color) override;
    void SetPaintMode() override;
    uint32_t* GetXORColor() override { return xorColor_; }

    // The factory's pool of released contexts links through here.
    eveIGraphicContext* poolLink = nullptr;

private:
    struct ClipNode {
        int32_t left, top, right, bottom;
        ClipNode* next;
    };
    static void FreeNodes(ClipNode*& list);
    void WholeBufferClip();
    void TakeFrameBuffer(eveIFrameBuffer* fb);

    eveIFrameBuffer* frameBuffer_ = nullptr;
    eveI2DRenderer* renderer2D_ = nullptr;
    eveITextRenderer* textRenderer_ = nullptr;
    eveIImageRenderer* imageRenderer_ = nullptr;
    tq_tagRECT clip_{0, 0, 0, 0};
    ST_EVE_PEN pen_;
    ST_EVE_BRUSH brush_;
    void* font_ = nullptr;
    ClipNode* clipStack_ = nullptr;
    ClipNode* freeNodes_ = nullptr;
    int letterSpace_ = 0;
    int wordSpace_ = 0;
    uint8_t dimming_ = 0;
    uint32_t* xorColor_ = nullptr;
};
