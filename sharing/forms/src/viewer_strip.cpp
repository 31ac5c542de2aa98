#include <algorithm>
#include <memory>

#include "app/marlo/util.h"
#include "forms/content_viewer_forms.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"
#include "kwd/graphics/canvas.h"
#include "kwd/graphics/enriched_text.h"
#include "kwd/graphics/font.h"
#include "kwd/system/system_time.h"

namespace Vexel {

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Canvas;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Font;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;

namespace {

constexpr int kStripWidth = 480;
constexpr int kTallTitleWidth = 456;
const Color kInk(17, 17, 17);
const Color kAge(187, 187, 187);
const Color kSender(113, 160, 255);
const Color kLine(214, 214, 214);
const Color kLoadingFill(234, 234, 234);

Font PlainFont(int size)
{
    Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, size);
    return font;
}

int TextWidth(const Font& font, const String& text)
{
    Dimension extent;
    font.GetTextExtent(text, text.GetLength(), extent);
    return extent.width;
}

void DrawTextAt(Canvas& canvas, const Font& font, const Color& ink, const Point& at, const String& text)
{
    canvas.SetFont(font);
    canvas.SetForegroundColor(ink);
    canvas.DrawText(at, text);
}

std::unique_ptr<Bitmap> BitmapOf(const Canvas& canvas)
{
    auto bitmap = std::make_unique<Bitmap>();
    if (IsFailed(bitmap->Construct(canvas, canvas.GetBounds()))) {
        return nullptr;
    }
    return bitmap;
}

// A resource picture drawn at `at` in its own size; false when the application has none.
bool DrawResource(Canvas& canvas, const wchar_t* name, const Point& at)
{
    const Bitmap* picture = Marlo::Util::CSmartImageResource::GetInstance()->GetResource(name);
    if (!picture) {
        return false;
    }
    canvas.DrawBitmap(at, *picture);
    return true;
}

// The title in two lines at most, cut with "..." when longer.
void DrawWrappedTitle(Canvas& canvas, const Font& font, const String& title)
{
    Kwd::Graphics::EnrichedText text;
    text.Construct(Dimension(456, 88));
    text.SetHorizontalAlignment(Kwd::Graphics::TEXT_ALIGNMENT_LEFT);
    text.SetVerticalAlignment(Kwd::Graphics::TEXT_ALIGNMENT_TOP);
    text.SetTextWrapStyle(Kwd::Graphics::TEXT_WRAP_WORD_WRAP);
    text.SetTextAbbreviationEnabled(true);
    Kwd::Graphics::TextElement element;
    element.Construct(title);
    element.SetFont(font);
    element.SetTextColor(kInk);
    text.Add(element);
    canvas.DrawText(Point(12, 11), text);
    text.RemoveAll(false);
}

}  // namespace

bool ContentViewerForm::IsTallTitle() const
{
    return TextWidth(PlainFont(38), String(content_.title.c_str())) >= kTallTitleWidth;
}

void ContentViewerForm::DrawContentInfo(int progress)
{
    if (!infoLabel_) {
        return;
    }
    const bool tall = IsTallTitle();
    const int height = tall ? 145 : 101;
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, kStripWidth, height));
    canvas.FillRectangle(Color(255, 255, 255), canvas.GetBounds());
    const String title(content_.title.c_str());
    if (progress < 0) {
        const int row = tall ? 103 : 57;
        if (tall) {
            DrawWrappedTitle(canvas, PlainFont(38), title);
        } else {
            DrawTextAt(canvas, PlainFont(38), kInk, Point(12, 13), title);
        }
        const Font small = PlainFont(30);
        DrawTextAt(canvas, small, kAge, Point(52, row), timeText_);
        String sender = sender_;
        const int room = 371 - TextWidth(small, timeText_);
        if (TextWidth(small, sender) > room) {
            Marlo::Util::EllipsisedString(&small, std::max(0, room), sender);
        }
        const int senderWidth = TextWidth(small, sender);
        DrawTextAt(canvas, small, kSender, Point(468 - senderWidth, row), sender);
        DrawResource(canvas, L"sender_icon.png", Point(433 - senderWidth, row));
    } else {
        progress = std::min(progress, 100);
        DrawTextAt(canvas, PlainFont(38), kInk, Point(12, 20),
                   Marlo::Util::GetStringRes(L"IDS_COM_BODY_DOWNLOADING_ING_T_MAINMENU_STATE_ABB"));
        // Without the bar's artwork the bar is drawn as its track and its filled part.
        const int filled = progress * 446 / 100;
        canvas.FillRectangle(kLine, Rectangle(12, 83, 456, 8));
        if (filled != 0) {
            canvas.FillRectangle(kSender, Rectangle(17, 83, filled, 8));
        }
    }
    canvas.FillRectangle(kLine, Rectangle(0, height - 1, kStripWidth, 1));
    infoLabel_->SetBounds(0, 0, kStripWidth, height);
    if (std::unique_ptr<Bitmap> strip = BitmapOf(canvas)) {
        infoLabel_->SetBackgroundBitmap(*strip);
    }
    infoLabel_->Invalidate(false);
}

std::unique_ptr<Bitmap> ContentViewerForm::LoadingPicture(const Dimension& size)
{
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, size.width, size.height));
    canvas.FillRectangle(kLoadingFill, canvas.GetBounds());
    canvas.SetForegroundColor(Color(190, 190, 190));
    canvas.DrawRectangle(canvas.GetBounds());
    const FormMain* main = Web2Mobile::GetFormMain();
    const int frame = main ? main->GetAnimationFrame() : 0;
    wchar_t name[32];
    swprintf(name, 32, L"processing_ani_%02d.png", frame);
    const Bitmap* picture = Marlo::Util::CSmartImageResource::GetInstance()->GetResource(name);
    if (picture) {
        canvas.DrawBitmap(Point((size.width - picture->GetWidth()) / 2, (size.height - picture->GetHeight()) / 2),
                          *picture);
    } else {
        // No frames among the resources: one dot of ten turns round the centre.
        static constexpr int kDots[10][2] = {{0, -18}, {11, -15}, {17, -6}, {17, 6},   {11, 15},
                                             {0, 18},  {-11, 15}, {-17, 6}, {-17, -6}, {-11, -15}};
        for (int dot = 0; dot < 10; ++dot) {
            const Color ink = dot == frame ? Color(80, 80, 80) : Color(200, 200, 200);
            canvas.FillEllipse(
                ink, Rectangle(size.width / 2 + kDots[dot][0] - 4, size.height / 2 + kDots[dot][1] - 4, 8, 8));
        }
    }
    return BitmapOf(canvas);
}

std::unique_ptr<Bitmap> ContentViewerForm::FailedPicture(const Dimension& size, int iconY, int textY, const Color& ink)
{
    Canvas canvas;
    canvas.Construct(Rectangle(0, 0, size.width, size.height));
    canvas.FillRectangle(kLoadingFill, canvas.GetBounds());
    canvas.SetForegroundColor(Color(190, 190, 190));
    canvas.DrawRectangle(canvas.GetBounds());
    DrawResource(canvas, L"00_fail_download.png", Point(176, iconY));
    const Font font = PlainFont(36);
    const String text = Marlo::Util::GetStringRes(L"IDS_DLNA_POP_FAILED_TO_DOWNLOAD");
    DrawTextAt(canvas, font, ink, Point(std::max(0, (size.width - TextWidth(font, text)) / 2), textY), text);
    return BitmapOf(canvas);
}

int ContentViewerForm::NextTickDelay(long long tickStartMs)
{
    long long now = 0;
    Kwd::System::SystemTime::GetTicks(now);
    return static_cast<int>(std::max<long long>(10, 200 - (now - tickStartMs)));
}

}  // namespace Vexel
