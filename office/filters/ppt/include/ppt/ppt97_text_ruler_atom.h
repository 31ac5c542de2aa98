// The text ruler atom of PowerPoint 97 text (4006): the default tab size, the tab stops and
// the left margin and indent of each of five levels, each present when its mask bit is.
#pragma once

#include <cstdint>
#include <vector>

#include "ppt/ppt97_text_runs.h"

class CPPTextRulerAtom {
public:
    static constexpr uint16_t kRecordType = 4006;
    static constexpr int kLevels = 5;
    enum Mask : uint32_t {
        kDefaultTab = 1u << 0,
        kLevelCount = 1u << 1,
        kTabStops = 1u << 2,
        kLeftMarginFirst = 1u << 3,  // levels 1 to 5: bits 3 to 7
        kIndentFirst = 1u << 8,      // levels 1 to 5: bits 8 to 12
    };

    // The ruler from an atom body of `length` bytes: the bytes it took, or 0 when a field
    // passes the body (the ruler is then unchanged).
    uint32_t setData(const uint8_t* data, uint32_t length);
    uint32_t getLength() const;
    uint32_t writeData(uint8_t* out) const;
    // The atom body in a new TqMalloc block the caller frees, its length; null on short memory.
    uint8_t* create(uint32_t& length) const;

    uint32_t m_nMask = 0;
    uint16_t m_nLevels = 0;
    uint16_t m_nDefaultTabSize = 0;
    std::vector<CPPTTabStop> m_tabs;
    uint16_t m_nLeftMargin[kLevels] = {};
    uint16_t m_nIndent[kLevels] = {};
};
