#include "imchat/bubble.h"

#include <memory>

#include "imstore/chat_line.h"
#include "imstore/im_types.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Canvas;
using Kwd::Graphics::Color;
using Kwd::Graphics::Dimension;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;

namespace {

const Color kBubbleWhite(255, 255, 255, 255);
const Color kBubbleBlack(0, 0, 0, 255);

int WidthIn(const Kwd::Graphics::Font& font, const String& text)
{
    Dimension dim;
    if (text.IsEmpty() || IsFailed(font.GetTextExtent(text, text.GetLength(), dim))) {
        return 0;
    }
    return dim.width;
}

bool IsSentKind(int kind) { return kind == MSG_SENDTO || kind == MSG_SENDING || kind == MSG_SEND_FAIL; }

}  // namespace

Bitmap* Bubble::GetBitmapN(const String& name, int, int) const
{
    return pUIManager != nullptr ? pUIManager->DecodeResource(name) : nullptr;
}

Bitmap* Bubble::getCanvasBitmapN(Bitmap* pBmpSendingState)
{
    String strTruncate(L"[");
    strTruncate.Append(IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_TRUNCATED_ABB"));
    strTruncate.Append(String(L"]"));
    const int W = orientation ? 800 : 480;
    const int H = drawHeight;
    const Rectangle whole(0, 0, W, H);
    Canvas canvas;
    if (IsFailed(canvas.Construct(whole))) {
        return nullptr;
    }
    if (truncate) {
        const int needed = time_pixel_perline + WidthIn(*pTimeFont, strTruncate) + 30;
        if (max_pixel_perline < needed) {
            max_pixel_perline = needed;
        }
    }
    const int M = max_pixel_perline;
    int start_x = 0;
    int width = 0;
    bool nine_patch = false;
    if (bubbleImg != nullptr && bubbleImg->IsNinePatchedBitmap()) {
        width = M + 36;
        if (IsSentKind(dMsgType)) {
            start_x = (orientation ? 752 : 432) - M;
            canvas.DrawNinePatchedBitmap(Rectangle(start_x, 0, width, H), *bubbleImg);
        } else if (dMsgType == MSG_RECEIVEFROM) {
            if (avatarImg != nullptr) {
                canvas.DrawBitmap(Rectangle(9, 1, 48, 48), *avatarImg);
            }
            canvas.DrawNinePatchedBitmap(Rectangle(61, 0, width, H), *bubbleImg);
        }
        nine_patch = true;
    }
    canvas.SetFont(*pTextFont);
    const bool message = IsSentKind(dMsgType) || dMsgType == MSG_RECEIVEFROM;
    canvas.SetForegroundColor(message && nine_patch ? kBubbleBlack : kBubbleWhite);
    int sx = 52;
    // Right-to-left lines end at the right edge of their text area: the sent background's
    // inner edge, the received one's, or the status line's margin.
    int ex = W - 52;
    if (IsSentKind(dMsgType)) {
        sx = (orientation ? 764 : 444) - M;
        ex = orientation ? 788 : 468;
    } else if (dMsgType == MSG_RECEIVEFROM) {
        sx = 85;
        ex = 85 + M;
    }
    for (int i = 0; i < drawLineCnt; ++i) {
        DrawLine(&canvas, drawTextPerLine[static_cast<std::size_t>(i)], sx, i * kLineHeight + 6, LtoR ? 0 : ex);
    }
    if (dMsgType == MSG_SENDING || dMsgType == MSG_SEND_FAIL) {
        if (pBmpSendingState != nullptr) {
            canvas.DrawBitmap(Point(start_x - 46, 4), *pBmpSendingState);
        }
    } else if (message) {
        canvas.SetFont(*pTimeFont);
        canvas.SetForegroundColor(kBubbleWhite);
        const String drawTime = ChatTimeText(dTime);
        const int T = WidthIn(*pTimeFont, drawTime);
        const int markerY = drawLineCnt * kLineHeight + 6;
        if (dMsgType == MSG_SENDTO) {
            if (truncate) {
                canvas.DrawText(Point((orientation ? 788 : 468) - M, markerY), strTruncate);
            }
            canvas.DrawText(Point(start_x - T - 12, H - 26), drawTime);
        } else {
            if (truncate) {
                canvas.DrawText(Point(60, markerY), strTruncate);
            }
            canvas.DrawText(Point(61 + width + 12, H - 26), drawTime);
        }
    }
    auto made = std::make_unique<Bitmap>();
    if (IsFailed(made->Construct(canvas, whole))) {
        return nullptr;
    }
    return made.release();
}
