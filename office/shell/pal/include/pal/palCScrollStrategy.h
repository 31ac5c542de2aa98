// How a scroll bar looks and where its buttons are: the classic 3D bar, a thin flat bar, a
// flat bar with small arrows, or round arrow buttons only. The bar asks its strategy for its
// thickness, its buttons and their hit tests, and hands it its painting.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqRect.h"

class palCDC;
class palCScrollBar;
class palCScrollManager;

class palCScrollStrategy : public common_IHeapOpInline {
public:
    explicit palCScrollStrategy(palCScrollBar* bar) : bar_(bar) {}
    virtual ~palCScrollStrategy() = default;
    palCScrollStrategy(const palCScrollStrategy&) = delete;
    palCScrollStrategy& operator=(const palCScrollStrategy&) = delete;

    // `rect` is the bar's own rectangle, (0, 0) at its top left.
    virtual void OnDraw(palCDC* dc, const tq_tagRECT& rect) = 0;
    // The window style the bar is made with.
    virtual int32_t CreateControl() const = 0;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetButtonSize() const = 0;
    virtual uint16_t GetMinThumbSize() const { return 0; }

    // Screen rectangles; a strategy without buttons answers empty ones (right < left).
    virtual tq_tagRECT GetUpButtonPltRect() const;
    virtual tq_tagRECT GetDownButtonPltRect() const;
    virtual tq_tagRECT GetHandlePltRect() const;
    tq_tagRECT GetThumbPltRect() const;
    // Screen points, tested within the bar's visible part.
    virtual bool PtInRect_UPButton(tq_tagPOINT at) const { return Hit(GetUpButtonPltRect(), at); }
    bool PtInRect_DNButton(tq_tagPOINT at) const { return Hit(GetDownButtonPltRect(), at); }
    virtual bool PtInRect_Handle(tq_tagPOINT at) const { return Hit(GetHandlePltRect(), at); }
    // 0 on the thumb, -1 before it, 1 after it.
    int PtInRect_FromHandle(tq_tagPOINT at) const;

    // The strategy a scroll manager's kind asks for; null for a kind without one.
    static palCScrollStrategy* ForKind(int32_t kind, palCScrollBar* bar);

protected:
    palCScrollBar* Bar() const { return bar_; }
    bool Hit(const tq_tagRECT& rect, tq_tagPOINT at) const;
    // The manager's colour for the bar's state.
    uint32_t Managed(int which) const;
    // A span along the bar (from `a` to `b`) and across it (from `c` to `d`) as a rectangle
    // of the bar's own coordinates.
    tq_tagRECT Span(int32_t a, int32_t b, int32_t c, int32_t d) const;
    void Fill(palCDC* dc, uint32_t colour, const tq_tagRECT& rect) const;
    // The thumb's span along the bar, cut where it would run into the far button.
    bool ThumbSpan(int32_t* start, int32_t* end) const;

private:
    palCScrollBar* bar_;
};

// The classic 3D bar in the colours of the bar's skin.
class palCNormalStrategy final : public palCScrollStrategy {
public:
    using palCScrollStrategy::palCScrollStrategy;
    void OnDraw(palCDC* dc, const tq_tagRECT& rect) override;
    int32_t CreateControl() const override { return 0; }
    uint32_t GetWidth() const override;
    uint32_t GetButtonSize() const override;
    uint16_t GetMinThumbSize() const override { return 4; }

private:
    void DrawArrow(palCDC* dc, int32_t middleAlong, bool towardsStart) const;
};

// The flat bars' common look: filled with the manager's thumb background, edged in its border.
class palCFlatStrategy : public palCScrollStrategy {
public:
    using palCScrollStrategy::palCScrollStrategy;
    void OnDraw(palCDC* dc, const tq_tagRECT& rect) override;
    int32_t CreateControl() const override { return kManagedBarStyle; }
    uint16_t GetMinThumbSize() const override { return 4; }
    static constexpr int32_t kManagedBarStyle = 0x80000;

protected:
    virtual void DrawButtons(palCDC*, const tq_tagRECT&) const {}
};

// A thin bar without buttons.
class palCThinStrategy final : public palCFlatStrategy {
public:
    using palCFlatStrategy::palCFlatStrategy;
    uint32_t GetWidth() const override;
    uint32_t GetButtonSize() const override { return 0; }
    tq_tagRECT GetUpButtonPltRect() const override { return {0, 0, -1, -1}; }
    tq_tagRECT GetDownButtonPltRect() const override { return {0, 0, -1, -1}; }
};

// A flat bar with small arrows in 7-pixel buttons.
class palCNormalExStrategy final : public palCFlatStrategy {
public:
    using palCFlatStrategy::palCFlatStrategy;
    uint32_t GetWidth() const override { return 10; }
    uint32_t GetButtonSize() const override { return 7; }

protected:
    void DrawButtons(palCDC* dc, const tq_tagRECT& rect) const override;
};

// Round arrow buttons drawn from a glyph, and no thumb.
class palCScrollExStrategy : public palCScrollStrategy {
public:
    using palCScrollStrategy::palCScrollStrategy;
    void OnDraw(palCDC* dc, const tq_tagRECT& rect) override { DrawScrollBar(dc, rect); }
    int32_t CreateControl() const override { return palCFlatStrategy::kManagedBarStyle; }
    uint32_t GetWidth() const override { return 13; }
    uint32_t GetButtonSize() const override { return 11; }
    virtual void DrawScrollBar(palCDC* dc, const tq_tagRECT& rect) = 0;

    static constexpr int kGlyphSize = 11;
    static const char kGlyph[kGlyphSize][kGlyphSize + 1];

protected:
    // The glyph with its point at the top (`down` false) or at the bottom, its top left at (x, y).
    void DrawGlyph(palCDC* dc, int32_t x, int32_t y, bool down) const;
};

class palCDynamicCircleExStrategy : public palCScrollExStrategy {
public:
    using palCScrollExStrategy::palCScrollExStrategy;
    void DrawScrollBar(palCDC* dc, const tq_tagRECT& rect) override;
    // The track between the buttons never takes a press.
    bool PtInRect_Handle(tq_tagPOINT) const override { return false; }
};

// Both buttons at the bottom of the bar, the up one just above the down one.
class palCDoubleCircleExStrategy final : public palCDynamicCircleExStrategy {
public:
    using palCDynamicCircleExStrategy::palCDynamicCircleExStrategy;
    tq_tagRECT GetUpButtonPltRect() const override;
};
