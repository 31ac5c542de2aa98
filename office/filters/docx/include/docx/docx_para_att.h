// Paragraph properties (w:pPr of a paragraph, a style, the defaults, a numbering level or a
// conditional table format): a flat record with a set mark for each inheritable value, its
// tab stops kept sorted, its numbering reference and borders, and the copies that style and
// list inheritance are made of.
#pragma once

#include <cstdint>
#include <vector>

#include "docx/docx_util.h"
#include "opc/xml_glue.h"

class CDocxLoader;
class CDocxTextAtt;

class CDocxTab {
public:
    CDocxTab();
    void setData(const CDocxTab* source);

    char kind[10];
    char leader[11];
    int32_t position = 0;
};

// A paragraph's reference to a numbering instance and its level (w:numPr).
class CDocxNumPr : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readNumberInfo(const TQ_XML_Parser_Callback_Info* info);
    void setData(const CDocxNumPr* source);
    void setDataOnlyExistValue(const CDocxNumPr* source);

    int32_t level = 0;
    int32_t numId = 0;
    uint8_t levelSet = 0;
    uint8_t numIdSet = 0;
};

class CDocxParaAtt : public TqCallbackBase {
public:
    enum Indent {
        kFirstLine,
        kFirstLineChars,
        kHanging,
        kHangingChars,
        kLeft,
        kLeftChars,
        kRight,
        kRightChars,
        kIndents
    };
    // Indent values beyond this either way are ignored as the file's mistakes.
    static constexpr int32_t kLargestIndent = 15000;

    explicit CDocxParaAtt(char trackFrames = 1);
    CDocxParaAtt(CDocxLoader* loader, char inheritDefaults, char trackFrames);
    ~CDocxParaAtt() override;
    CDocxParaAtt(const CDocxParaAtt&) = delete;
    CDocxParaAtt& operator=(const CDocxParaAtt&) = delete;
    void Init();

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    void readParaAttritue(TQ_XML_Parser_Callback_Info* info);
    void readTabArray(const TQ_XML_Parser_Callback_Info* info);
    void readParaBorder(const TQ_XML_Parser_Callback_Info* info);
    // Copy from a style, a based-on style or the defaults.
    void setData(const CDocxParaAtt* source);
    // A numbering level's properties merged in where they are set.
    void setDataForBullet(const CDocxParaAtt* source);
    // Only the values the source marks as set copied, with their marks.
    void setDataWhereSet(const CDocxParaAtt* source);
    // The values kept, every mark cleared: what was copied in counts as inherited, not set.
    void clearSetMarks();
    // The stop merged into the sorted list (same position replaced; "clear" inserted).
    void mergeTab(const CDocxTab& stop);

    uint8_t alignment = 0;
    char styleId[64] = {};
    int32_t indents[kIndents] = {};
    uint8_t snapToGrid = 1, autoSpaceBefore = 0, autoSpaceAfter = 0;
    int32_t spaceBefore = 0, spaceAfter = 0, line = 240;
    uint8_t lineRule = 0;
    // Spacing dropped between this paragraph and a neighbour of its style (w:contextualSpacing).
    uint8_t contextualSpacing = 0, contextualSpacingSet = 0;
    // Widow control starts on: a file that never names it is laid out with it.
    uint8_t kinsoku = 1, wordWrap = 1, overflowPunct = 1, widowControl = 1, keepNext = 0, keepLines = 0,
            pageBreakBefore = 0, suppressLineNumbers = 0, autoHyphenation = 1, mirrorIndents = 0, adjustRightInd = 1;
    char textAlignment[10] = {};
    char cnfStyle[13] = {};
    std::vector<CDocxTab>* tabs = nullptr;
    uint8_t sectionBreak = 0;
    CDocxNumPr* numPr = nullptr;
    CDocxTextAtt* styleTextAtt = nullptr;
    CDocxTextAtt* markTextAtt = nullptr;
    CDocxLoader* loader = nullptr;
    // Under a table style, whose values a paragraph style overrides only where its own chain sets them.
    uint8_t tableStyled = 0;
    uint8_t framed = 0;
    uint8_t trackFrames = 1;
    uint8_t rtl = 0, rtlSet = 0;
    CDocxShd* shading = nullptr;
    CDocxBorder* borders[4] = {};  // top, left, bottom, right
    int16_t paraId = -1;
    uint8_t alignmentSet = 0, styleIdSet = 0, indentSet[kIndents] = {}, snapToGridSet = 0, autoSpaceBeforeSet = 0,
            autoSpaceAfterSet = 0, spaceBeforeSet = 0, spaceAfterSet = 0, lineSet = 0, lineRuleSet = 0, kinsokuSet = 0,
            wordWrapSet = 0, overflowPunctSet = 0, widowControlSet = 0, keepNextSet = 0, keepLinesSet = 0,
            pageBreakBeforeSet = 0, suppressLineNumbersSet = 0, autoHyphenationSet = 0, mirrorIndentsSet = 0,
            adjustRightIndSet = 0, textAlignmentSet = 0, cnfStyleSet = 0;

private:
    void copyShared(const CDocxParaAtt* source);
    void setStyle(const char* id);
};
