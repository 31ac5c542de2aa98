// A shape's text box: the text object of its container made into text lines, and the box
// settings of its properties.
#include <algorithm>

#include "ebase/sv_stream.h"
#include "ole/ms_draw_records.h"
#include "ppt/ppt_text_obj.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt/qbslide.h"
#include "ppt/qbtext.h"

namespace {

enum TextBoxProperty : uint16_t {
    kInsetLeft = 129,
    kInsetTop = 130,
    kInsetRight = 131,
    kInsetBottom = 132,
    kWrap = 133,
    kAnchor = 135,
    kFlow = 136,
    kFontDirection = 137,
    kTextBooleans = 191,
};

constexpr uint32_t kHorizontalInsetEmu = 91440;
constexpr uint32_t kVerticalInsetEmu = 45720;
// The text booleans that fit the shape to its text.
constexpr uint32_t kFitShapeBooleans[] = {131090, 393238};
constexpr int32_t kFitShape = 2;
constexpr int32_t kQuarterTurn = 9000;  // hundredths of a degree

// Text types of the master's placeholders that a master does not show itself.
bool IsMasterPlaceholderText(uint16_t type)
{
    return type == 0 || type == 1 || type == 5 || type == 6 || type == 7 || type == 8;
}

bool IsVerticalFlow(uint32_t flow) { return flow == 1 || flow == 3 || flow == 5; }

}  // namespace

void PptImportManager::SetTextMappedInstance(const DffRecordHeader& /*shapeContainer*/, PPTTextObj& text)
{
    const uint16_t type = text.GetInstance();
    uint16_t mapped = type;
    if (type == 1 || type == 7 || type == 8) {
        mapped = 1;
    } else if (type == 0 || type == 6) {
        mapped = 0;
    }
    text.SetMappedInstance(mapped);
}

void PptImportManager::SetTextObj(SvStream& /*stream*/, const DffRecordHeader& /*shapeContainer*/, QbShape* shape,
                                  PPTTextObj& text, int fit)
{
    if (shape->textBox == nullptr) {
        shape->OnNewTextBox(1);
    }
    QbTextBox& box = *shape->textBox;
    box.textType = static_cast<uint8_t>(text.GetInstance());
    const DffPropSet& set = m_aPropSet;
    shape->setTextBox(kInsetLeft, set.GetPropertyValue(kInsetLeft, kHorizontalInsetEmu));
    shape->setTextBox(kInsetTop, set.GetPropertyValue(kInsetTop, kVerticalInsetEmu));
    shape->setTextBox(kInsetRight, set.GetPropertyValue(kInsetRight, kHorizontalInsetEmu));
    shape->setTextBox(kInsetBottom, set.GetPropertyValue(kInsetBottom, kVerticalInsetEmu));
    const uint32_t flow = set.GetPropertyValue(kFlow, 0);
    const uint32_t direction = set.GetPropertyValue(kFontDirection, 0);
    const bool turnedFont = direction == 1 || direction == 3;
    box.vertical = IsVerticalFlow(flow) != turnedFont ? 1 : 0;
    box.fontDirection = static_cast<uint8_t>(direction);
    const int64_t angle = (flow == 2 ? kQuarterTurn : 0) - int64_t{kQuarterTurn} * std::min<uint32_t>(direction, 3);
    if (angle != 0) {
        box.textRotation = static_cast<int32_t>(((angle / -100) % 360 + 360) % 360);
    }
    const uint32_t booleans = set.GetPropertyValue(kTextBooleans, 0);
    shape->setTextBox(kTextBooleans, booleans);
    if (std::find(std::begin(kFitShapeBooleans), std::end(kFitShapeBooleans), booleans) !=
        std::end(kFitShapeBooleans)) {
        box.fitMode = kFitShape;
    }
    if (set.IsProperty(kWrap)) {
        shape->setTextBox(kWrap, set.GetPropertyValue(kWrap, 0));
    }
    if (set.IsProperty(kAnchor)) {
        shape->setTextBox(kAnchor, set.GetPropertyValue(kAnchor, 0) & 0xFF);
    }
    if (fit == kFitShape) {
        box.fitMode = kFitShape;
    }
    std::vector<PPTTab> tabs = text.TakeTabs();
    delete[] box.tabs;
    box.tabs = nullptr;
    box.tabCount = static_cast<uint16_t>(std::min<size_t>(tabs.size(), 0xFFFF));
    if (box.tabCount > 0) {
        box.tabs = new QbTab[box.tabCount];
        for (uint16_t i = 0; i < box.tabCount; ++i) {
            box.tabs[i].position = tabs[i].position;
            box.tabs[i].kind = tabs[i].type;
        }
    }
}

void PptImportManager::ReadClientTextBox(SvStream& stream, const DffRecordHeader& shapeContainer, ProcessData& data,
                                         QbShape* shape)
{
    if (shape == nullptr || data.pPersistEntry == nullptr ||
        m_aShapeRecManager.GetRecordHeader(kMsofbtSp, SEEK_FROM_BEGINNING) == nullptr) {
        return;
    }
    const uint32_t kept = stream.Tell();
    PPTTextObj text(stream, *this, *data.pPersistEntry, shapeContainer, shape);
    const PPTPlaceholderInfo& placeholder = text.GetPlaceholder();
    if (placeholder.nPlaceholderType != 0) {
        shape->isPlaceholder = 1;
        shape->placeholderType = placeholder.nPlaceholderType;
    }
    if (placeholder.nHeaderFooterKind != 0) {
        shape->headerFooterKind = placeholder.nHeaderFooterKind;
    }
    if (text.Count() > 0) {
        SetTextMappedInstance(shapeContainer, text);
        const int textType = text.GetMappedInstance();
        if (m_bReadingMaster != 0 && IsMasterPlaceholderText(text.GetInstance())) {
            shape->visible = 0;
        }
        int fit = 0;
        PPTParagraphObj* previous = nullptr;
        for (PPTParagraphObj* paragraph = text.First(); paragraph != nullptr; paragraph = text.Next()) {
            if (paragraph->aPortions.empty()) {
                continue;
            }
            QbTextLine* line = MakeTextLine(*data.pPersistEntry, *paragraph, shape, textType, previous);
            previous = paragraph;
            if (line == nullptr) {
                continue;
            }
            for (PPTPortionObj* run = paragraph->First(); run != nullptr; run = paragraph->Next()) {
                int mode = 0;
                MakeText(*data.pPersistEntry, line, *run, textType, mode);
                fit = std::max(fit, mode);
            }
        }
        SetTextObj(stream, shapeContainer, shape, text, fit);
    } else if (m_bReadingMaster == 0 && shape->isPlaceholder != 0 && shape->textBox == nullptr) {
        SetTextObj(stream, shapeContainer, shape, text, 0);
    }
    stream.Seek(kept);
}
