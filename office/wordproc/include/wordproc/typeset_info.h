// The settings of notes, headers and footers: the document's footnote and endnote records
// with its bookmarks, and a page's header or footer record. Lengths in twips.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "wordproc/bookmark.h"
#include "wordproc/separator_line.h"

class CNote {
public:
    static constexpr int32_t kOneMillimetre = 57;
    static constexpr int32_t kSeparatorLength = 2835;  // 50 mm

    CNote() { init(); }
    void init();
    void setAfterStr(const BString& text) { m_strAfter = text; }

    // The filters' three bytes carry, in this layout, the number format (a `CNumType`
    // kind, 0 Arabic), numbering restarted on every page, and the number raised in the note.
    uint8_t m_bNote0;
    uint8_t m_bNote1;
    int32_t m_nStartNum;
    // Notes of this kind in the document: the edits count references in and out.
    int32_t m_nCount;
    uint8_t m_bNote12;
    // The body may run down to the note frame's top plus this.
    int32_t m_nBodyGap;
    uint8_t m_bSepShown;
    uint8_t m_bSepFull;
    int32_t m_nSepLength;
    int32_t m_nSepGap;
    BString m_strBefore;
    BString m_strAfter;
    CSeparatorLine m_sepLine;
};

class CTypesetInfo {
public:
    CTypesetInfo();
    CTypesetInfo(const CTypesetInfo&) = delete;
    CTypesetInfo& operator=(const CTypesetInfo&) = delete;
    void init();

    int32_t m_nLead = 0;  // the filters' leading word, kept as read
    CNote m_footnote;
    CNote m_endnote;
    CBookMarkArray m_bookmarks;
    int32_t m_nWork368 = 0;
};

class CHeaderFooter {
public:
    static constexpr int32_t kDefaultDistance = 850;  // 15 mm
    static constexpr int32_t kMarginLess = 567;       // 10 mm

    CHeaderFooter() = default;
    // The area stands 10 mm inside the page margin.
    void setDefaultMar(int32_t margin) { m_nDistance = margin - kMarginLess; }

    int32_t m_nDistance = kDefaultDistance;  // from the page edge
    int32_t m_nBodyGap = CNote::kOneMillimetre;
    int32_t m_nSepLength = CNote::kSeparatorLength;
    int32_t m_nSepOffset = CNote::kOneMillimetre;  // of the separator from the frame, in the page export
    uint8_t m_bSepShown = 0;
    uint8_t m_bSepFull = 1;
    CSeparatorLine m_sepLine;
};
