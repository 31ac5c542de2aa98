// One chat line laid out as a message bubble: its display lines (emoticon codes kept whole),
// base direction, height, widest line, time text and background; drawn into a bitmap as
// wide as the chat list. Built, drawn and deleted for one list item.
#pragma once

#include <vector>

#include "imchat/bubble_images.h"
#include "kwd/base/date_time.h"
#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "kwd/graphics/canvas.h"
#include "kwd/graphics/font.h"

// An emoticon code found in a display line.
class EMOTICON_POS : public Kwd::Base::Object {
public:
    ~EMOTICON_POS() override = default;
    int startIdx = 0;
    int arrayIdx = 0;
    int emoStrLength = 0;
    Kwd::Base::String emoFileName;
};

// A run of right-to-left characters inside a left-to-right line, with the codes inside it.
class RtoLString : public Kwd::Base::Object {
public:
    ~RtoLString() override = default;
    int start = -1;
    int end = -1;
    std::vector<const EMOTICON_POS*> includeEmoticon;  // not owned
};

// The time text of a chat line: "09:05" in 24-hour form; else the AM/PM marker after the
// time ("12:05 AM"), or before it ("AM 12:05") in the locales that write it first.
Kwd::Base::String ChatTimeText(const Kwd::Base::DateTime& time, bool is24, const Kwd::Base::String& localeCode,
                               const Kwd::Base::String& am, const Kwd::Base::String& pm);
// The same by the phone's setting "24HourFormatSelected" (12-hour form when it cannot be
// read) and its locale.
Kwd::Base::String ChatTimeText(const Kwd::Base::DateTime& time);

class Bubble {
public:
    using String = Kwd::Base::String;
    using Bitmap = Kwd::Graphics::Bitmap;

    static constexpr int kLineHeight = 36;
    static constexpr int kMaxChars = 250;
    static constexpr int kEmoticonWidth = 30;
    // A line holds this many occurrences of codes; the rest of the line is drawn as text.
    static constexpr int kMaxOccurrences = 125;

    Bubble(BubbleImageCache* manager, int isp, int MsgType, String Text, Kwd::Base::DateTime Time, bool Orientation,
           Bitmap* avatar);
    virtual ~Bubble();
    Bubble(const Bubble&) = delete;
    Bubble& operator=(const Bubble&) = delete;

    int GetCustomListHeight() const { return drawHeight; }
    int GetCustomListLine() const { return drawLineCnt; }
    void SetText(String text);
    void SetTime(Kwd::Base::DateTime time) { dTime = time; }
    void CalDrawTextLine(String text);
    void DrawText(String* strSrcTemp, String* draw_line_text, int* draw_length, Kwd::Graphics::Dimension* strDim);
    void PreviousDelimIsSpace_Wordwrap(String* draw_line_text, int* draw_length, String strSrcTemp,
                                       Kwd::Graphics::Dimension* strDim);
    void DrawTextOneLineDecision(String strText, int nLength);
    bool CheckDrawLineCnt() const { return drawLineCnt > 30; }
    void TruncatedDisplay();
    bool CreateCustomListItemFormat();

    // The bubble drawn into a new bitmap (the caller owns it), or null when no canvas could
    // be made. `pBmpSendingState` is drawn beside a line being sent or not sent.
    Bitmap* getCanvasBitmapN(Bitmap* pBmpSendingState);
    // One display line with its pictures and right-to-left runs.
    void DrawLine(Kwd::Graphics::Canvas* pCan, String Text, int sx, int sy, int ex);
    Bitmap* GetBitmapN(const String& name, int width, int height) const;
    // A new NUL-terminated UTF-8 copy the caller frees with delete[], or null for an empty text.
    static char* StringToCharPointer(const String& sourceString);

    // What the layout decided, for the list item and the drawing.
    const std::vector<String>& Lines() const { return drawTextPerLine; }
    bool IsLeftToRight() const { return LtoR; }
    bool IsTruncated() const { return truncate; }
    int WidestLine() const { return max_pixel_perline; }
    int TimeWidth() const { return time_pixel_perline; }
    int LineWidthLimit() const { return pixel_perline; }
    const Bitmap* Background() const { return bubbleImg; }
    String GetText() const { return dText; }
    int TextWidth(const String& text) const;

private:
    bool IsEmoticonCode(const String& token) const;
    void PlaceWord(String word, int* draw_length, String* draw_line_text, Kwd::Graphics::Dimension* strDim);
    void EmitLine(const String& text, int width);
    int FindEmoticons(const String& line, std::vector<EMOTICON_POS>& found) const;
    void DrawPiece(Kwd::Graphics::Canvas* canvas, const String& line, int from, int to, wchar_t mark, int& x, int y);
    void DrawPieceEndingAt(Kwd::Graphics::Canvas* canvas, const String& line, int from, int to, int& x, int y);
    void DrawEmoticon(Kwd::Graphics::Canvas* canvas, const EMOTICON_POS& pos, int x, int y);
    void DrawRightToLeftLine(Kwd::Graphics::Canvas* canvas, const String& line, const std::vector<EMOTICON_POS>& found,
                             int ex, int sy);
    void DrawLeftToRightLine(Kwd::Graphics::Canvas* canvas, const String& line, const std::vector<EMOTICON_POS>& found,
                             int sx, int sy);

    Kwd::Graphics::Font* pTextFont = nullptr;
    Kwd::Graphics::Font* pTimeFont = nullptr;
    BubbleImageCache* pUIManager = nullptr;
    int dISP = 10;
    int dMsgType = 0;
    String dText;
    Kwd::Base::DateTime dTime;
    int drawLineCnt = 0;
    int drawHeight = 0;
    std::vector<String> drawTextPerLine;
    Bitmap* avatarImg = nullptr;
    Bitmap* bubbleImg = nullptr;
    bool orientation = false;
    int pixel_perline = 0;
    bool LtoR = true;
    int orig_length = 0;
    bool truncate = false;
    int time_pixel_perline = 0;
    int max_pixel_perline = 0;
    bool limitReached = false;
};
