// Frame sets, frames and inline frames: each framed page is loaded and parsed on its own
// and poured into a text frame of the document where the frame would stand.
#pragma once

#include <cstdint>
#include <memory>

#include "ebase/brect.h"
#include "html/html_object.h"

class CHtmlLoader;

class CHtmlFrameSet : public CHtmlObject {
public:
    static constexpr int kMaxSizes = 10;
    // Relative entries ("*"): the room the fixed ones leave, shared.
    static constexpr int32_t kRelative = -999999;

    CHtmlFrameSet() : CHtmlObject(kHtmlFrameSet) {}
    // A cols or rows value: pixels, percentages (negative) and relative entries.
    void setWidth(const char* list);
    // The rectangle (twips) of the next child along the set's orientation.
    void getFrameWidth(BRect& slot) const;
    void decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    // The innermost set being converted; one conversion at a time.
    static CHtmlFrameSet*& current();

    uint8_t m_bColumns = 0;
    int32_t m_sizes[kMaxSizes] = {};
    int32_t m_nSizes = 0;
    BRect m_rect{113, 113, 11680, 16612};
    int32_t m_nNext = 0;
};

// What a frame and an inline frame share: the framed page loaded and its content converted
// into the frame made for it.
class CHtmlFramedPage : public CHtmlObject {
public:
    // Framed pages nest no deeper than this, whatever their sources, and a page loads no
    // more than kMostFramedPages in all: pages framing the next one ten times each would
    // else load 10^8 pages at eight levels.
    static constexpr int kDeepestFrames = 8;
    static constexpr int kMostFramedPages = 64;
    // A framed page's file is read up to this size.
    static constexpr uint32_t kLargestPage = 16u << 20;

    explicit CHtmlFramedPage(HtmlObjectType type) : CHtmlObject(type) {}
    ~CHtmlFramedPage() override;
    // Loads and parses the source; 1 when loaded, or when it is being loaded further up.
    int addSrcContent(FennikDoc* doc, CHtmlPage* page);
    bool loaded() const { return m_pLoader != nullptr; }
    CHString m_name, m_src;

protected:
    // The framed content into the text frame, with the document's frame, height and root
    // set for the duration.
    void fillFrame(FennikDoc* doc, CFrame* textFrame, int32_t height, CHtmlPage* page);
    std::unique_ptr<CHtmlLoader> m_pLoader;
    CHString m_location;
};

class CHtmlFrame : public CHtmlFramedPage {
public:
    CHtmlFrame() : CHtmlFramedPage(kHtmlFrame) {}
    void decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    // The text frame at the caret; null when none could be made.
    CFrame* createHtmlFrame(FennikDoc* doc, CFrame* container, int32_t width, int32_t height);
};

class CHtmlInlineFrame : public CHtmlFramedPage {
public:
    CHtmlInlineFrame() : CHtmlFramedPage(kHtmlInlineFrame) {}
    void set(const char* align, const char* frameborder, const char* height, const char* marginheight,
             const char* marginwidth, const char* name, const char* scrolling, const char* src, const char* width);
    void decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    // A text frame with a loaded source, else an extension-object frame "iframe"; null when
    // none could be made.
    CFrame* createHtmlInlineFrame(FennikDoc* doc, CFrame* container);
    int32_t m_nAlign = -1;
    uint8_t m_bBorder = 1, m_bScrolling = 1;
    int32_t m_nHeight = 150, m_nWidth = 300;
    int32_t m_nMarginHeight = 0, m_nMarginWidth = 0;
};
