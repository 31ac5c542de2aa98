// Cuts a UTF-16 text into lines no wider than a width in pixels, measured through a drawing
// context and font: by character (as many characters as fit) or by word (runs of
// non-white-space kept together).
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqGSArray.h"
#include "common/tqWString.h"

class palCDC;
class palCFont;

// A line being built: a zero-terminated heap buffer that grows as characters are added.
struct palCLineBreaker_Line {
    palCLineBreaker_Line() = default;
    ~palCLineBreaker_Line();
    palCLineBreaker_Line(const palCLineBreaker_Line&) = delete;
    palCLineBreaker_Line& operator=(const palCLineBreaker_Line&) = delete;

    // n 0: up to the terminator. False when the heap refuses (the line unchanged).
    bool Append(const uint16_t* characters, uint32_t n);
    // Drops the trailing white-space run.
    void Trim();
    void Reset() { length = 0; }

    uint16_t* characters = nullptr;
    uint32_t capacity = 0;
    uint32_t length = 0;
};

class palCLineBreaker : public common_IHeapOpInline {
public:
    enum InfoType : int32_t { kWordWrap = 0, kCollapseWhiteSpace = 1 };

    palCLineBreaker() = default;
    // Takes a reference on `dc` and `font`; the text waits to be broken.
    palCLineBreaker(palCDC* dc, palCFont* font, uint32_t width, const tqWString& text);
    virtual ~palCLineBreaker();
    palCLineBreaker(const palCLineBreaker&) = delete;
    palCLineBreaker& operator=(const palCLineBreaker&) = delete;

    void SetResource(palCDC* dc, palCFont* font);
    // An empty text, or the one held, changes nothing; lines already made stay.
    void SetStream(const tqWString& text);
    void SetInfo(int32_t type, int32_t value);
    void SetWidth(uint32_t width) { width_ = width; }
    uint32_t Width() const { return width_; }
    void SetLetterSpace(int32_t space) { letterSpace_ = space; }
    void SetWordSpace(int32_t space) { wordSpace_ = space; }

    // 1 when lines were made; 0 when already done or nothing waits.
    int Parse2Lines();
    bool HasMoreLine() const { return done_ != 0 && cursor_ < lineCount_; }
    // The line at the cursor and 1, the cursor moved on; at the end null, 0 and the cursor
    // back at the first line.
    int NextLine(const uint16_t** out);
    uint32_t LineCount() const { return lineCount_; }
    const uint16_t* LineAt(uint32_t k) const { return static_cast<const uint16_t*>(lines_.GetAt(static_cast<int>(k))); }
    uint32_t Cursor() const { return cursor_; }
    void SetCursor(uint32_t cursor) { cursor_ = cursor; }

    // A copy of `length` characters (0: up to the terminator) as a new line; null does nothing.
    void AppendLine(const uint16_t* text, uint32_t length);
    // The line without its trailing white space, when anything is left; the line is reset.
    void AppendLine(palCLineBreaker_Line& line);
    // The width of n characters with the spacing added.
    int32_t GetWidth(const uint16_t* characters, int n);
    // As GetWidth, but a run starting with white space counts as one space when collapsing.
    int32_t GetWidth4WhiteSpaceCheck(const uint16_t* characters, int n);

private:
    int Parse2Lines_Normal();
    int Parse2Lines_Wordwrap();
    // Character wrap of text[begin, end) into this breaker's lines.
    bool WrapCharacters(const uint16_t* text, int begin, int end);
    // A run wider than the whole width: its character-wrapped lines but the last are lines,
    // the last starts `line`; answers that last piece's width.
    int32_t BreakWideRun(const uint16_t* run, int n, palCLineBreaker_Line& line);
    void FreeLines();
    // A copy of exactly `length` characters, none included.
    void StoreLine(const uint16_t* text, uint32_t length);

    palCDC* dc_ = nullptr;      // referenced
    palCFont* font_ = nullptr;  // referenced
    uint32_t width_ = 0;
    tqWString text_;
    tqGSArray lines_;
    uint32_t lineCount_ = 0;
    uint32_t cursor_ = 0;
    uint8_t wordWrap_ = 0;
    uint8_t collapse_ = 0;
    uint8_t done_ = 0;
    uint8_t pending_ = 0;
    int32_t letterSpace_ = 0;
    int32_t wordSpace_ = 0;
};
