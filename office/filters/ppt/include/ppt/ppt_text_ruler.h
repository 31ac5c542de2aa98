// The TextRulerAtom of a PowerPoint 97 text: its default tab, tab stops and the indents of
// the five levels, which override the paragraph runs' own.
#pragma once

#include <cstdint>

#include "ppt/ppt_text_levels.h"

class SvStream;

struct PPTTab {
    int32_t position = 0;  // twips
    uint16_t type = 0;
};

struct PPTRuler {
    uint32_t mask = 0;
    int16_t defaultTab = 0;
    int16_t textOffsets[kPptStyleLevels] = {};
    int16_t bulletOffsets[kPptStyleLevels] = {};
    uint16_t tabCount = 0;
    PPTTab* tabs = nullptr;  // pool memory, tabCount of them

    PPTRuler() = default;
    ~PPTRuler();
    PPTRuler(const PPTRuler&) = delete;
    PPTRuler& operator=(const PPTRuler&) = delete;

    // Reads the atom's body (from the stream's position to its end).
    void Read(SvStream& body);
};

// What the text objects ask of a ruler; without one (none read) nothing is set.
class PPTTextRulerInterpreter {
public:
    explicit PPTTextRulerInterpreter(const PPTRuler* ruler = nullptr) : ruler_(ruler) {}

    bool GetDefaultTab(uint32_t level, int16_t& value) const;
    bool GetTextOfs(uint32_t level, int16_t& value) const;
    bool GetBulletOfs(uint32_t level, int16_t& value) const;

    const PPTRuler* ruler() const { return ruler_; }

private:
    const PPTRuler* ruler_;
};
