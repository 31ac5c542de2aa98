// An HTML element the reader keeps in the document as an object (an embedded object,
// audio or video): its tag, content and attributes, drawn as a bevelled box.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/HString.h"
#include "wordproc/undo_engine.h"

class CDrawUnit;
class TqDC;

class CExtHTMLObj : public BObject {
public:
    CExtHTMLObj() = default;
    ~CExtHTMLObj() override;

    // Null leaves no name (tag code -1); 0 when memory is short (the old name is gone).
    int setTagName(const char* name);
    int setContent(const char* content);
    // Takes copies of the pairs; 0 (nothing changed) when memory is short.
    int setAttributes(const char* const* names, const char* const* values, int count);
    // The element's source, decoded; empty when it has none.
    CHString getSrc() const;
    CHString getSrcName() const;
    bool IsAudio() const { return m_nTagCode == kAudioTag; }
    bool IsVideo() const { return m_nTagCode == kVideoTag; }
    // A deep copy; null when memory is short.
    CExtHTMLObj* Clone() const;
    void draw(TqDC* dc, BRect rect, CDrawUnit& unit);
    void Serialize() {}
    int setDataToBuf() { return 0; }

    static constexpr int32_t kAudioTag = 6;
    static constexpr int32_t kVideoTag = 128;

    uint16_t m_nFlags = 0;  // bit 0 set by the HTML reader
    uint16_t m_nAttrCount = 0;
    char* m_pTagName = nullptr;      // TqMalloc'd, owned
    char* m_pContent = nullptr;      // TqMalloc'd, owned
    char** m_pAttributes = nullptr;  // 2 x count owned strings: name, value
    int32_t m_nTagCode = -1;

private:
    void freeAttributes();
    // The element's box: fill, bevel bands and source name.
    void drawBox(TqDC* dc, const BRect& box, int32_t d, int32_t e);
};
