// A shape's text box: its text object made into the shape's text lines, and the box's
// settings from the shape's properties.
#include <new>
#include <vector>

#include "ppt/ppt_text_obj.h"
#include "ppt/qbimporter.h"
#include "ppt/qbshape.h"
#include "ppt_record_body.h"

namespace {

constexpr uint16_t kShapeAtom = 0xF00A;

bool HasShapeAtom(SvStream& stream, const DffRecordHeader& container)
{
    bool found = false;
    ForEachChildRecord(stream, container, [&](const DffRecordHeader& child) {
        found = child.nRecType() == kShapeAtom;
        return !found;
    });
    return found;
}

bool MastersOwnText(uint16_t type) { return type <= 1 || (type >= 5 && type <= 8); }

}  // namespace

void PptImportManager::SetTextMappedInstance(const DffRecordHeader&, PPTTextObj& text)
{
    const uint16_t type = text.GetInstance();
    if (type == 1 || type == 7 || type == 8) {
        text.SetMappedInstance(1);
    } else if (type == 0 || type == 6) {
        text.SetMappedInstance(0);
    } else {
        text.SetMappedInstance(type);
    }
}

void PptImportManager::SetTextObj(SvStream&, const DffRecordHeader&, QbShape* shape, PPTTextObj& text, int fit)
{
    if (shape->textBox == nullptr) {
        shape->OnNewTextBox(1);
    }
    shape->setTextBox(129, GetPropertyValue(129, 91440));
    shape->setTextBox(130, GetPropertyValue(130, 45720));
    shape->setTextBox(131, GetPropertyValue(131, 91440));
    shape->setTextBox(132, GetPropertyValue(132, 45720));
    QbTextBox& box = *shape->textBox;
    box.textType = static_cast<uint8_t>(text.GetInstance());
    const uint32_t flow = GetPropertyValue(136, 0);
    const uint32_t direction = GetPropertyValue(137, 0);
    const bool flowVertical = flow == 1 || flow == 3 || flow == 5;
    const bool directionVertical = direction == 1 || direction == 3;
    box.vertical = flowVertical != directionVertical ? 1 : 0;
    const int32_t angle = flow == 2 ? 9000 : 0;
    const int32_t turned = angle - 9000 * static_cast<int32_t>(direction & 0xFFFF);
    if (turned != 0) {
        box.textRotation = ((turned / -100) % 360 + 360) % 360;
    }
    if (IsProperty(191)) {
        const uint32_t booleans = GetPropertyValue(191, 0);
        shape->setTextBox(191, booleans);
        if (booleans == 131090 || booleans == 393238) {
            box.fitMode = 2;
        }
    }
    if (IsProperty(133)) {
        shape->setTextBox(133, GetPropertyValue(133, 0));
    }
    if (IsProperty(135)) {
        shape->setTextBox(135, GetPropertyValue(135, 0) & 0xFF);
    }
    if (fit != 0) {
        box.fitMode = fit;
    }
    std::vector<PPTTab> tabs = text.TakeTabs();
    delete[] box.tabs;
    box.tabs = tabs.empty() ? nullptr : new (std::nothrow) QbTab[tabs.size()];
    box.tabCount = box.tabs != nullptr ? static_cast<uint16_t>(tabs.size()) : 0;
    for (uint16_t i = 0; i < box.tabCount; ++i) {
        box.tabs[i].position = tabs[i].position;
        box.tabs[i].kind = tabs[i].type;
    }
}

void PptImportManager::ReadClientTextBox(SvStream& stream, const DffRecordHeader& shapeContainer, ProcessData& data,
                                         QbShape* shape)
{
    if (shape == nullptr || data.pPersistEntry == nullptr || !HasShapeAtom(stream, shapeContainer)) {
        return;
    }
    PptSlidePersistEntry& entry = *data.pPersistEntry;
    PPTTextObj text(stream, *this, entry, shapeContainer, shape);
    const PPTPlaceholderInfo& placeholder = text.GetPlaceholder();
    if (placeholder.nPlaceholderType != 0) {
        shape->isPlaceholder = 1;
        shape->placeholderType = placeholder.nPlaceholderType;
        shape->placeholderSize = placeholder.nSizeCode;
    }
    if (placeholder.nHeaderFooterKind != 0) {
        shape->headerFooterKind = placeholder.nHeaderFooterKind;
    }
    if (!placeholder.bVisible) {
        shape->visible = 0;
    }
    if (text.Count() == 0) {
        if (!IsReadingMaster() && shape->isPlaceholder != 0 && shape->textBox == nullptr) {
            SetTextObj(stream, shapeContainer, shape, text, 0);
        }
        return;
    }
    SetTextMappedInstance(shapeContainer, text);
    if (IsReadingMaster() && MastersOwnText(text.GetInstance())) {
        shape->visible = 0;
    }
    const int type = text.GetMappedInstance();
    int fit = 0;
    PPTParagraphObj* previous = nullptr;
    for (PPTParagraphObj* paragraph = text.First(); paragraph != nullptr; paragraph = text.Next()) {
        if (paragraph->First() == nullptr) {
            continue;
        }
        QbTextLine* line = MakeTextLine(entry, *paragraph, shape, type, previous);
        if (line == nullptr) {
            continue;
        }
        for (PPTPortionObj* run = paragraph->First(); run != nullptr; run = paragraph->Next()) {
            int mode = 0;
            MakeText(entry, line, *run, type, mode);
            fit = mode != 0 ? mode : fit;
        }
        previous = paragraph;
    }
    SetTextObj(stream, shapeContainer, shape, text, fit);
}
