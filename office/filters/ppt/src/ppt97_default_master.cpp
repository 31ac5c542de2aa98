// The fixed shapes every main master written starts from (title, body, date, footer and
// slide number placeholders) and the notes master made of fixed shapes alone: the editable
// document keeps no master styles of its own, so these carry the texts, runs and places a
// reader expects of a master.
#include <cstring>
#include <memory>
#include <new>

#include "ppt/ppt97_container.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_shape.h"
#include "rt/mem_pool.h"

namespace {

// Placeholder types of the fixed shapes.
constexpr int kFixedMasterTitle = 1;
constexpr int kFixedMasterBody = 2;
constexpr int kFixedMasterNotesSlideImage = 5;
constexpr int kFixedMasterDate = 7;
constexpr int kFixedMasterSlideNumber = 8;
constexpr int kFixedMasterFooter = 9;
constexpr int kFixedMasterHeader = 10;
constexpr int kFixedNotesSlideImage = 11;

constexpr int16_t kFixedRectangleShape = 1;
constexpr uint16_t kFixedFieldFontSize = 14;
constexpr uint16_t kFixedAlignCentre = 1;
constexpr uint16_t kFixedAlignRight = 2;

// The texts, one line with a paragraph mark (13) between paragraphs.
constexpr char16_t kFixedTitleText[] = u"\uB9C8\uC2A4\uD130 \uC81C\uBAA9 \uC2A4\uD0C0\uC77C \uD3B8\uC9D1";
constexpr char16_t kFixedBodyText[] =
    u"\uB9C8\uC2A4\uD130 \uD14D\uC2A4\uD2B8 \uC2A4\uD0C0\uC77C\uC744 \uD3B8\uC9D1\uD569\uB2C8\uB2E4\r"
    u"\uB458\uC9F8 \uC218\uC900\r\uC14B\uC9F8 \uC218\uC900\r\uB137\uC9F8 \uC218\uC900\r\uB2E4\uC12F\uC9F8 \uC218\uC900";
constexpr char16_t kFixedFieldText[] = u"*";

// The paragraph runs of the body: characters with the paragraph end, by indent level.
constexpr uint32_t kFixedBodyParagraphs[] = {19, 6, 6, 6, 7};

struct FixedParagraphRun {
    uint32_t count;
    uint16_t level;
    uint16_t align;  // 0: the master's
};

}  // namespace

// What a fixed shape shows, beside its rectangle.
struct PPTFixedShape {
    int placeholderType;
    uint16_t specialAtom;  // 0: none
    const char16_t* text;  // null: no text
    const FixedParagraphRun* paragraphs;
    uint32_t paragraphCount;
    uint32_t fieldCharacters;  // one character run of this count at the field size; 0 none
    uint32_t specialInfo;      // one special-information run of this count; 0 none
};

namespace {

constexpr FixedParagraphRun kFixedTitleRuns[] = {{14, 0, 0}};
constexpr FixedParagraphRun kFixedBodyRuns[] = {{kFixedBodyParagraphs[0], 0, 0},
                                                {kFixedBodyParagraphs[1], 1, 0},
                                                {kFixedBodyParagraphs[2], 2, 0},
                                                {kFixedBodyParagraphs[3], 3, 0},
                                                {kFixedBodyParagraphs[4], 4, 0}};
constexpr FixedParagraphRun kFixedFieldRuns[] = {{2, 0, 0}};
constexpr FixedParagraphRun kFixedCentredFieldRuns[] = {{2, 0, kFixedAlignCentre}};
constexpr FixedParagraphRun kFixedRightFieldRuns[] = {{2, 0, kFixedAlignRight}};

constexpr PPTFixedShape kFixedTitleShape = {
    kFixedMasterTitle, kPPTTextSpecialInfoAtom, kFixedTitleText, kFixedTitleRuns, 1, 0, 14};
constexpr PPTFixedShape kFixedBodyShape = {
    kFixedMasterBody, kPPTTextSpecialInfoAtom, kFixedBodyText, kFixedBodyRuns, 5, 0, 44};
constexpr PPTFixedShape kFixedDateShape = {
    kFixedMasterDate, kPPTGenericDateMetaCharAtom, kFixedFieldText, kFixedFieldRuns, 1, 2, 2};
constexpr PPTFixedShape kFixedFooterShape = {
    kFixedMasterFooter, kPPTFooterMetaCharAtom, kFixedFieldText, kFixedCentredFieldRuns, 1, 2, 0};
constexpr PPTFixedShape kFixedNumberShape = {
    kFixedMasterSlideNumber, kPPTSlideNumberMetaCharAtom, kFixedFieldText, kFixedRightFieldRuns, 1, 2, 0};
constexpr PPTFixedShape kFixedHeaderShape = {
    kFixedMasterHeader, kPPTHeaderMetaCharAtom, kFixedFieldText, kFixedFieldRuns, 1, 2, 0};

// The shape's text as UTF-16 text data: 1, or 0 when memory is short.
int SetFixedMasterText(CPPShape& shape, const char16_t* text)
{
    const size_t units = std::char_traits<char16_t>::length(text);
    auto* data = static_cast<uint8_t*>(TqMalloc(static_cast<int>(2 * units)));
    if (data == nullptr) {
        return 0;
    }
    for (size_t i = 0; i < units; ++i) {
        data[2 * i] = static_cast<uint8_t>(text[i]);
        data[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    TqFree(shape.m_pText);
    shape.m_pText = data;
    shape.m_nTextLength = static_cast<uint32_t>(2 * units);
    shape.m_nTextCount = static_cast<int32_t>(units);
    shape.m_b16BitText = 1;
    shape.m_bHasText = 1;
    return 1;
}

// The runs of a fixed shape: 1, or 0 when one cannot be made.
int AddFixedMasterRuns(CPPShape& shape, const PPTFixedShape& fixed)
{
    for (uint32_t i = 0; i < fixed.paragraphCount; ++i) {
        auto run = std::unique_ptr<CPPTParaFormat>(new (std::nothrow) CPPTParaFormat);
        if (run == nullptr) {
            return 0;
        }
        run->m_nCount = fixed.paragraphs[i].count;
        run->m_nIndentLevel = fixed.paragraphs[i].level;
        if (fixed.paragraphs[i].align != 0) {
            run->m_nMask |= CPPTParaFormat::kAlign;
            run->m_nAlign = fixed.paragraphs[i].align;
        }
        shape.AddParaFormat(std::move(run));
    }
    if (fixed.fieldCharacters != 0) {
        auto run = std::unique_ptr<CPPTCharFormat>(new (std::nothrow) CPPTCharFormat);
        if (run == nullptr) {
            return 0;
        }
        run->m_nCount = fixed.fieldCharacters;
        run->m_nMask = CPPTCharFormat::kSize;
        run->m_nSize = kFixedFieldFontSize;
        shape.AddCharFormat(std::move(run));
    }
    if (fixed.specialInfo != 0) {
        auto run = std::unique_ptr<CPPTSIRun>(new (std::nothrow) CPPTSIRun);
        if (run == nullptr) {
            return 0;
        }
        run->m_nCount = fixed.specialInfo;
        run->m_nMask = CPPTSIRun::kSpell;
        run->m_nSpell = 0;
        shape.AddTextSpecInfo(std::move(run));
    }
    return 1;
}

}  // namespace

CPPShape* CPPTConv::NewMasterShape(int placeholderType, const BRect& rect)
{
    auto* shape = new (std::nothrow) CPPShape;
    if (shape == nullptr) {
        return nullptr;
    }
    shape->m_nPlaceholderType = placeholderType;
    shape->m_nType = kFixedRectangleShape;
    shape->m_rect = rect;
    convertFSPInfo(shape, nullptr);
    return shape;
}

int CPPTConv::createFixedMasterShape(const PPTFixedShape& fixed, const BRect& rect)
{
    CPPShape* shape = NewMasterShape(fixed.placeholderType, rect);
    if (shape == nullptr) {
        return fail();
    }
    if (fixed.specialAtom != 0) {
        shape->m_nSpecialAtomType = PPTSpecialAtomCode(fixed.specialAtom);
    }
    if (SetFixedMasterText(*shape, fixed.text) == 0 || AddFixedMasterRuns(*shape, fixed) == 0) {
        delete shape;
        return fail();
    }
    return appendShape(shape) != 0 ? 1 : fail();
}

int CPPTConv::createMasterTitleShape(const BRect& rect) { return createFixedMasterShape(kFixedTitleShape, rect); }

int CPPTConv::createMasterTextStyleShape(const BRect& rect) { return createFixedMasterShape(kFixedBodyShape, rect); }

int CPPTConv::createMasterDateTimeShape(const BRect& rect) { return createFixedMasterShape(kFixedDateShape, rect); }

int CPPTConv::createMasterFooterShape(const BRect& rect) { return createFixedMasterShape(kFixedFooterShape, rect); }

int CPPTConv::createMasterNumberShape(const BRect& rect) { return createFixedMasterShape(kFixedNumberShape, rect); }

int CPPTConv::createMasterHeaderShape(const BRect& rect) { return createFixedMasterShape(kFixedHeaderShape, rect); }

int CPPTConv::createEmptyMasterShape(const BRect& rect, char master)
{
    CPPShape* shape = NewMasterShape(master != 0 ? kFixedMasterNotesSlideImage : kFixedNotesSlideImage, rect);
    if (shape == nullptr) {
        return fail();
    }
    shape->m_bHasClientData = 1;
    return appendShape(shape) != 0 ? 1 : fail();
}

int CPPTConv::createDefaultMasterSlide()
{
    return createMasterTitleShape(BRect(288, 173, 5472, 893)) != 0 &&
                   createMasterTextStyleShape(BRect(288, 1008, 5472, 3859)) != 0 &&
                   createMasterDateTimeShape(BRect(288, 3934, 1632, 4234)) != 0 &&
                   createMasterFooterShape(BRect(1968, 3934, 3792, 4234)) != 0 &&
                   createMasterNumberShape(BRect(4128, 3934, 5472, 4234)) != 0
               ? 1
               : 0;
}

int CPPTConv::createDefaultNotesMasterSlide()
{
    struct NotesShape {
        int (CPPTConv::*build)(const BRect&);
        BRect rect;
    };
    const NotesShape shapes[] = {
        {&CPPTConv::createMasterHeaderShape, BRect(0, 0, 1872, 288)},
        {&CPPTConv::createMasterDateTimeShape, BRect(2447, 0, 4319, 288)},
        {nullptr, BRect(720, 432, 3600, 2592)},  // the slide image
        {&CPPTConv::createMasterTextStyleShape, BRect(432, 2736, 3888, 5328)},
        {&CPPTConv::createMasterFooterShape, BRect(0, 5471, 1872, 5759)},
        {&CPPTConv::createMasterNumberShape, BRect(2447, 5471, 4319, 5759)},
    };
    int32_t position = 0;
    for (const NotesShape& entry : shapes) {
        const int made =
            entry.build != nullptr ? (this->*entry.build)(entry.rect) : createEmptyMasterShape(entry.rect, 1);
        if (made == 0) {
            return 0;
        }
        CPPShape* shape = m_pShapeList->GetLast();
        shape->m_bHasClientData = 1;
        shape->m_nPlaceholderPos = position++;
        // Each notes master shape leaves one id free after its own.
        ++m_nNextShapeOffset;
    }
    return 1;
}
