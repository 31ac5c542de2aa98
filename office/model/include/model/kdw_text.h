// Text of the viewer page model: fonts, drawing formats, cell styles, band counts and glyph
// bitmaps of the document, and the text lines of a page with their runs.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "model/kdw_data.h"

// 1 for the right-to-left language identifiers (Arabic, Hebrew, Farsi).
int IsArabicCodepage(int langId);

struct KDWFont {
    void GetSaveSize(int& total) const { total += 56; }
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream) const;

    uint16_t faceName[32] = {};
    int16_t size = 0;
    int8_t bold = 0;
    int8_t italic = 0;
    int8_t underline = 0;
    int8_t strikeOut = 0;
    int32_t color = 0;
    int8_t outline = 0;
    uint16_t widthRatio = 100;
    int32_t backColor = -1;
    int32_t shadowColor = -1;
    int8_t emboss = 0;
    int8_t engrave = 0;
    int8_t position = 0;
};

struct KDWFormat {
    virtual ~KDWFormat() = default;
    virtual void GetSaveSize(int& total) { total += 14; }
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream) const;

    uint16_t penWidth = 0;
    int8_t lineStyle = 0;
    int32_t penColor = 0;
    int32_t fillColor = 0;
    int16_t extra = 0;
    int8_t penType = 0;
};

struct KDWSheetFormat {
    virtual ~KDWSheetFormat() = default;
    virtual void GetSaveSize(int& total) { total += 46; }
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream) const;
    void TqCopy(const KDWSheetFormat* other);
    bool doesTextFlowRight() const;
    bool doesTextFlowLeft() const;

    int8_t hAlign = 0;
    int8_t vAlign = 0;
    int16_t fillPattern = 0;
    int16_t fontId = 0;
    int8_t textOption = 0;
    int8_t wrap = 0;
    int32_t fillColor = 0;
    int32_t fillBackColor = 0;
    int8_t reserved = 0;
    int8_t leftStyle = 0;
    int8_t topStyle = 0;
    int8_t rightStyle = 0;
    int8_t bottomStyle = 0;
    int8_t diagonalStyle = 0;
    int8_t diagonalKind = 0;
    int32_t leftColor = 0;
    int32_t topColor = 0;
    int32_t rightColor = 0;
    int32_t bottomColor = 0;
    int32_t diagonalColor = 0;
    int16_t numberFormat = 0;
    int8_t extraFlag = 0;
};

struct KDWBandCountInfo {
    virtual ~KDWBandCountInfo() = default;
    virtual void GetSaveSize(int& total) { total += 4; }
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream) const;

    int16_t first = 0;
    int16_t second = 0;
};

struct KDWBitmapFont {
    KDWBitmapFont() = default;
    KDWBitmapFont(const KDWBitmapFont&) = delete;
    KDWBitmapFont& operator=(const KDWBitmapFont&) = delete;
    virtual ~KDWBitmapFont() { TqFree(data); }
    virtual void GetSaveSize(int& total) { total += 6 + (dataLength > 0 ? dataLength : 0); }
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream) const;
    // Bytes of one glyph row: rows are padded to 16 bits.
    static int RowBytes(int widthPixels) { return (widthPixels + 15) / 16 * 2; }

    int16_t width = 0;
    int16_t height = 0;
    int16_t dataLength = 0;
    char* data = nullptr;
    int16_t work1 = 0;
    int16_t work2 = 0;
};

// A run of text inside a line; it has no header of its own.
class KDWText {
public:
    KDWText() = default;
    KDWText(const KDWText&) = delete;
    KDWText& operator=(const KDWText&) = delete;
    virtual ~KDWText() = default;
    virtual void GetSaveSize(int& total);

    // The run's fields from a line's body; the bytes consumed.
    int Read(KDWBodyReader& body);
    int Write(KDWStream* stream);
    void ResizeMark();
    BString toString() const;

    int16_t fontId = 0;
    int16_t charCount = 0;
    int16_t linkId = -1;
    BArray<uint16_t> chars;
    BArray<uint32_t> advances;
    int16_t runMode = 0;
    BArray<uint16_t> positions;
    int16_t positionCount = 0;
    BArray<_TqRect> charRects;
    BRect bounds{-1, -1, -1, -1};
    uint8_t runFlag = 0;
    BArray<int8_t> marks;
};

struct BIDIInfo {
    int16_t langId = 0;
    int16_t level = 0;
    int16_t start = -1;
    int16_t end = -1;
};

class KDWTextLine : public KDWReflowData {
public:
    ~KDWTextLine() override;
    int8_t GetType() override { return kKDWTextLine; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override;

    int16_t GetTextSize() const { return static_cast<int16_t>(runs.count()); }
    int TextReSize(int16_t n);
    KDWText* GetText(int i) const { return i >= 0 && static_cast<uint32_t>(i) < runs.count() ? runs[i] : nullptr; }
    int GetTotalTextLength() const;
    void SetCenterPoint(int32_t cx, int32_t cy)
    {
        centerX = cx;
        centerY = cy;
    }
    void SetBulletChar(char flag) { bulletFlag = static_cast<int8_t>(flag); }
    int IsBulletChar() const { return bulletFlag; }
    // Takes the record: the line keeps it, or it is deleted when the line cannot (0).
    int AddOneBidiInfo(BIDIInfo* info);
    int AddBidiInfo(int level, int16_t start, int16_t end);
    void RemoveAllBidiInfo();
    int CanApplyForBIDI();
    void SetSearchIndexMark(int first, int last, char plainHit);
    int GetReflowPos(int i, int wantX) const;
    int GetReflowLineHeight(int i) const;
    int GetReflowKDWTextIndex(int i) const;
    int GetReflowTextarrayIndex(int i) const;
    void SetReflowPos(int i, int px, int py, int lineHeight, int runIndex, int charIndex);
    BString toString() const;

    // The reflow view's bookkeeping (never stored): 0 as the filter made the line, 1 merged
    // into a merged line, 2 a merged line, 3 a piece line of a merged line.
    int8_t mergeState = 0;
    uint8_t joinsNext = 0;       // part of a paragraph flow that may be merged with its neighbours
    uint8_t derivedFirst = 255;  // data indexes of the first and last lines made from it
    uint8_t derivedLast = 255;
    int8_t work2[2] = {-1, -1};
    int8_t align = 0;
    BArray<KDWText*> runs;
    int8_t workFlag = 0;
    int8_t decoration = 0;
    int8_t rightToLeft = 0;
    BArray<BIDIInfo*> bidiRuns;
    uint16_t horzScale = 1000;
    uint16_t rotation = 0;
    int32_t centerX = 0;
    int32_t centerY = 0;
    int8_t vertical = 0;
    int8_t bulletFlag = 0;
    uint16_t lineGap = 0;
    uint16_t descent = 0;
    uint16_t descent2 = 0;
    BArray<tagBPoint> reflowPos;
    BArray<int> reflowHeight;
    BArray<int> reflowRun;
    BArray<int> reflowChar;
    int32_t reflowCount = 0;
};

struct tagKDWPoint16 {
    int16_t x;
    int16_t y;
};

class KDWBitmapFontText {
public:
    KDWBitmapFontText() = default;
    KDWBitmapFontText(const KDWBitmapFontText&) = delete;
    KDWBitmapFontText& operator=(const KDWBitmapFontText&) = delete;
    virtual ~KDWBitmapFontText() = default;
    virtual void GetSaveSize(int& total) { total += 6 + 10 * static_cast<int>(chars.count()); }

    int Read(KDWBodyReader& body);
    int Write(KDWStream* stream);
    void ResizeMark();
    BString toString() const;

    int16_t count = 0;
    int32_t color = 0;
    BArray<uint16_t> glyphIds;
    BArray<tagKDWPoint16> origins;
    BArray<tagKDWPoint16> extents;
    BArray<uint16_t> chars;
    int32_t work = 0;
    BArray<int8_t> marks;
};

class KDWBitmapFontTextLine : public KDWReflowData {
public:
    ~KDWBitmapFontTextLine() override;
    int8_t GetType() override { return kKDWBitmapFontTextLine; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override;

    int16_t GetTextSize() const { return static_cast<int16_t>(runs.count()); }
    int TextReSize(int16_t n);
    int GetTotalTextLength() const;
    BString toString() const;

    uint8_t work[3] = {};
    BArray<KDWBitmapFontText*> runs;
    int16_t linkId = -1;
    uint16_t extra2 = 0;
};

class KDWCell;

// The working record of word navigation inside one run or one cell.
struct TqFindWordStruct {
    // A word wrapped over lines is covered by one rectangle a line, and by at most this
    // many: the lines past the last one widen it.
    static constexpr int kMaxRects = 3;
    // A word's place: line (data index), run and unit within the run.
    struct Place {
        int32_t line;
        int32_t run;
        int32_t unit;
    };
    // A word met by the walk: where it starts and ends (last unit included) and its
    // rectangles in page twips (left, top, right, bottom).
    struct Word {
        Place first{};
        Place last{};
        int32_t rects[kMaxRects][4] = {};
        int32_t rectCount = 0;
        int32_t rectLine = -1;  // the line of the last rectangle
    };

    KDWText* run = nullptr;
    KDWCell* cell = nullptr;
    int8_t direction = 0;  // the kind of FindWord
    // The current word: hit position, hit length, cell row, line and run indexes.
    int32_t current[5] = {};
    // The chosen word's first line, run and unit and its last line and run.
    int32_t chosen[5] = {};
    // The chosen word's first rectangle.
    int32_t rect[4] = {};
    // Where the run (or cell) being looked at stands: the rectangle of its line (or cell)
    // in page twips, line (or row) and run (or cell) index, the units of the line before
    // it, the line's unit count, and whether reflow coordinates count.
    int32_t lineBox[4] = {};
    int32_t lineNumber = 0;
    int32_t runNumber = 0;
    int32_t lineOffset = 0;
    int32_t lineLength = 0;
    int8_t reflow = 0;
    // The painter's point, and the reference the candidates are measured from: the
    // current word's horizontal centre and its row's top.
    int32_t point[2] = {};
    int32_t reference[2] = {};
    // The word being read across runs and lines (its text in `word`), and the best
    // candidate so far (its text in `chosenText`) with its distances, row first.
    uint8_t started = 0;
    Word reading;
    uint8_t hasChoice = 0;
    Word choice;
    int64_t distance[2] = {};
    BString word;
    BString chosenText;
};

BString operator+(BChar c, const BString& s);

// Frees the records of a pointer array and empties it.
template <class T>
void KDWDeleteAll(BArray<T*>& list)
{
    for (uint32_t i = 0; i < list.count(); ++i) {
        KDWDelete(list[i]);
        list[i] = nullptr;
    }
    list.resize(0);
}
