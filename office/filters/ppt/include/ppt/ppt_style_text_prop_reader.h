// The reading of a PowerPoint 97 text's runs: its StyleTextPropAtom (paragraph and character
// runs), the ruler's indents over them, the TextSpecialInfoAtom's language and direction
// runs and the StyleTextProp9Atom's extension runs with the numbering they give, split into
// paragraphs of portions.
#pragma once

#include <cstdint>
#include <vector>

#include "ppt/ppt_text_levels.h"
#include "ppt/ppt_text_props.h"

class PPTTextRulerInterpreter;
class SvStream;

// Where a paragraph's automatic number stands among its neighbours.
struct PPTNumberingPosition {
    int32_t indent = 0;  // text offset + bullet offset
    int32_t count = -1;
    uint8_t restart = 1;
};

// One run of the TextSpecialInfoAtom: its first and last character.
struct PPT_BIDI_Info {
    uint32_t first = 0;
    uint32_t last = 0;
    uint16_t spelling = 0;
    uint16_t language = 0;
    uint16_t altLanguage = 0;
    uint16_t direction = 0;
};

// One paragraph as read: its attributes and its portions, in text order.
struct PPTReadParagraph {
    PPTParaPropSet props;
    PPTNumberingPosition numbering;
    bool schemeSet = false;
    std::vector<PPTCharPropSet> portions;
};

// What one text gives the reader: the text (carriage returns included) and the bodies of
// the atoms it has (null for those it has not), each read from its position to its end.
struct PPTTextAtoms {
    std::vector<uint16_t> text;
    SvStream* styleTextProp = nullptr;
    SvStream* specialInfo = nullptr;
    SvStream* styleTextProp9 = nullptr;
    const PPTTextRulerInterpreter* ruler = nullptr;
    uint16_t textType = 0;
    uint16_t defaultLanguage = 0;
    uint16_t defaultAltLanguage = 0;
};

class PPTStyleTextPropReader {
public:
    explicit PPTStyleTextPropReader(const PPTTextAtoms& atoms);

    // The attributes of a text type's run before its exception is read: colour 0x08000003
    // and the type's size.
    static ImplPPTCharPropSet DefaultCharAttributes(uint16_t textType);

    // A placeholder without text: its first paragraph and character runs only, as one
    // paragraph whose one portion is a line feed.
    static PPTReadParagraph readStyleTextPropAtom(SvStream& styleTextProp, uint16_t textType,
                                                  const PPTTextRulerInterpreter* ruler);

    std::vector<PPTReadParagraph> paragraphs;
    std::vector<PPT_BIDI_Info> directionRuns;

private:
    struct CharRun {
        PPTCharPropSet set;
        uint32_t length = 0;
    };
    struct ExtEntry {
        PPTExtParaLevel level;
        uint32_t mask = 0;
        uint16_t direction = 0;
    };

    void ReadSpecialInfo(SvStream& body, const std::vector<uint16_t>& text, uint16_t language, uint16_t altLanguage);
    std::vector<PPTParaPropSet> ReadParagraphRuns(SvStream& body, const PPTTextAtoms& atoms) const;
    std::vector<CharRun> ReadCharacterRuns(SvStream& body, uint32_t textLength, uint16_t textType) const;
    static std::vector<ExtEntry> ReadExtEntries(SvStream& body, size_t most);
    void SelectExtEntries(std::vector<CharRun>& runs, const std::vector<ExtEntry>& entries) const;
    void SplitIntoPortions(const std::vector<uint16_t>& text, const std::vector<CharRun>& runs,
                           const std::vector<PPTParaPropSet>& paraRuns);
    void NumberParagraphs(const std::vector<uint16_t>& text);
};

// A paragraph exception of a StyleTextPropAtom into `set` (after its run length and level).
void ReadParagraphException(SvStream& body, ImplPPTParaPropSet& set);
// A character exception into `set`: each field read sets its mask bit.
void ReadCharacterException(SvStream& body, ImplPPTCharPropSet& set);
