#include <algorithm>

#include "imchat/bidi_classes.h"
#include "imchat/bubble.h"
#include "imchat/emoticon_tables.h"

using Kwd::Base::String;
using Kwd::Graphics::Canvas;
using Kwd::Graphics::Point;

namespace {

constexpr wchar_t kLeftToRightEmbedding = 0x202A;
constexpr wchar_t kRightToLeftEmbedding = 0x202B;

unsigned short BidiOf(const String& line, int index)
{
    return WmLngGetBidiCharType(static_cast<unsigned short>(line.GetUnits()[static_cast<std::size_t>(index)]));
}

int EndOf(const EMOTICON_POS& pos) { return pos.startIdx + pos.emoStrLength; }

// The piece [from, to) of the line with `mark` in front (none when 0); empty when the bounds
// are empty or reversed.
String LinePiece(const String& line, int from, int to, wchar_t mark)
{
    String piece;
    from = std::max(from, 0);
    to = std::min(to, line.GetLength());
    if (from >= to) {
        return piece;
    }
    if (mark != 0) {
        piece = String(mark);
    }
    String part;
    line.SubString(from, to - from, part);
    piece.Append(part);
    return piece;
}

}  // namespace

int Bubble::FindEmoticons(const String& line, std::vector<EMOTICON_POS>& emoPosInfo) const
{
    const EmoticonTable* table = InlineEmoticons(dISP);
    if (table == nullptr) {
        return 0;
    }
    String haystack = line;
    if (EmoticonsIgnoreCase(dISP)) {
        line.ToUpper(haystack);
    }
    const int length = line.GetLength();
    for (int row = 0; row < static_cast<int>(table->size()); ++row) {
        const EmoticonRow& entry = (*table)[static_cast<std::size_t>(row)];
        String code = entry.code;
        if (EmoticonsIgnoreCase(dISP)) {
            entry.code.ToUpper(code);
        }
        int start = 0;
        while (start < length - 1) {
            int s = -1;
            if (IsFailed(haystack.IndexOf(code, start, s)) || s < 0) {
                break;
            }
            const bool inside = std::any_of(emoPosInfo.begin(), emoPosInfo.end(), [s](const EMOTICON_POS& taken) {
                return taken.startIdx <= s && s <= EndOf(taken) - 1;
            });
            if (inside) {
                start = s + 1;
                continue;
            }
            // Past the bound the codes stay in the text pieces, drawn as their characters.
            if (static_cast<int>(emoPosInfo.size()) >= kMaxOccurrences) {
                return static_cast<int>(emoPosInfo.size());
            }
            EMOTICON_POS pos;
            pos.startIdx = s;
            pos.arrayIdx = row;
            pos.emoStrLength = code.GetLength();
            pos.emoFileName = entry.path;
            emoPosInfo.push_back(pos);
            start = s + code.GetLength();
        }
    }
    return static_cast<int>(emoPosInfo.size());
}

void Bubble::DrawPiece(Canvas* canvas, const String& line, int from, int to, wchar_t mark, int& cur_xPos, int y)
{
    const String piece = LinePiece(line, from, to, mark);
    if (piece.IsEmpty()) {
        return;
    }
    canvas->DrawText(Point(cur_xPos, y), piece);
    cur_xPos += TextWidth(piece);
}

void Bubble::DrawPieceEndingAt(Canvas* canvas, const String& line, int from, int to, int& cur_xPos, int y)
{
    const String piece = LinePiece(line, from, to, kRightToLeftEmbedding);
    if (piece.IsEmpty()) {
        return;
    }
    cur_xPos -= TextWidth(piece);
    canvas->DrawText(Point(cur_xPos, y), piece);
}

void Bubble::DrawEmoticon(Canvas* canvas, const EMOTICON_POS& pos, int x, int y)
{
    Bitmap** slot = pUIManager != nullptr ? pUIManager->EmoticonSlot(dISP, pos.arrayIdx) : nullptr;
    if (slot == nullptr) {
        return;
    }
    if (*slot == nullptr) {
        *slot = GetBitmapN(pos.emoFileName, kEmoticonWidth, kEmoticonWidth);
    }
    // A picture that cannot be read leaves its place empty; the line_xIndex line tries again.
    if (*slot != nullptr) {
        canvas->DrawBitmap(Point(x, y), **slot);
    }
}

void Bubble::DrawRightToLeftLine(Canvas* canvas, const String& line, const std::vector<EMOTICON_POS>& emoPosInfo,
                                 int ex, int sy)
{
    int cur_xPos = ex;
    int line_xIndex = 0;
    for (const EMOTICON_POS& pos : emoPosInfo) {
        if (line_xIndex < line.GetLength()) {
            DrawPieceEndingAt(canvas, line, line_xIndex, pos.startIdx, cur_xPos, sy);
        }
        cur_xPos -= kEmoticonWidth;
        DrawEmoticon(canvas, pos, cur_xPos, sy);
        line_xIndex = EndOf(pos);
    }
    if (line_xIndex < line.GetLength()) {
        DrawPieceEndingAt(canvas, line, line_xIndex, line.GetLength(), cur_xPos, sy);
    }
}

void Bubble::DrawLeftToRightLine(Canvas* canvas, const String& line, const std::vector<EMOTICON_POS>& emoPosInfo,
                                 int sx, int sy)
{
    const int length = line.GetLength();
    // The right-to-left RtoLPointList that hold a code.
    std::vector<RtoLString> RtoLPointList;
    RtoLString run;
    bool inside = false;
    for (int j = 0; j < length; ++j) {
        if (!inside && BidiOf(line, j) == BIDI_CT_R) {
            run = RtoLString();
            run.start = j;
            inside = true;
        }
        if (inside && (BidiOf(line, j) == BIDI_CT_L || (j == length - 1 && BidiOf(line, j) != BIDI_CT_L))) {
            for (const EMOTICON_POS& pos : emoPosInfo) {
                while (pos.startIdx < j && BidiOf(line, j) != BIDI_CT_R && BidiOf(line, j) != BIDI_CT_EN) {
                    --j;
                }
                run.end = j;
                if (run.start < pos.startIdx && (run.end >= EndOf(pos) || run.end == length - 1)) {
                    run.includeEmoticon.push_back(&pos);
                }
            }
            if (!run.includeEmoticon.empty()) {
                RtoLPointList.push_back(run);
            }
            inside = false;
        }
    }
    int cur_xPos = sx;
    int line_xIndex = 0;
    std::size_t i = 0;
    const std::size_t emoPosCount = emoPosInfo.size();
    while (i < emoPosCount) {
        bool runDrawn = false;
        if (line_xIndex < length) {
            for (const RtoLString& r : RtoLPointList) {
                if (r.start < line_xIndex || r.start >= emoPosInfo[i].startIdx) {
                    continue;
                }
                DrawPiece(canvas, line, line_xIndex, r.start, kLeftToRightEmbedding, cur_xPos, sy);
                const auto& inRun = r.includeEmoticon;
                // The run's content from its end back to its start, pictures in place.
                int pieceEnd = r.end + 1;
                for (std::size_t k = inRun.size(); k-- > 0 && i < emoPosCount;) {
                    DrawPiece(canvas, line, EndOf(*inRun[k]), pieceEnd, 0, cur_xPos, sy);
                    DrawEmoticon(canvas, *inRun[k], cur_xPos, sy);
                    cur_xPos += kEmoticonWidth;
                    pieceEnd = inRun[k]->startIdx;
                    line_xIndex = EndOf(emoPosInfo[i]);
                    ++i;
                }
                DrawPiece(canvas, line, r.start, inRun.front()->startIdx, 0, cur_xPos, sy);
                if (i < emoPosCount) {
                    DrawPiece(canvas, line, r.end + 1, emoPosInfo[i].startIdx, 0, cur_xPos, sy);
                } else {
                    DrawPiece(canvas, line, r.end + 1, length, 0, cur_xPos, sy);
                    line_xIndex = length;
                }
                runDrawn = true;
                break;
            }
        }
        if (!runDrawn) {
            DrawPiece(canvas, line, line_xIndex, emoPosInfo[i].startIdx, kLeftToRightEmbedding, cur_xPos, sy);
        }
        if (i == emoPosCount) {
            break;
        }
        DrawEmoticon(canvas, emoPosInfo[i], cur_xPos, sy);
        cur_xPos += kEmoticonWidth;
        line_xIndex = EndOf(emoPosInfo[i]);
        ++i;
    }
    if (line_xIndex < length) {
        DrawPiece(canvas, line, line_xIndex, length, kLeftToRightEmbedding, cur_xPos, sy);
    }
}

void Bubble::DrawLine(Canvas* pCan, String Text, int sx, int sy, int ex)
{
    if (pCan == nullptr) {
        return;
    }
    std::vector<EMOTICON_POS> emoPosInfo;
    FindEmoticons(Text, emoPosInfo);
    std::stable_sort(emoPosInfo.begin(), emoPosInfo.end(),
                     [](const EMOTICON_POS& a, const EMOTICON_POS& b) { return a.startIdx < b.startIdx; });
    if (emoPosInfo.empty()) {
        if (LtoR) {
            pCan->DrawText(Point(sx, sy), Text);
        } else {
            String marked(kRightToLeftEmbedding);
            marked.Append(Text);
            pCan->DrawText(Point(ex - TextWidth(Text), sy), marked);
        }
        return;
    }
    if (!LtoR) {
        DrawRightToLeftLine(pCan, Text, emoPosInfo, ex, sy);
        return;
    }
    DrawLeftToRightLine(pCan, Text, emoPosInfo, sx, sy);
}
