#pragma once

#include <memory>

#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/geometry.h"

namespace Kwd::Graphics {

class Font;
class EnrichedText;

enum LineStyle { LINE_STYLE_MIN = 0, LINE_STYLE_SOLID = 1, LINE_STYLE_MAX };
enum CompositeMode { COMPOSITE_MODE_SRC_OVER = 3, COMPOSITE_MODE_SRC = 1 };

// Platform internal: pixels a canvas draws on (the screen, or its own), shared so that a
// canvas handed out by a control stays valid while the screen lives.
struct Surface;

// Drawing on pixels: a control's canvas draws on the screen inside the control's bounds,
// a constructed canvas on its own pixels. Coordinates are the canvas's; nothing is ever drawn
// outside its bounds or its clip.
class Canvas : public Base::Object {
public:
    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Own pixels of the size of `rect` (a 480 x 800 screen-sized canvas without one).
    result Construct();
    result Construct(const Rectangle& rect);

    Rectangle GetBounds() const { return Rectangle(0, 0, area_.width, area_.height); }
    result SetClipBounds(const Rectangle& rect);
    Rectangle GetClipBounds() const { return clip_; }

    result Clear();
    result Clear(const Rectangle& rect);
    void SetBackgroundColor(const Color& color) { background_ = color; }
    Color GetBackgroundColor() const { return background_; }
    void SetForegroundColor(const Color& color) { foreground_ = color; }
    Color GetForegroundColor() const { return foreground_; }
    result SetLineWidth(int width);
    int GetLineWidth() const { return lineWidth_; }
    result SetLineStyle(LineStyle style);
    result SetFont(const Font& font);
    result SetCompositeMode(CompositeMode mode);

    result DrawLine(const Point& from, const Point& to);
    result DrawRectangle(const Rectangle& rect);
    result FillRectangle(const Color& color, const Rectangle& rect);
    result DrawRoundRectangle(const Rectangle& rect, const Dimension& arc);
    result FillRoundRectangle(const Color& color, const Rectangle& rect, const Dimension& arc);
    result DrawEllipse(const Rectangle& rect);
    result FillEllipse(const Color& color, const Rectangle& rect);
    result SetPixel(const Point& point);
    result GetPixel(const Point& point, Color& color) const;

    // Text in the canvas's font (the default one when none was set), its top-left at point.
    result DrawText(const Point& point, const Base::String& text);
    result DrawText(const Point& point, const Base::String& text, int length);
    result DrawText(const Point& point, const EnrichedText& text);

    result DrawBitmap(const Point& point, const Bitmap& bitmap);
    result DrawBitmap(const Rectangle& rect, const Bitmap& bitmap);
    result DrawBitmap(const Rectangle& destRect, const Bitmap& bitmap, const Rectangle& srcRect);
    // A nine-patch bitmap over `rect`: corners kept, edges and middle stretched.
    result DrawNinePatchedBitmap(const Rectangle& rect, const Bitmap& bitmap);

    // Copies what another canvas shows.
    result Copy(const Point& destPoint, const Canvas& source, const Rectangle& srcRect);
    result Show();

    // Platform internals: a canvas over part of a shared surface.
    result ConstructOn(std::shared_ptr<Surface> surface, const Rectangle& area);
    const std::shared_ptr<Surface>& GetSurface() const { return surface_; }
    Rectangle GetArea() const { return area_; }
    const Font* GetFontInternal() const { return font_.get(); }

private:
    std::shared_ptr<Surface> surface_;
    Rectangle area_;
    Rectangle clip_;
    Color background_{0, 0, 0, 0};
    Color foreground_{0, 0, 0, 255};
    int lineWidth_ = 1;
    std::unique_ptr<Font> font_;
    CompositeMode mode_ = COMPOSITE_MODE_SRC_OVER;
};

}  // namespace Kwd::Graphics
