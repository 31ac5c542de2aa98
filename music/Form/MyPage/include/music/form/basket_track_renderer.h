#pragma once

#include <cstdint>

#include "kwd/base/object.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"

// The three-part progress bar of a previewed clip over `length` pixels from `x`: the clip's
// download first, the played part once it is complete. Widths of -1 are not drawn.
namespace PreviewBar {
// A bar of three pictures: left cap, stretched middle, right cap.
struct Pictures {
    Kwd::Graphics::Bitmap* left;
    Kwd::Graphics::Bitmap* middle;
    Kwd::Graphics::Bitmap* right;
    bool Complete() const { return left != nullptr && middle != nullptr && right != nullptr; }
};
// Where the pieces of a bar `width` long go, from 0: both caps in their own widths and the
// middle between them; a bar no longer than its caps as two halves of the left and right cap;
// none for a width below 0 or beyond `length`, or halves of no width.
struct Piece {
    int x, width;
};
struct Pieces {
    int count = 0;
    Piece piece[3]{};  // left cap, (middle,) right cap
};
Pieces Lay(int width, int length, int leftWidth, int rightWidth);
// The pieces of `pictures` laid at (x, top), each as high as its picture.
void DrawPieces(Kwd::Graphics::Canvas& canvas, const Pictures& pictures, int x, int top, int width, int length);

struct Widths {
    int background, buffering, played;
};
Widths Measure(int length, int buffering, int position, int duration);
// Nothing when one of its nine pictures is missing.
void Draw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect, int x, int length, int buffering,
          int position, int duration);
}  // namespace PreviewBar

// The background of a basket track row: the album art, the price and, while the row's clip is
// previewed, the three-part progress bar (the clip's download first, then the played part).
class BasketTrackRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    static constexpr int kBarX = 114;
    static constexpr int kBarWidth = 280;

    void SetAlbumBitmap(const Kwd::Graphics::Bitmap* bitmap) { m_pAlbumBitmap = bitmap; }
    void SetPrice(const Kwd::Base::String& price) { m_strPrice = price; }
    void SetPosition(int position) { m_iPosition = position; }
    void SetDuration(int duration) { m_iDuration = duration; }
    void SetBuffering(int buffering) { m_iBuffering = buffering; }
    void SetPlay(bool play) { m_bPlay = play; }
    bool GetPlay() const { return m_bPlay; }
    int GetPosition() const { return m_iPosition; }
    int GetDuration() const { return m_iDuration; }
    int GetBuffering() const { return m_iBuffering; }
    const Kwd::Base::String& GetPrice() const { return m_strPrice; }

    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

    using BarWidths = PreviewBar::Widths;
    static BarWidths Widths(int buffering, int position, int duration)
    {
        return PreviewBar::Measure(kBarWidth, buffering, position, duration);
    }

private:
    const Kwd::Graphics::Bitmap* m_pAlbumBitmap = nullptr;
    Kwd::Base::String m_strPrice;
    int m_iPosition = 0;
    int m_iDuration = 0;
    int m_iBuffering = 0;
    bool m_bPlay = false;
};

// 0: the row's track is not the clip previewed; 1: the clip plays; 2: it is paused.
using BasketTrackPlayState = std::uint8_t;

// The pause or play symbol over a basket track row's album art.
class BasketTrackPlayRenderer : public Kwd::Base::Object, public Kwd::Ui::Controls::ICustomElement {
public:
    void SetState(BasketTrackPlayState state) { m_state = state; }
    BasketTrackPlayState GetState() const { return m_state; }
    bool OnDraw(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                Kwd::Ui::Controls::ListItemDrawingStatus status) override;

private:
    BasketTrackPlayState m_state = 0;
};
