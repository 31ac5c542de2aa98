// What the text import makes of one PPTX text body before its characters: the text-box
// settings its body properties give (applied master placeholder first, own last), the
// resolved paragraph record of each paragraph with its bullet or number, and the running
// numbering of auto-numbered paragraphs.
#pragma once

#include <cstdint>

#include "ooxml/drawingml_text_body.h"
#include "ppt/ppt_text_levels.h"
#include "pptx/pptx_text_lookup.h"

class QbShape;

// Text-box settings of the body properties applied so far.
struct PptxBodyState {
    uint8_t vertical = 0;
    int32_t autofit = 0;  // 1 normAutofit, 2 spAutoFit
    uint8_t wrap = 1;     // 1 square, 0 none
    // The drawing anchor: 0 top, 1 middle, 2 bottom, 3 to 5 their centred forms, 6 to 9
    // the baseline variants.
    uint32_t anchor = 0;
    int32_t insets[4] = {144, 72, 144, 72};  // left, top, right, bottom in twips
};

// Applies one body properties record (null: nothing). `centredTitle`: the body belongs to a
// centred title that keeps its text, whose every applied record centres it vertically.
void getTextProperty(const BCOfficeXTextBodyProp* body, PptxBodyState& state, bool centredTitle);

// The text-box properties of `state` set on the shape (wrap, text flow, autofit, anchor,
// insets).
void PptxSetTextBoxProperties(QbShape& shape, const PptxBodyState& state);

// The numbers of auto-numbered paragraphs in one text body.
class PptxNumbering {
public:
    static constexpr int kLevels = 9;
    // The number of the next numbered paragraph at `level` (0 to 8) in `scheme`: its start
    // plus the paragraphs counted so far at that level, counted again from 0 for a new
    // scheme or when the text goes deeper.
    int32_t Next(int level, int scheme, int32_t startAt);

private:
    int32_t counts_[kLevels] = {};
    int schemes_[kLevels] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int lastLevel_ = -1;
};

// What a paragraph record needs beyond its sources.
struct PptxParagraphContext {
    PptxColorContext colors;
    int32_t lineSpacingReduction = -1;  // thousandths of a percent; -1 none
    bool textFlag = true;
    PptxNumbering* numbering = nullptr;
};

// A resolved paragraph: its record and the face of its bullet.
struct PptxParagraph {
    PPTParaLevel level;
    BString bulletFontName;
};

// The resolved paragraph of a paragraph at `level` with these sources; a numbered one
// takes the next number of the context's numbering.
PptxParagraph PptxParagraphLevel(int type, int level, const PptxParagraphSources& sources,
                                 const PptxParagraphContext& context);

// A bullet character as the bullet's font draws it: the Wingdings faces keep only the low
// 12 bits of a character in U+F000 to U+F0FF.
uint16_t PptxBulletCharacter(uint16_t character, const BString& fontName);
