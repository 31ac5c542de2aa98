#include "docx_kinds.h"
#include "docx/docx_para_att.h"

#include <cstring>

#include "docx/docx_loader.h"
#include "docx/docx_style_att.h"
#include "docx/docx_text_att.h"

namespace {

using namespace docx_kind;
using namespace docx_char;

struct IndentAttribute {
    const char* name;
    CDocxParaAtt::Indent slot;
};
constexpr IndentAttribute kIndentAttributes[] = {
    {"w:firstLine", CDocxParaAtt::kFirstLine},
    {"w:hanging", CDocxParaAtt::kHanging},
    {"w:left", CDocxParaAtt::kLeft},
    {"w:start", CDocxParaAtt::kLeft},
    {"w:right", CDocxParaAtt::kRight},
    {"w:end", CDocxParaAtt::kRight},
    {"w:firstLineChars", CDocxParaAtt::kFirstLineChars},
    {"w:hangingChars", CDocxParaAtt::kHangingChars},
    {"w:leftChars", CDocxParaAtt::kLeftChars},
    {"w:rightChars", CDocxParaAtt::kRightChars},
};

// The flag from an on/off element; its mark set.
void OnOff(uint8_t& flag, uint8_t& mark, const TQ_XML_Parser_Callback_Info* info)
{
    flag = DocxOnOff(info);
    mark = 1;
}

// Hyphenation and right-indent states: on only for an explicit "on", "1" or "true".
uint8_t ExplicitOn(const TQ_XML_Parser_Callback_Info* info)
{
    const char* v = DocxFirstAttribute(info, "w:val");
    return v != nullptr && (std::strcmp(v, "on") == 0 || std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0) ? 1
                                                                                                                  : 0;
}

}  // namespace

CDocxTab::CDocxTab()
{
    kind[0] = 0;
    leader[0] = 0;
}

void CDocxTab::setData(const CDocxTab* source)
{
    if (source != nullptr) {
        *this = *source;
    }
}

int CDocxNumPr::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kNumberingReference) {
        readNumberInfo(info);
    }
    return 1;
}

void CDocxNumPr::readNumberInfo(const TQ_XML_Parser_Callback_Info* info)
{
    const char* v = TqXmlAttribute(info, "w:val");
    if (v == nullptr) {
        return;
    }
    if (std::strcmp(info->element->name, "w:ilvl") == 0) {
        level = DocxDecimal(v);
        levelSet = 1;
    } else if (std::strcmp(info->element->name, "w:numId") == 0) {
        numId = DocxDecimal(v);
        numIdSet = 1;
    }
}

void CDocxNumPr::setData(const CDocxNumPr* source)
{
    if (source != nullptr) {
        level = source->level;
        numId = source->numId;
        levelSet = source->levelSet;
        numIdSet = source->numIdSet;
    }
}

void CDocxNumPr::setDataOnlyExistValue(const CDocxNumPr* source)
{
    if (source == nullptr) {
        return;
    }
    if (source->levelSet != 0) {
        level = source->level;
        levelSet = 1;
    }
    if (source->numIdSet != 0) {
        numId = source->numId;
        numIdSet = 1;
    }
}

CDocxParaAtt::CDocxParaAtt(char track) : trackFrames(static_cast<uint8_t>(track)) { Init(); }

CDocxParaAtt::CDocxParaAtt(CDocxLoader* owner, char inheritDefaults, char track)
    : loader(owner), trackFrames(static_cast<uint8_t>(track))
{
    Init();
    if (inheritDefaults == 0 || loader == nullptr) {
        return;
    }
    if (const CDocxStyleAtt* base = loader->inheritedStyle(true); base != nullptr) {
        setData(base->paraAtt);
    }
    // The run properties come from where they were read: a default style holding only run
    // properties has its paragraph properties from the defaults, and the defaults' run
    // properties would hide its own.
    if (const CDocxStyleAtt* base = loader->inheritedStyle(false); base != nullptr && base->textAtt != nullptr) {
        if (styleTextAtt == nullptr) {
            styleTextAtt = new CDocxTextAtt();
        }
        styleTextAtt->setData(base->textAtt);
    }
}

CDocxParaAtt::~CDocxParaAtt()
{
    delete tabs;
    delete numPr;
    delete styleTextAtt;
    delete markTextAtt;
    delete shading;
    for (CDocxBorder* b : borders) {
        delete b;
    }
}

void CDocxParaAtt::Init() { alignment = loader != nullptr && loader->documentRtl ? 1 : 0; }

int CDocxParaAtt::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (info->word1) {
        case kParagraphProperties: readParaAttritue(info); return 1;
        case kTabList: readTabArray(info); return 1;
        case kParagraphBorders: readParaBorder(info); return 1;
        default: return 0;
    }
}

int CDocxParaAtt::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (std::strcmp(info->element->name, "w:numPr") == 0 && numPr != nullptr) {
        if (numPr->numId == 0) {
            // A numbering id of 0 takes the paragraph out of its list.
            delete numPr;
            numPr = nullptr;
            if (indentSet[kHanging] != 0) {
                indents[kHanging] = 0;
            }
            if (indentSet[kLeft] != 0) {
                indents[kLeft] = 0;
            }
        } else if (loader != nullptr) {
            if (const CDocxLevel* level = loader->resolveLevel(numPr); level != nullptr && level->paraAtt != nullptr) {
                setDataForBullet(level->paraAtt);
            }
        }
    }
    return 1;
}

void CDocxParaAtt::setStyle(const char* id)
{
    if (loader != nullptr) {
        if (const CDocxStyleAtt* style = loader->getDocSTD(id); style != nullptr) {
            if (style->paraAtt != nullptr && tableStyled != 0) {
                setDataWhereSet(style->paraAtt);
            } else if (style->paraAtt != nullptr) {
                setData(style->paraAtt);
            }
            if (style->textAtt != nullptr) {
                if (styleTextAtt == nullptr) {
                    styleTextAtt = new CDocxTextAtt();
                }
                styleTextAtt->setData(style->textAtt);
            }
        }
    }
    DocxCopyText(styleId, id);
    styleIdSet = 1;
}

void CDocxParaAtt::readParaAttritue(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = info->element->name;
    info->handler = this;
    info->word1 = kParagraphProperties;
    if (std::strcmp(name, "w:sectPr") == 0) {
        sectionBreak = 1;
        info->flags |= kTqXmlSkip;
    } else if (std::strcmp(name, "w:snapToGrid") == 0) {
        snapToGrid = DocxIsOffValue(TqXmlAttribute(info, "w:val")) ? 0 : 1;
        snapToGridSet = 1;
    } else if (std::strcmp(name, "w:pStyle") == 0) {
        if (const char* id = TqXmlAttribute(info, "w:val")) {
            setStyle(id);
        }
    } else if (std::strcmp(name, "w:ind") == 0) {
        for (const IndentAttribute& a : kIndentAttributes) {
            const char* v = TqXmlAttribute(info, a.name);
            if (v == nullptr) {
                continue;
            }
            const int32_t value = DocxDecimal(v);
            if (value > kLargestIndent || value < -kLargestIndent) {
                continue;
            }
            indents[a.slot] = value;
            indentSet[a.slot] = 1;
            if (a.slot == kFirstLine && value != 0) {
                indents[kHanging] = 0;
            } else if (a.slot == kHanging && value != 0) {
                indents[kFirstLine] = 0;
            }
        }
    } else if (std::strcmp(name, "w:jc") == 0) {
        const char* v = TqXmlAttribute(info, "w:val");
        if (DocxEquals(v, "both")) {
            alignment = 3;
        } else if (DocxEquals(v, "center")) {
            alignment = 2;
        } else if (DocxEquals(v, "distribute")) {
            alignment = 6;
        } else if (DocxEquals(v, "right") || DocxEquals(v, "end")) {
            alignment = rtl != 0 ? 0 : 1;
        } else if (DocxEquals(v, "left") || DocxEquals(v, "start")) {
            alignment = rtl != 0 ? 1 : 0;
        }
        alignmentSet = 1;
    } else if (std::strcmp(name, "w:spacing") == 0) {
        if (const char* v = TqXmlAttribute(info, "w:before")) {
            spaceBefore = DocxDecimal(v);
            spaceBeforeSet = 1;
        }
        if (const char* v = TqXmlAttribute(info, "w:after")) {
            spaceAfter = DocxDecimal(v);
            spaceAfterSet = 1;
        }
        if (const char* v = TqXmlAttribute(info, "w:line")) {
            line = DocxDecimal(v);
            lineSet = 1;
        }
        if (const char* v = TqXmlAttribute(info, "w:beforeAutospacing")) {
            autoSpaceBefore = DocxIsOffValue(v) ? 0 : 1;
            autoSpaceBeforeSet = 1;
        }
        if (const char* v = TqXmlAttribute(info, "w:afterAutospacing")) {
            autoSpaceAfter = DocxIsOffValue(v) ? 0 : 1;
            autoSpaceAfterSet = 1;
        }
        if (const char* v = TqXmlAttribute(info, "w:lineRule")) {
            lineRule = DocxEquals(v, "auto") ? 0 : DocxEquals(v, "atLeast") ? 1 : DocxEquals(v, "exact") ? 2 : lineRule;
            lineRuleSet = 1;
        }
    } else if (std::strcmp(name, "w:kinsoku") == 0 || std::strcmp(name, "w:overflowPunct") == 0) {
        if (const char* v = TqXmlAttribute(info, "w:val")) {
            const bool kinsokuElement = name[2] == 'k';
            (kinsokuElement ? kinsoku : overflowPunct) = DocxIsOffValue(v) ? 0 : 1;
            (kinsokuElement ? kinsokuSet : overflowPunctSet) = 1;
        }
    } else if (std::strcmp(name, "w:wordWrap") == 0) {
        OnOff(wordWrap, wordWrapSet, info);
    } else if (std::strcmp(name, "w:widowControl") == 0) {
        OnOff(widowControl, widowControlSet, info);
    } else if (std::strcmp(name, "w:contextualSpacing") == 0) {
        OnOff(contextualSpacing, contextualSpacingSet, info);
    } else if (std::strcmp(name, "w:keepNext") == 0) {
        OnOff(keepNext, keepNextSet, info);
    } else if (std::strcmp(name, "w:keepLines") == 0) {
        OnOff(keepLines, keepLinesSet, info);
    } else if (std::strcmp(name, "w:pageBreakBefore") == 0) {
        OnOff(pageBreakBefore, pageBreakBeforeSet, info);
    } else if (std::strcmp(name, "w:suppressLineNumbers") == 0) {
        OnOff(suppressLineNumbers, suppressLineNumbersSet, info);
    } else if (std::strcmp(name, "w:mirrorIndents") == 0) {
        OnOff(mirrorIndents, mirrorIndentsSet, info);
    } else if (std::strcmp(name, "w:suppressAutoHyphens") == 0) {
        autoHyphenation = ExplicitOn(info);
        autoHyphenationSet = 1;
    } else if (std::strcmp(name, "w:adjustRightInd") == 0) {
        adjustRightInd = ExplicitOn(info);
        adjustRightIndSet = 1;
    } else if (std::strcmp(name, "w:textAlignment") == 0) {
        DocxCopyText(textAlignment, TqXmlAttribute(info, "w:val"));
        textAlignmentSet = 1;
    } else if (std::strcmp(name, "w:tabs") == 0) {
        if (tabs == nullptr) {
            tabs = new std::vector<CDocxTab>();
        }
        info->word1 = kTabList;
    } else if (std::strcmp(name, "w:numPr") == 0) {
        if (numPr == nullptr) {
            numPr = new CDocxNumPr();
        }
        info->handler = numPr;
        info->word1 = kNumberingReference;
        info->flags |= kTqXmlWantEnd;
    } else if (std::strcmp(name, "w:rPr") == 0) {
        delete markTextAtt;
        markTextAtt = new CDocxTextAtt(loader, false);
        info->handler = markTextAtt;
        info->word1 = kRunProperties;
        info->flags |= kTqXmlWantEnd;
    } else if (std::strcmp(name, "w:pBdr") == 0) {
        info->word1 = kParagraphBorders;
    } else if (std::strcmp(name, "w:shd") == 0) {
        delete shading;
        shading = new CDocxShd();
        shading->readShdInfo(info);
    } else if (std::strcmp(name, "w:cnfStyle") == 0) {
        const char** pairs = info->element->attributes;
        if (pairs != nullptr && pairs[0] != nullptr && std::strcmp(pairs[0], "w:val") == 0) {
            DocxCopyText(cnfStyle, pairs[1]);
            cnfStyleSet = 1;
        }
    } else if (std::strcmp(name, "w:bidi") == 0) {
        rtl = 1;
        rtlSet = 1;
        alignment = 1;
        if (DocxIsOffValue(DocxFirstAttribute(info, "w:val"))) {
            rtl = 0;
            if (loader != nullptr && loader->documentRtl) {
                alignment = 0;
            }
        }
    }
}

void CDocxParaAtt::mergeTab(const CDocxTab& stop)
{
    const bool clear = std::strcmp(stop.kind, "clear") == 0;
    for (auto it = tabs->begin(); it != tabs->end(); ++it) {
        if (it->position == stop.position) {
            if (clear) {
                tabs->insert(it, stop);
            } else {
                *it = stop;
            }
            return;
        }
        if (it->position > stop.position) {
            tabs->insert(it, stop);
            return;
        }
    }
    tabs->push_back(stop);
}

void CDocxParaAtt::readTabArray(const TQ_XML_Parser_Callback_Info* info)
{
    if (std::strcmp(info->element->name, "w:tab") != 0 || tabs == nullptr) {
        return;
    }
    CDocxTab stop;
    DocxCopyText(stop.kind, TqXmlAttribute(info, "w:val"));
    DocxCopyText(stop.leader, TqXmlAttribute(info, "w:leader"));
    stop.position = DocxDecimal(TqXmlAttribute(info, "w:pos"));
    mergeTab(stop);
}

void CDocxParaAtt::readParaBorder(const TQ_XML_Parser_Callback_Info* info)
{
    static const char* const kSides[4] = {"w:top", "w:left", "w:bottom", "w:right"};
    for (int side = 0; side < 4; ++side) {
        if (std::strcmp(info->element->name, kSides[side]) == 0) {
            delete borders[side];
            borders[side] = new CDocxBorder();
            borders[side]->readBorderInfo(info);
        }
    }
}

void CDocxParaAtt::copyShared(const CDocxParaAtt* s)
{
    if (s->tabs != nullptr) {
        if (tabs == nullptr) {
            tabs = new std::vector<CDocxTab>();
        }
        *tabs = *s->tabs;
    }
    if (s->numPr != nullptr) {
        if (numPr == nullptr) {
            numPr = new CDocxNumPr();
        }
        numPr->setData(s->numPr);
    }
    if (s->styleTextAtt != nullptr) {
        if (styleTextAtt == nullptr) {
            styleTextAtt = new CDocxTextAtt();
        }
        styleTextAtt->setData(s->styleTextAtt);
    }
    DocxCopyShd(shading, s->shading);
    for (int side = 0; side < 4; ++side) {
        DocxCopyBorder(borders[side], s->borders[side]);
    }
}

void CDocxParaAtt::setData(const CDocxParaAtt* s)
{
    if (s == nullptr) {
        return;
    }
    alignment = s->alignment;
    std::memcpy(styleId, s->styleId, sizeof(styleId));
    std::memcpy(indents, s->indents, sizeof(indents));
    std::memcpy(indentSet, s->indentSet, sizeof(indentSet));
    snapToGrid = s->snapToGrid;
    autoSpaceBefore = s->autoSpaceBefore;
    autoSpaceAfter = s->autoSpaceAfter;
    spaceBefore = s->spaceBefore;
    spaceAfter = s->spaceAfter;
    line = s->line;
    lineRule = s->lineRule;
    kinsoku = s->kinsoku;
    wordWrap = s->wordWrap;
    overflowPunct = s->overflowPunct;
    widowControl = s->widowControl;
    contextualSpacing = s->contextualSpacing;
    keepNext = s->keepNext;
    keepLines = s->keepLines;
    pageBreakBefore = s->pageBreakBefore;
    suppressLineNumbers = s->suppressLineNumbers;
    autoHyphenation = s->autoHyphenation;
    mirrorIndents = s->mirrorIndents;
    adjustRightInd = s->adjustRightInd;
    std::memcpy(textAlignment, s->textAlignment, sizeof(textAlignment));
    std::memcpy(cnfStyle, s->cnfStyle, sizeof(cnfStyle));
    framed = s->framed;
    copyShared(s);
    snapToGridSet = s->snapToGridSet;
    autoSpaceBeforeSet = s->autoSpaceBeforeSet;
    autoSpaceAfterSet = s->autoSpaceAfterSet;
    spaceBeforeSet = s->spaceBeforeSet;
    spaceAfterSet = s->spaceAfterSet;
    lineSet = s->lineSet;
    lineRuleSet = s->lineRuleSet;
    kinsokuSet = s->kinsokuSet;
    wordWrapSet = s->wordWrapSet;
    overflowPunctSet = s->overflowPunctSet;
    widowControlSet = s->widowControlSet;
    keepNextSet = s->keepNextSet;
    keepLinesSet = s->keepLinesSet;
    pageBreakBeforeSet = s->pageBreakBeforeSet;
    suppressLineNumbersSet = s->suppressLineNumbersSet;
    autoHyphenationSet = s->autoHyphenationSet;
    mirrorIndentsSet = s->mirrorIndentsSet;
    adjustRightIndSet = s->adjustRightIndSet;
    textAlignmentSet = s->textAlignmentSet;
    cnfStyleSet = s->cnfStyleSet;
    contextualSpacingSet = s->contextualSpacingSet;
    alignmentSet = s->alignmentSet;
    rtl = s->rtl;
    rtlSet = s->rtlSet;
}

void CDocxParaAtt::setDataForBullet(const CDocxParaAtt* s)
{
    if (s == nullptr) {
        return;
    }
    for (int i = 0; i < kIndents; ++i) {
        if (s->indentSet[i] != 0) {
            indents[i] = s->indents[i];
            indentSet[i] = 1;
        }
    }
    if (s->spaceBeforeSet != 0) {
        spaceBefore = s->spaceBefore;
        spaceBeforeSet = 1;
    }
    if (s->spaceAfterSet != 0) {
        spaceAfter = s->spaceAfter;
        spaceAfterSet = 1;
    }
    if (s->tabs != nullptr) {
        if (tabs == nullptr) {
            tabs = new std::vector<CDocxTab>();
        }
        for (const CDocxTab& stop : *s->tabs) {
            mergeTab(stop);
        }
    }
}

void CDocxParaAtt::setDataWhereSet(const CDocxParaAtt* s)
{
    if (s == nullptr) {
        return;
    }
    std::memcpy(styleId, s->styleId, sizeof(styleId));
    DocxTakeSet(alignment, alignmentSet, s->alignment, s->alignmentSet);
    for (int i = 0; i < kIndents; ++i) {
        DocxTakeSet(indents[i], indentSet[i], s->indents[i], s->indentSet[i]);
    }
    DocxTakeSet(snapToGrid, snapToGridSet, s->snapToGrid, s->snapToGridSet);
    DocxTakeSet(autoSpaceBefore, autoSpaceBeforeSet, s->autoSpaceBefore, s->autoSpaceBeforeSet);
    DocxTakeSet(autoSpaceAfter, autoSpaceAfterSet, s->autoSpaceAfter, s->autoSpaceAfterSet);
    DocxTakeSet(spaceBefore, spaceBeforeSet, s->spaceBefore, s->spaceBeforeSet);
    DocxTakeSet(spaceAfter, spaceAfterSet, s->spaceAfter, s->spaceAfterSet);
    DocxTakeSet(line, lineSet, s->line, s->lineSet);
    DocxTakeSet(lineRule, lineRuleSet, s->lineRule, s->lineRuleSet);
    DocxTakeSet(kinsoku, kinsokuSet, s->kinsoku, s->kinsokuSet);
    DocxTakeSet(wordWrap, wordWrapSet, s->wordWrap, s->wordWrapSet);
    DocxTakeSet(overflowPunct, overflowPunctSet, s->overflowPunct, s->overflowPunctSet);
    DocxTakeSet(widowControl, widowControlSet, s->widowControl, s->widowControlSet);
    DocxTakeSet(contextualSpacing, contextualSpacingSet, s->contextualSpacing, s->contextualSpacingSet);
    DocxTakeSet(keepNext, keepNextSet, s->keepNext, s->keepNextSet);
    DocxTakeSet(keepLines, keepLinesSet, s->keepLines, s->keepLinesSet);
    DocxTakeSet(pageBreakBefore, pageBreakBeforeSet, s->pageBreakBefore, s->pageBreakBeforeSet);
    DocxTakeSet(suppressLineNumbers, suppressLineNumbersSet, s->suppressLineNumbers, s->suppressLineNumbersSet);
    DocxTakeSet(autoHyphenation, autoHyphenationSet, s->autoHyphenation, s->autoHyphenationSet);
    DocxTakeSet(mirrorIndents, mirrorIndentsSet, s->mirrorIndents, s->mirrorIndentsSet);
    DocxTakeSet(adjustRightInd, adjustRightIndSet, s->adjustRightInd, s->adjustRightIndSet);
    DocxTakeSet(rtl, rtlSet, s->rtl, s->rtlSet);
    if (s->textAlignmentSet != 0) {
        std::memcpy(textAlignment, s->textAlignment, sizeof(textAlignment));
        textAlignmentSet = 1;
    }
    if (s->cnfStyleSet != 0) {
        std::memcpy(cnfStyle, s->cnfStyle, sizeof(cnfStyle));
        cnfStyleSet = 1;
    }
    copyShared(s);
}

void CDocxParaAtt::clearSetMarks()
{
    alignmentSet = styleIdSet = snapToGridSet = autoSpaceBeforeSet = autoSpaceAfterSet = 0;
    spaceBeforeSet = spaceAfterSet = lineSet = lineRuleSet = kinsokuSet = wordWrapSet = overflowPunctSet = 0;
    widowControlSet = contextualSpacingSet = keepNextSet = keepLinesSet = pageBreakBeforeSet = 0;
    suppressLineNumbersSet = autoHyphenationSet = mirrorIndentsSet = adjustRightIndSet = 0;
    textAlignmentSet = cnfStyleSet = rtlSet = 0;
    std::memset(indentSet, 0, sizeof(indentSet));
}
