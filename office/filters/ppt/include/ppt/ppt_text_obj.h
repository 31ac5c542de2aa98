// The text of one PowerPoint 97 shape: its paragraphs (`PPTParagraphObj`) of runs of equal
// character attributes (`PPTPortionObj`), read from the shape's client text box or from the
// slide's outline text list, with fields and hyperlinks resolved; every attribute a run or
// paragraph leaves unset comes from the master style sheet of its text type and level.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ppt/ppt_style_text_prop_reader.h"
#include "ppt/ppt_text_levels.h"
#include "ppt/ppt_text_props.h"
#include "ppt/ppt_text_ruler.h"

class PPTStyleSheet;
class PptImportManager;
class PptSlidePersistEntry;
class QbShape;
class SvStream;
struct DffRecordHeader;

class PPTPortionObj : public PPTCharPropSet {
public:
    PPTPortionObj(const PPTCharPropSet& set, const PPTStyleSheet* sheet, uint16_t textType, uint16_t depth);

    // One character attribute (0, 1, 2, 4, 7, 8, 9 the style bits as 0 or 1; 16 font, 17
    // size, 18 colour, 19 escapement, 21 East Asian font, 22 ANSI font): the run's own, else
    // the master's. True when the run sets it or it differs from the master style of
    // `compareType` (-1 compares nothing).
    bool GetAttrib(uint32_t attribute, uint32_t& value, int compareType) const;
    void GetCharContent(PptImportManager& manager, PPTCharLevel& out, int compareType) const;
    bool HasTabulator() const;

    const PPTStyleSheet* pStyleSheet;
    uint16_t nTextType;
    uint16_t nDepth;  // at most 4

private:
    uint32_t MasterValue(uint32_t attribute, uint16_t textType) const;
};

class PPTParagraphObj {
public:
    PPTParagraphObj(const PPTReadParagraph& read, const PPTStyleSheet* sheet, uint16_t textType,
                    const PPTTextRulerInterpreter& ruler);

    PPTPortionObj* First();
    PPTPortionObj* Next();
    uint32_t GetTextSize() const;
    // The indent level, one deeper for body text.
    uint16_t GetLevel() const;

    // One paragraph attribute (the mask's bit numbers): its own, else the master's.
    bool GetAttrib(uint32_t attribute, uint32_t& value, int compareType) const;
    bool GetAttribBulletColor(uint32_t& value, int compareType) const;
    // Every resolved paragraph attribute, lengths in twips.
    void GetParaContent(const PptSlidePersistEntry& entry, PPTParaLevel& out, PptImportManager& manager,
                        int compareType, const PPTParagraphObj* unused = nullptr) const;
    // The paragraph's numbering; `textType` -1 numbers levels 0 and 1 only, in the
    // paragraph's own type.
    void ApplyTo(PPTParaLevel& out, PptImportManager& manager, int textType,
                 const PPTParagraphObj* unused = nullptr) const;

    PPTTextRulerInterpreter aRuler;
    const PPTStyleSheet* pStyleSheet;
    uint16_t nTextType;
    bool bTab = false;
    PPTParaPropSet aParaSet;
    std::vector<PPTPortionObj> aPortions;

private:
    uint16_t Depth() const;
    uint32_t MasterValue(uint32_t attribute, uint16_t textType) const;

    size_t nCurrentPortion = 0;
};

// What a shape's client data said of it: its placeholder, and for header and footer
// placeholders their kind.
struct PPTPlaceholderInfo {
    uint8_t nPlaceholderType = 0;   // 0: not a placeholder
    uint8_t nSizeCode = 0;          // 1, 2, 3 for the sizes 0, 1, 2
    uint8_t nHeaderFooterKind = 0;  // 1 date, 2 footer, 3 slide number
    bool bVisible = true;
};

struct ImplPPTTextObj {
    uint32_t nShapeId = 0;
    uint32_t nShapeMasterId = 0;
    uint16_t nTextType = 0;
    uint16_t nMappedType = 0;
    uint16_t nShapeType = 4095;
    uint32_t nCurrentPara = 0;
    std::unique_ptr<PPTRuler> pRuler;
    std::vector<std::unique_ptr<PPTParagraphObj>> aParagraphs;
    std::vector<PPTTab> aTabs;
    std::vector<PPT_BIDI_Info> aBidiInfo;
    PPTPlaceholderInfo aPlaceholder;
};

class PPTTextObj {
public:
    // The text of the shape whose container `shape` heads; without a text it stays empty.
    // The stream is left where it was.
    PPTTextObj(SvStream& stream, PptImportManager& manager, PptSlidePersistEntry& entry, const DffRecordHeader& shape,
               QbShape* target);
    // The text of a text container's records (a client text box, or the stretch of an
    // outline text list), for the readers above and the tests: `container` heads them, or
    // the stretch runs from `from` to `to`.
    PPTTextObj(SvStream& stream, PptImportManager* manager, const PPTStyleSheet* sheet, uint32_t from, uint32_t to,
               SvStream* styleTextProp9 = nullptr);
    PPTTextObj(const PPTTextObj&) = default;
    PPTTextObj& operator=(const PPTTextObj&) = default;

    PPTParagraphObj* First();
    PPTParagraphObj* Next();
    uint32_t Count() const { return static_cast<uint32_t>(mpImplTextObj->aParagraphs.size()); }
    uint16_t GetInstance() const { return mpImplTextObj->nTextType; }
    void SetMappedInstance(uint16_t type) { mpImplTextObj->nMappedType = type; }
    uint16_t GetMappedInstance() const { return mpImplTextObj->nMappedType; }
    const std::vector<PPTTab>& GetTabs() const { return mpImplTextObj->aTabs; }
    // The tabs move to the shape's text box: the text object forgets them.
    std::vector<PPTTab> TakeTabs() { return std::move(mpImplTextObj->aTabs); }
    const PPTPlaceholderInfo& GetPlaceholder() const { return mpImplTextObj->aPlaceholder; }
    const std::vector<PPT_BIDI_Info>& GetBidiInfo() const { return mpImplTextObj->aBidiInfo; }

    // The placeholder atom of a shape's client data: placeholder type and size, header and
    // footer kinds, the page's header/footer entry.
    void ReadClientData(PptImportManager& manager, const DffRecordHeader& clientData, SvStream& stream,
                        const DffRecordHeader& shape, PptSlidePersistEntry& entry);

private:
    void ReadTextContainer(SvStream& stream, PptImportManager* manager, const PPTStyleSheet* sheet, uint32_t from,
                           uint32_t to, SvStream* styleTextProp9, bool placeholder);

    std::shared_ptr<ImplPPTTextObj> mpImplTextObj;
};
