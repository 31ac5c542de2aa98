#include "imchat/bubble.h"

#include <cstring>
#include <cwchar>

#include "imchat/bidi_classes.h"
#include "imchat/emoticon_tables.h"
#include "imstore/chat_line.h"
#include "imstore/im_types.h"
#include "kwd/locales/locale.h"
#include "kwd/system/info.h"

using Kwd::Base::String;
using Kwd::Graphics::Dimension;

namespace {

const String kBubbleSpace(L" ");
const String kBubbleLineFeed(L"\n");

String BubblePrefix(const String& text, int length)
{
    String out;
    text.SubString(0, length, out);
    return out;
}

String BubbleSuffix(const String& text, int start)
{
    String out;
    if (start < text.GetLength()) {
        text.SubString(start, out);
    }
    return out;
}

bool WritesMarkerFirst(const String& localeCode)
{
    static const wchar_t* const kMarkerFirstLocales[] = {L"zho_CN", L"zho_HK", L"zho_SG",
                                                         L"zho_TW", L"kor_KR", L"heb_IL"};
    for (const wchar_t* code : kMarkerFirstLocales) {
        if (localeCode == String(code)) {
            return true;
        }
    }
    return false;
}

}  // namespace

String ChatTimeText(const Kwd::Base::DateTime& time, bool is24, const String& localeCode, const String& am,
                    const String& pm)
{
    wchar_t text[100];
    const int hour = time.GetHour();
    const int minute = time.GetMinute();
    if (is24) {
        std::swprintf(text, 100, L"%02d:%02d", hour, minute);
        return String(text);
    }
    const String& marker = hour < 12 ? am : pm;
    const int shown = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    if (WritesMarkerFirst(localeCode)) {
        std::swprintf(text, 100, L" %02d:%02d", shown, minute);
        String out = marker;
        out.Append(String(text));
        return out;
    }
    std::swprintf(text, 100, L"%02d:%02d ", shown, minute);
    String out(text);
    out.Append(marker);
    return out;
}

String ChatTimeText(const Kwd::Base::DateTime& time)
{
    bool is24 = false;
    if (IsFailed(Kwd::System::SettingInfo::GetValue(String(L"24HourFormatSelected"), is24))) {
        is24 = false;
    }
    String code;
    Kwd::Locales::LocaleManager locales;
    if (!IsFailed(locales.Construct())) {
        code = locales.GetSystemLocale().GetLocaleCodeString();
    }
    return ChatTimeText(time, is24, code, IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_AM"),
                        IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_PM"));
}

Bubble::Bubble(BubbleImageCache* manager, int isp, int MsgType, String Text, Kwd::Base::DateTime Time, bool Orientation,
               Bitmap* avatar)
    : pUIManager(manager), dISP(isp), dMsgType(MsgType), avatarImg(avatar), orientation(Orientation)
{
    const std::u16string& units = Text.GetUnits();
    const auto length = static_cast<unsigned short>(units.size());
    LtoR = units.empty() || length == 0
               ? true
               : WmLngGetBidiBaseLevel(reinterpret_cast<const unsigned short*>(units.data()), length);
    pixel_perline = (orientation ? 800 : 480) - 170 - (dMsgType == MSG_RECEIVEFROM ? 60 : 0);
    pTextFont = new Kwd::Graphics::Font();
    pTextFont->Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 30);
    pTimeFont = new Kwd::Graphics::Font();
    pTimeFont->Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 20);
    SetTime(Time);
    const String time = ChatTimeText(dTime);
    Dimension dim;
    pTimeFont->GetTextExtent(time, time.GetLength(), dim);
    time_pixel_perline = dim.width;
    max_pixel_perline = time_pixel_perline;
    SetText(Text);
}

Bubble::~Bubble()
{
    delete pTextFont;
    delete pTimeFont;
}

int Bubble::TextWidth(const String& text) const
{
    Dimension dim;
    if (text.IsEmpty() || IsFailed(pTextFont->GetTextExtent(text, text.GetLength(), dim))) {
        return 0;
    }
    return dim.width;
}

void Bubble::SetText(String text)
{
    if (text.IsEmpty()) {
        text = kBubbleSpace;
    }
    if (text.GetLength() > kMaxChars) {
        text = PrefixOfWholeCharacters(text, kMaxChars);
        truncate = true;
    }
    dText = text;
    CalDrawTextLine(dText);
}

void Bubble::EmitLine(const String& text, int width)
{
    DrawTextOneLineDecision(text, width);
    limitReached = limitReached || CheckDrawLineCnt();
}

void Bubble::DrawTextOneLineDecision(String strText, int nLength)
{
    drawTextPerLine.push_back(strText);
    ++drawLineCnt;
    if (nLength > max_pixel_perline) {
        max_pixel_perline = nLength;
    }
}

void Bubble::DrawText(String* strSrcTemp, String* draw_line_text, int* draw_length, Dimension* strDim)
{
    pTextFont->GetTextExtent(*strSrcTemp, strSrcTemp->GetLength(), *strDim);
    while (!limitReached && strDim->width > pixel_perline - *draw_length) {
        int fits = 0;
        for (int k = 1; k <= strSrcTemp->GetLength(); ++k) {
            if (TextWidth(BubblePrefix(*strSrcTemp, k)) + *draw_length >= pixel_perline) {
                break;
            }
            fits = k;
        }
        const String part = BubblePrefix(*strSrcTemp, fits);
        if (!part.IsEmpty()) {
            draw_line_text->Append(part);
            *draw_length += TextWidth(part);
        }
        EmitLine(*draw_line_text, *draw_length);
        *strSrcTemp = BubbleSuffix(*strSrcTemp, fits);
        *draw_line_text = String();
        *draw_length = 0;
        pTextFont->GetTextExtent(*strSrcTemp, strSrcTemp->GetLength(), *strDim);
    }
}

void Bubble::PreviousDelimIsSpace_Wordwrap(String* draw_line_text, int* draw_length, String strSrcTemp,
                                           Dimension* strDim)
{
    const int w = strDim->width;
    if (draw_line_text->IsEmpty() || !draw_line_text->EndsWith(kBubbleSpace) || *draw_length + w < pixel_perline ||
        w >= pixel_perline) {
        return;
    }
    EmitLine(*draw_line_text, *draw_length);
    *draw_line_text = String();
    *draw_length = 0;
}

void Bubble::PlaceWord(String word, int* draw_length, String* draw_line_text, Dimension* strDim)
{
    pTextFont->GetTextExtent(word, word.GetLength(), *strDim);
    if (*draw_length + strDim->width < pixel_perline) {
        draw_line_text->Append(word);
        *draw_length += strDim->width;
        return;
    }
    PreviousDelimIsSpace_Wordwrap(draw_line_text, draw_length, word, strDim);
    if (limitReached) {
        return;
    }
    pTextFont->GetTextExtent(word, word.GetLength(), *strDim);
    if (*draw_length + strDim->width > pixel_perline) {
        DrawText(&word, draw_line_text, draw_length, strDim);
        if (limitReached) {
            return;
        }
    }
    draw_line_text->Append(word);
    *draw_length += strDim->width;
}

bool Bubble::IsEmoticonCode(const String& token) const
{
    return token != kBubbleSpace && token != kBubbleLineFeed && !token.IsEmpty();
}

void Bubble::CalDrawTextLine(String text)
{
    String strSrc = text;
    strSrc.Replace(L'\r', L'\n');
    orig_length = strSrc.GetLength();
    drawLineCnt = 0;
    drawTextPerLine.clear();
    limitReached = false;
    String draw_line_text;
    int draw_length = 0;
    int find_length = 0;
    Dimension strDim;
    const EmoticonTable* table = InlineEmoticons(dISP);
    const bool anyCase = EmoticonsIgnoreCase(dISP);
    while (!limitReached) {
        String strSrcTemp = BubbleSuffix(strSrc, find_length);
        String delim;
        if (table != nullptr) {
            for (const EmoticonRow& row : *table) {
                String haystack = strSrcTemp;
                String needle = row.code;
                if (anyCase) {
                    strSrcTemp.ToUpper(haystack);
                    row.code.ToUpper(needle);
                }
                int pos = -1;
                if (IsFailed(haystack.IndexOf(needle, 0, pos)) || pos < 0) {
                    continue;
                }
                delim = row.code;
                if (pos == 0) {
                    strSrcTemp = row.code;
                    break;
                }
                strSrcTemp = BubblePrefix(strSrcTemp, pos);
            }
        }
        int pos = -1;
        if (strSrcTemp != delim && !IsFailed(strSrcTemp.IndexOf(L' ', 0, pos)) && pos >= 0) {
            delim = kBubbleSpace;
            strSrcTemp = pos == 0 ? kBubbleSpace : BubblePrefix(strSrcTemp, pos);
        }
        pos = -1;
        if (!IsFailed(strSrcTemp.IndexOf(L'\n', 0, pos)) && pos >= 0) {
            delim = kBubbleLineFeed;
            --orig_length;
            strSrcTemp = pos == 0 ? kBubbleLineFeed : BubblePrefix(strSrcTemp, pos);
        }
        if (delim.IsEmpty()) {
            PlaceWord(strSrcTemp, &draw_length, &draw_line_text, &strDim);
            if (!limitReached) {
                EmitLine(draw_line_text, draw_length);
            }
            break;
        }
        if (strSrcTemp != delim) {
            find_length += strSrcTemp.GetLength();
            PlaceWord(strSrcTemp, &draw_length, &draw_line_text, &strDim);
            if (limitReached) {
                break;
            }
        }
        find_length += delim.GetLength();
        if (delim == kBubbleLineFeed) {
            EmitLine(draw_line_text.IsEmpty() ? kBubbleSpace : draw_line_text, draw_length);
            draw_line_text = String();
            draw_length = 0;
        } else if (delim == kBubbleSpace) {
            const int w = TextWidth(kBubbleSpace);
            if (draw_length + w < pixel_perline) {
                draw_line_text.Append(kBubbleSpace);
                draw_length += w;
            } else {
                EmitLine(draw_line_text, draw_length);
                draw_line_text = kBubbleSpace;
                draw_length = w;
            }
        } else if (draw_length + kEmoticonWidth <= pixel_perline) {
            draw_line_text.Append(delim);
            draw_length += kEmoticonWidth;
        } else {
            EmitLine(draw_line_text, draw_length);
            draw_line_text = delim;
            draw_length = kEmoticonWidth;
        }
        if (limitReached) {
            break;
        }
        if (find_length >= strSrc.GetLength()) {
            if (!draw_line_text.IsEmpty()) {
                EmitLine(draw_line_text, draw_length);
            }
            break;
        }
    }
    drawHeight = drawLineCnt * kLineHeight + 12;
    CreateCustomListItemFormat();
    TruncatedDisplay();
    if (truncate) {
        // Room for the marker below the last line: it stands at n x 36 + 6.
        drawHeight += kLineHeight;
    }
}

void Bubble::TruncatedDisplay()
{
    if (truncate) {
        return;
    }
    int shown = 0;
    for (const String& line : drawTextPerLine) {
        shown += line.GetLength();
    }
    truncate = shown < orig_length;
}

bool Bubble::CreateCustomListItemFormat()
{
    if (drawHeight < 1) {
        return false;
    }
    bubbleImg = nullptr;
    if (pUIManager == nullptr) {
        return true;
    }
    switch (dMsgType) {
        case MSG_SENDTO:
        case MSG_SEND_FAIL: bubbleImg = pUIManager->gSendBubble; break;
        case MSG_SENDING: bubbleImg = pUIManager->gSendingBubble; break;
        case MSG_RECEIVEFROM: bubbleImg = pUIManager->gRecvBubble; break;
        default: break;
    }
    return true;
}

char* Bubble::StringToCharPointer(const String& sourceString)
{
    if (sourceString.IsEmpty()) {
        return nullptr;
    }
    const std::string utf8 = sourceString.ToUtf8();
    char* out = new char[utf8.size() + 1];
    std::memcpy(out, utf8.c_str(), utf8.size() + 1);
    return out;
}
