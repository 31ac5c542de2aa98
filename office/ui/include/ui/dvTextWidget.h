// A widget with a text: its own box inside the widget, alignment, colours by state, size,
// bold and italic; one line cut with "..." (scrolling as a marquee while focused) or
// word-wrapped lines that grow the widget.
#pragma once

#include <cstdint>
#include <vector>

#include "common/component.h"
#include "common/component_heap.h"
#include "ui/dvRecordList.h"
#include "ui/dvWidget.h"

class dvTextWidget : public dvWidget {
public:
    // One wrapped line: its first character, its length and its height.
    struct Line : common_IHeapOpInline {
        uint32_t start = 0, count = 0, height = 0;
    };
    static constexpr unsigned kMarqueePeriod = 10;  // milliseconds

    dvTextWidget() = default;
    ~dvTextWidget() override;

    void Destroy() override;
    void UpdatePosition(const dvRect& parent) override;
    void UpdateSize(const dvRect& parent) override;
    void OnSetParentLayout(const dvLayout& layout) override;
    int OnWidgetFocus(const dvWidget& widget, unsigned char focus) override;
    int OnPaint(mfDC* dc) override;
    int OnFocus(unsigned char focus) override;

    // Copies the text (null clears) and recomputes the lines.
    void SetText(const uint16_t* text);
    void GetText(uint16_t* buffer) const;
    const uint16_t* GetText() const { return text_; }
    // The cut text ending in "...", when the single line did not fit; else null.
    const uint16_t* GetDisplayText() const { return display_; }
    void SetTextPadding(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
    {
        textUnit_.SetPadding(left, top, right, bottom);
    }
    void GetTextPadding(dvRect& out) const { textUnit_.GetPadding(out); }
    void SetTextWidth(unsigned width) { textUnit_.SetWidth(static_cast<uint16_t>(width)); }
    void SetTextHeight(unsigned height) { textUnit_.SetHeight(static_cast<uint16_t>(height)); }
    void GetTextRect(dvRect& out) const { textUnit_.GetRect(out); }
    void SetTextAlign(uint16_t horizontal, uint16_t vertical);
    uint16_t GetTextHAlign() const { return horizontalAlign_; }
    uint16_t GetTextVAlign() const { return verticalAlign_; }
    void SetTextSize(uint16_t size) { textSize_ = size; }
    uint16_t GetTextSize() const { return textSize_; }
    void SetTextColor(int status, uint32_t color);
    uint32_t GetTextColor(int status) const;
    void SetTextBold(unsigned char bold) { bold_ = bold; }
    void SetTextItalic(unsigned char italic) { italic_ = italic; }
    void SetTextWrap(unsigned char wrap);

    void UpdateLine();
    bool IsMultiLine() const { return lines_.Count() > 1; }
    bool IsMarquee() const { return marqueeRunning_ != 0; }
    int GetLineCount() const { return lines_.Count(); }
    const dvRecordList<Line>& Lines() const { return lines_; }
    bool IsLineUpdatePending() const { return lineUpdatePending_ != 0; }
    void GetDrawTextSize(tqSize& size) const;

    // The cut of one line, from the characters' advance widths: the index of the first
    // character that no longer fits before "..." (`ellipsis` wide) and the whole width;
    // true when the text runs past the box.
    static bool CutCharacters(const int* widths, int count, int boxWidth, int ellipsis, int* cutIndex, int* total);
    // Lines of a text wrapped at `boxWidth` from each character's size; the summed height.
    static int BreakLines(const uint16_t* text, const tq_tagSIZE* sizes, int count, int boxWidth,
                          std::vector<Line>* lines);

protected:
    int CutText();
    int WrapText();
    int CalcCutText(tqSize& size);
    int CalcWrapText(tqSize& size);
    void StartMarquee();
    void EndMarquee();
    // `length` characters of `text` in the widget's font and `colour`, from the top-left of
    // `box` and clipped to it.
    void DrawPlainText(mfDC* dc, const dvRect& box, const uint16_t* text, int length, uint32_t colour) const;
    // The same drawn from the top-left of `at`, clipped to `clip`.
    void DrawPlainTextAt(mfDC* dc, const dvRect& clip, const tq_tagRECT& at, const uint16_t* text, int length,
                         uint32_t colour) const;
    // Each character's size in the widget's font.
    void MeasureChars(mfDC* dc, const uint16_t* chars, int count, tq_tagSIZE* sizes) const;

private:
    static unsigned int OnMarqueeTimer(void* user);
    // The common start of a cut or a wrap: 0 without a text or a drawing context, 1 when the
    // box width is unchanged; else -1, the context in *dc and the old results cleared.
    int StartLineUpdate(const dvRect& box, mfDC** dc);
    void ClearLines();
    void FreeDisplayText();

    dvUnit textUnit_;
    uint16_t* text_ = nullptr;
    uint16_t* display_ = nullptr;
    uint32_t textColor_[kDvStateCount] = {};
    uint16_t horizontalAlign_ = 0, verticalAlign_ = 0, textSize_ = 0;
    uint8_t bold_ = 0, italic_ = 0, wrap_ = 0;
    dvRecordList<Line> lines_;
    int32_t linesHeight_ = 0;
    tqSmartPTR marqueeTimer_;
    int32_t marqueeOffset_ = 0, marqueeWidth_ = 0, ellipsisWidth_ = 0;
    uint8_t marqueeRunning_ = 0, lineUpdatePending_ = 0;
    int32_t cachedBoxWidth_ = 0;
    int32_t fullTextWidth_ = 0;
};
