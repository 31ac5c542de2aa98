// The colour picker's two palettes: the hue bar, one colour of the hue circle per pixel
// column with a marker over the chosen one, and the saturation and brightness square of a
// hue (white to the hue across its top, down to black), drawn into a 16-bit image, with a
// marker whose centre picks the colour. Each tells its listener what the finger chose.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "ui/dvDrawable.h"
#include "ui/dvUnit.h"
#include "ui/dvWidget.h"

class dvIHueChangeListener {
public:
    virtual void OnHueChanged(unsigned long colour) = 0;

protected:
    ~dvIHueChangeListener() = default;
};

class dvIColorChangeListener {
public:
    virtual void OnColorChanged(unsigned long colour) = 0;

protected:
    ~dvIColorChangeListener() = default;
};

// The touch handlers both palettes share: a finger's touch and move place the marker, the
// other touches are taken and do nothing.
class dvPalleteTouch : public dvITouchEventListener, public dvIPaintEventListener {
public:
    int OnWidgetTouchDown(const dvWidget&, const dvTouchEventInfo& info) override;
    int OnWidgetTouchMove(const dvWidget&, const dvTouchEventInfo& info) override;
    int OnWidgetTouchUp(const dvWidget&, const dvTouchEventInfo&) override { return 1; }
    int OnWidgetLongTouchDown(const dvWidget&, const dvTouchEventInfo&) override { return 1; }
    int OnWidgetDoubleTouch(const dvWidget&, const dvTouchEventInfo&) override { return 1; }

protected:
    ~dvPalleteTouch() = default;
    virtual void TouchAt(int x, int y) = 0;
};

class dvHuePallete final : public dvPalleteTouch {
public:
    dvHuePallete() = default;
    ~dvHuePallete();
    dvHuePallete(const dvHuePallete&) = delete;
    dvHuePallete& operator=(const dvHuePallete&) = delete;

    // Over the bar and its marker: the table for the bar's width, the marker at the last x
    // (the bar's first column at first), whose colour goes to the listener; 0 without either
    // widget or the table.
    int Create(dvWidget* bar, dvWidget* marker);
    void Destroy();
    void SetOnHueChangeListenr(dvIHueChangeListener* listener) { listener_ = listener; }
    // The hue table of a bar `width` pixels wide: six runs through the hue circle and the
    // columns left over as the runs' end colours; 0 when it cannot be allocated.
    int SetPalleteColor(int width);
    // The table's colour at the bar's column `x`: the first below the bar, the last beyond
    // it, 0xFF without a table.
    uint32_t CooldinateToColor(int x) const;
    // The marker centred on `x` (kept half a marker from the bar's ends) and its colour told.
    void SetMarkerPos(int x);
    int OnWidgetPaint(const dvWidget& widget, mfDC* dc) override;

    const uint32_t* GetTable() const { return table_; }
    int GetTableSize() const { return tableSize_; }
    uint32_t GetColor() const { return colour_; }

private:
    void TouchAt(int x, int) override { SetMarkerPos(x); }

    dvWidget* bar_ = nullptr;
    dvWidget* marker_ = nullptr;
    dvRect rect_;
    uint32_t* table_ = nullptr;
    int tableSize_ = 0;
    int lastX_ = 0;
    uint32_t colour_ = 0xFF;
    dvIHueChangeListener* listener_ = nullptr;
};

// The main square's marker: its place (top-left), size, picture and kind.
enum eMARKER_TYPE : uint8_t { kMarkerWhite = 1, kMarkerBlack = 2 };

struct dvPalleteMarker {
    tq_tagPOINT position{0, 0};
    tq_tagSIZE size{0, 0};
    dvDrawable image;
    eMARKER_TYPE type = kMarkerBlack;
};

class dvMainPallete final : public dvPalleteTouch {
public:
    static constexpr int kMarkerSize = 22;
    static constexpr int kTopColours = 256;
    // Gradient directions.
    enum : int { kLeftToRight = 0, kTopToBottom = 1 };

    dvMainPallete() = default;
    ~dvMainPallete();
    dvMainPallete(const dvMainPallete&) = delete;
    dvMainPallete& operator=(const dvMainPallete&) = delete;

    // Over the square: its image (cleared to white) and the marker at the kept relative place;
    // 0 without the widget or when the image cannot be made.
    int Create(dvWidget* square);
    void Destroy();
    void SetOnColorChangeListenr(dvIColorChangeListener* listener) { listener_ = listener; }
    // The square drawn for `hue`, the colour under the marker told.
    void SetMainPalleteColor(uint32_t hue);
    // The marker centred on the point (kept half a marker from the square's edges), its kind
    // by the corner it lies in, its colour told.
    void SetMarkerPos(int x, int y);
    // The colour under the marker's centre, 0 without an image.
    uint32_t GetColor() const;
    // The colour under the marker told to the listener, when there is an image.
    void SetColor();
    // The marker's picture for `type`, loaded only when the kind changes.
    void ChangeMarkerType(eMARKER_TYPE type);
    void CreateMarker();
    // A gradient from `from` to `to` over `rect` of the image (image coordinates).
    void DrawGraidientRect(const tq_tagRECT& rect, uint32_t from, uint32_t to, int direction);
    // The image's pixels from `from` to `to` (inclusive) in `colour`, those outside skipped.
    void DrawVerticalLine(tq_tagPOINT from, tq_tagPOINT to, uint32_t colour);
    int CreateImageBuffer(int width, int height);
    void ClearImageBuffer();
    void DestroyImageBuffer();
    int CreateFrameBuffer();
    void DestroyFrameBuffer();
    int OnWidgetPaint(const dvWidget& widget, mfDC* dc) override;

    const dvPalleteMarker& GetMarker() const { return marker_; }
    float GetRelativeX() const { return relativeX_; }
    float GetRelativeY() const { return relativeY_; }
    // The relative place a square made again starts its marker at.
    void SetRelative(float x, float y)
    {
        relativeX_ = x;
        relativeY_ = y;
    }
    const uint32_t* GetTopColours() const { return top_; }
    // The pixel at (x, y) of the image, 0 outside it.
    uint16_t PixelAt(int x, int y) const;

private:
    void TouchAt(int x, int y) override { SetMarkerPos(x, y); }
    void Repaint();

    dvWidget* square_ = nullptr;
    dvRect rect_;
    uint32_t top_[kTopColours] = {};
    uint16_t* image_ = nullptr;
    int width_ = 0, height_ = 0;
    tqSmartPTR frame_;
    dvPalleteMarker marker_;
    bool markerLoaded_ = false;
    float relativeX_ = 0.5f, relativeY_ = 0.5f;
    dvIColorChangeListener* listener_ = nullptr;
};
