#include "result_words.h"
#include "ui/dvResReader.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <vector>

#include "common/component.h"
#include "common/plx.h"
#include "pal/efIImage.h"
#include "ui/dvCommon.h"
#include "ui/dvResStream.h"

namespace {

constexpr ECLSID kImageClassId = 4111;

// UI languages of the platform languages 1 to 56.
constexpr uint8_t kUILanguageOf[dvResReader::kUILanguages] = {
    1,  0,  45, 38, 46, 47, 48, 3,  49, 28, 29, 30, 50, 4,  5,  6,  7,  34, 39, 8,  9,  33, 51, 52, 10, 11, 40, 12,
    13, 41, 53, 14, 26, 2,  35, 36, 15, 42, 16, 17, 18, 31, 19, 27, 20, 21, 22, 23, 32, 24, 43, 25, 37, 54, 55, 44};

bool ReadBox(dvResStream& in, dvBox& box)
{
    return in.U16(box.left) && in.U16(box.right) && in.U16(box.top) && in.U16(box.bottom);
}

// The pack stores states normal, focused, disabled; memory keeps normal, disabled, focused.
bool ReadStates(dvResStream& in, dvStateWords& words)
{
    return in.U32(words[kDvStateNormal]) && in.U32(words[kDvStateFocused]) && in.U32(words[kDvStateDisabled]);
}

bool ReadId(dvResStream& in, tqcCString& id)
{
    uint16_t length = 0;
    if (!in.U16(length) || !in.Holds(length)) {
        return false;
    }
    id = "";
    char chunk[64];
    for (uint16_t left = length; left > 0;) {
        const uint16_t take = left < sizeof chunk ? left : sizeof chunk;
        if (!in.Bytes(chunk, take)) {
            return false;
        }
        id.Append(chunk, take);
        left = static_cast<uint16_t>(left - take);
    }
    return true;
}

// Drawable and string entries share their shape: the id, then the record's position.
template <class Record>
bool ReadEntries(dvResStream& in, dvRecordList<Record>& list)
{
    uint16_t entries = 0;
    if (!in.U16(entries)) {
        return false;
    }
    for (uint16_t i = 0; i < entries; ++i) {
        Record* record = new (std::nothrow) Record;
        if (record == nullptr) {
            return false;
        }
        record->key = in.Position();
        if (!ReadId(in, record->id) || !in.U32(record->recordOffset) || !list.Add(record)) {
            delete record;
            return false;
        }
    }
    return true;
}

bool ReadTextPart(dvResStream& in, dvTextPart& part)
{
    return in.U32(part.text) && in.U8(part.textSize) && in.U8(part.bold) && in.U8(part.italic) &&
           ReadStates(in, part.textColor) && in.U8(part.textVerticalAlign) && in.U8(part.textHorizontalAlign) &&
           ReadBox(in, part.textPadding) && in.U16(part.textWidth) && in.U16(part.textHeight) && in.U8(part.wrap);
}

bool ReadTogglePart(dvResStream& in, dvTogglePart& part)
{
    return ReadStates(in, part.toggleDrawable) && in.U32(part.selectedDrawable) && in.U32(part.markerDrawable) &&
           ReadBox(in, part.togglePadding) && in.U16(part.toggleWidth) && in.U16(part.toggleHeight);
}

bool ReadArea(dvResStream& in, dvArea& area)
{
    return ReadBox(in, area.margin) && in.U16(area.width) && in.U16(area.height);
}

// The kind's own fields of a widget, after the common ones.
bool ReadWidgetKindPart(dvResStream& in, dvWidgetData& widget)
{
    switch (widget.type) {
        case kDvTextWidget:
        case kDvButtonWidget: return ReadTextPart(in, static_cast<dvTextWidgetData&>(widget).text);
        case kDvEditTextWidget: {
            auto& edit = static_cast<dvEditTextWidgetData&>(widget);
            return ReadTextPart(in, edit.text) && in.U16(edit.part.maxLength) && in.U16(edit.part.maxLines) &&
                   in.U32(edit.part.helpText) && in.U32(edit.part.helpTextColor);
        }
        case kDvToggleButtonWidget:
        case kDvCheckBoxWidget: {
            auto& toggle = static_cast<dvToggleButtonWidgetData&>(widget);
            return ReadTextPart(in, toggle.text) && ReadTogglePart(in, toggle.part);
        }
        case kDvRadioButtonWidget: {
            auto& radio = static_cast<dvRadioButtonWidgetData&>(widget);
            return ReadTextPart(in, radio.text) && ReadTogglePart(in, radio.part) && in.U16(radio.radioGroupId);
        }
        case kDvImageWidget: return true;
        case kDvAniImageWidget: return in.U16(static_cast<dvAniImageWidgetData&>(widget).frameInterval);
        case kDvTabItemWidget: {
            auto& tab = static_cast<dvTabItemWidgetData&>(widget);
            return ReadTextPart(in, tab.text) && ReadStates(in, tab.part.iconDrawable) &&
                   ReadBox(in, tab.part.iconPadding) && in.U16(tab.part.iconWidth) && in.U16(tab.part.iconHeight) &&
                   in.U32(tab.part.tabContentLayout);
        }
        case kDvGridItemWidget: {
            auto& item = static_cast<dvGridItemWidgetData&>(widget);
            return in.U16(item.part.itemPosition) && ReadBox(in, item.part.itemPadding);
        }
        default: return false;
    }
}

bool ReadViewGroupKindPart(dvResStream& in, dvViewGroupData& group)
{
    switch (group.type) {
        case kDvViewGroup:
        case kDvFixedLayout:
        case kDvScrollView: return true;
        case kDvListView: {
            dvListPart& part = static_cast<dvListViewData&>(group).part;
            return in.U32(part.separatorDrawable) && in.U32(part.separatorColor) && in.U16(part.separatorHeight) &&
                   in.U16(part.bottomOverScroll);
        }
        case kDvComboBox: {
            dvComboPart& part = static_cast<dvComboBoxData&>(group).part;
            return ReadStates(in, part.buttonDrawable) && ReadArea(in, part.button) && ReadArea(in, part.content) &&
                   in.U32(part.listSeparatorDrawable) && in.U32(part.listSeparatorColor) &&
                   in.U16(part.listSeparatorHeight);
        }
        case kDvTabView: {
            dvTabViewPart& part = static_cast<dvTabViewData&>(group).part;
            return in.U16(part.stripHeight) && in.U32(part.separatorDrawable);
        }
        case kDvGridView: {
            dvGridPart& part = static_cast<dvGridViewData&>(group).part;
            return in.U8(part.columns) && in.U8(part.rows);
        }
        default: return false;
    }
}

// A layout of one orientation and the layouts its widgets name as their own child layouts.
struct LayoutLinks {
    uint32_t key = 0;
    std::vector<uint32_t> children;
    enum State : uint8_t { kUnseen, kOnPath, kMeasured } state = kUnseen;
    int height = 0;  // the layouts of its longest chain, itself included, once measured
};

void CollectChildLayouts(const dvViewGroupData& group, std::vector<uint32_t>& keys)
{
    for (const dvObjectData* child = group.firstChild; child != nullptr; child = child->next) {
        if (dvObjectData::isWidgetData(child->type)) {
            const uint32_t named = static_cast<const dvWidgetData*>(child)->widget.childLayout;
            if (named != 0) {
                keys.push_back(named);
            }
        } else {
            CollectChildLayouts(static_cast<const dvViewGroupData&>(*child), keys);
        }
    }
}

// Whether every chain of child layouts from `layout` ends within `room` layouts: the
// builders follow them by recursion, so a loop or a chain too long would end the stack.
bool ChildChainsEnd(std::vector<LayoutLinks>& layouts, LayoutLinks& layout, int room)
{
    if (layout.state == LayoutLinks::kMeasured) {
        return layout.height <= room;
    }
    if (layout.state == LayoutLinks::kOnPath || room == 0) {
        return false;
    }
    layout.state = LayoutLinks::kOnPath;
    int below = 0;
    for (uint32_t key : layout.children) {
        const auto named = std::lower_bound(layouts.begin(), layouts.end(), key,
                                            [](const LayoutLinks& l, uint32_t k) { return l.key < k; });
        // A key that names no layout builds nothing.
        if (named == layouts.end() || named->key != key) {
            continue;
        }
        if (!ChildChainsEnd(layouts, *named, room - 1)) {
            return false;
        }
        below = std::max(below, named->height);
    }
    layout.state = LayoutLinks::kMeasured;
    layout.height = below + 1;
    return true;
}

}  // namespace

int dvResReader::PLLangToUILang(int platformLanguage)
{
    return platformLanguage >= 1 && platformLanguage <= kUILanguages ? kUILanguageOf[platformLanguage - 1] : 0;
}

int dvResReader::CurrentUILanguage() { return PLLangToUILang(plx_IConfig_GetCurrentLanguage()); }

dvViewGroupData* dvResReader::CreateViewGroupData(uint16_t kind)
{
    switch (kind) {
        case kDvViewGroup: return new (std::nothrow) dvViewGroupData;
        case kDvFixedLayout: return new (std::nothrow) dvFixedLayoutData;
        case kDvScrollView: return new (std::nothrow) dvScrollViewData;
        case kDvListView: return new (std::nothrow) dvListViewData;
        case kDvComboBox: return new (std::nothrow) dvComboBoxData;
        case kDvTabView: return new (std::nothrow) dvTabViewData;
        case kDvGridView: return new (std::nothrow) dvGridViewData;
        default: return nullptr;
    }
}

dvObjectData* dvResReader::CreateObjectData(uint16_t kind)
{
    switch (kind) {
        case kDvTextWidget: return new (std::nothrow) dvTextWidgetData;
        case kDvButtonWidget: return new (std::nothrow) dvButtonWidgetData;
        case kDvToggleButtonWidget: return new (std::nothrow) dvToggleButtonWidgetData;
        case kDvRadioButtonWidget: return new (std::nothrow) dvRadioButtonWidgetData;
        case kDvCheckBoxWidget: return new (std::nothrow) dvCheckBoxWidgetData;
        case kDvEditTextWidget: return new (std::nothrow) dvEditTextWidgetData;
        case kDvImageWidget: return new (std::nothrow) dvImageWidgetData;
        case kDvAniImageWidget: return new (std::nothrow) dvAniImageWidgetData;
        case kDvTabItemWidget: return new (std::nothrow) dvTabItemWidgetData;
        case kDvGridItemWidget: return new (std::nothrow) dvGridItemWidgetData;
        default: return CreateViewGroupData(kind);
    }
}

int dvResReader::LoadIndex(const char* file, dvRecordList<dvViewGroupData>& portrait,
                           dvRecordList<dvViewGroupData>& landscape, dvRecordList<dvDrawableData>& drawables,
                           dvRecordList<dvStringData>& strings)
{
    dvResStream in;
    uint16_t version = 0, count = 0;
    if (!in.Open(file) || !in.U16(version) || version != kVersion || !in.U16(count)) {
        return 0;
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t key = in.Position();
        uint16_t kind = 0;
        tqcCString id;
        uint32_t bodies[2] = {};
        if (!in.U16(kind) || !ReadId(in, id) || !in.U32(bodies[0]) || !in.U32(bodies[1])) {
            return 0;
        }
        dvRecordList<dvViewGroupData>* lists[2] = {&portrait, &landscape};
        for (dvRecordList<dvViewGroupData>* list : lists) {
            dvViewGroupData* record = CreateViewGroupData(kind);
            if (record == nullptr) {
                return 0;
            }
            record->key = key;
            record->id = id;
            record->portraitBody = bodies[0];
            record->landscapeBody = bodies[1];
            if (!list->Add(record)) {
                delete record;
                return 0;
            }
        }
    }
    return ReadEntries(in, drawables) && ReadEntries(in, strings) ? 1 : 0;
}

bool dvResReader::ReadWidgetBody(dvResStream& in, dvWidgetData& widget)
{
    dvWidgetData::Fields& w = widget.widget;
    dvBox margin;
    if (!ReadBox(in, margin) || !in.U16(w.width) || !in.U16(w.height) || !ReadStates(in, w.backgroundColor) ||
        !ReadStates(in, w.drawable) || !in.U8(w.visible) || !in.U8(w.enabled) || !in.U32(w.childLayout) ||
        !in.U8(w.verticalAlign) || !in.U8(w.horizontalAlign)) {
        return false;
    }
    w.marginLeft = margin.left;
    w.marginRight = margin.right;
    w.marginTop = margin.top;
    w.marginBottom = margin.bottom;
    return ReadWidgetKindPart(in, widget);
}

bool dvResReader::ReadViewGroupBody(dvResStream& in, dvViewGroupData& group, int depth)
{
    dvViewGroupData::Fields& g = group.group;
    return depth <= kMaxNesting && ReadBox(in, g.margin) && in.U16(g.width) && in.U16(g.height) &&
           ReadStates(in, g.backgroundColor) && ReadStates(in, g.drawable) && in.U32(g.includeLayout) &&
           in.U8(g.verticalAlign) && in.U8(g.horizontalAlign) && ReadViewGroupKindPart(in, group) &&
           ReadChildren(in, group, depth);
}

bool dvResReader::ReadChildren(dvResStream& in, dvViewGroupData& group, int depth)
{
    uint16_t count = 0;
    if (!in.U16(count)) {
        return false;
    }
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t type = 0;
        if (!in.U16(type)) {
            return false;
        }
        dvObjectData* child = CreateObjectData(type);
        if (child == nullptr) {
            return false;
        }
        group.AppendChild(child);
        const bool read =
            ReadId(in, child->id) && (dvObjectData::isWidgetData(type)
                                          ? ReadWidgetBody(in, static_cast<dvWidgetData&>(*child))
                                          : ReadViewGroupBody(in, static_cast<dvViewGroupData&>(*child), depth + 1));
        if (!read) {
            return false;
        }
    }
    return true;
}

bool dvResReader::ReadLayoutBody(dvResStream& in, dvViewGroupData& group, uint32_t offset)
{
    group.ClearBody();
    if (!in.Seek(offset) || !ReadViewGroupBody(in, group, 0)) {
        group.ClearBody();
        return false;
    }
    return true;
}

int dvResReader::LoadLayoutData(const char* file, dvViewGroupData* group)
{
    if (group == nullptr) {
        return 0;
    }
    if (group->loaded != 0) {
        return 1;
    }
    const uint32_t body = dvCommon::GetScreenStatus() == 1 ? group->landscapeBody : group->portraitBody;
    dvResStream in;
    if (!in.Open(file) || !ReadLayoutBody(in, *group, body)) {
        group->ClearBody();
        return 0;
    }
    group->loaded = 1;
    return 1;
}

bool dvResReader::ReadDrawableRecord(dvResStream& in, dvDrawableData& drawable)
{
    uint16_t kind = 0, renderType = 0;
    if (!in.Seek(drawable.recordOffset) || !in.U16(kind) || !in.U16(renderType) || !in.U32(drawable.nextDrawable)) {
        return false;
    }
    drawable.kind = static_cast<uint8_t>(kind);
    drawable.renderType = static_cast<uint8_t>(renderType);
    const int images = dvDrawableData::ImageCountOf(drawable.kind);
    for (int i = 0; i < dvDrawableData::kMaxImages; ++i) {
        drawable.imageOffsets[i] = 0;
        if (i < images && !in.U32(drawable.imageOffsets[i])) {
            return false;
        }
    }
    return true;
}

int dvResReader::LoadDrawableData(const char* file, dvDrawableData* drawable)
{
    if (drawable == nullptr) {
        return 0;
    }
    if (drawable->loaded != 0) {
        return 1;
    }
    dvResStream in;
    if (!in.Open(file) || !ReadDrawableRecord(in, *drawable)) {
        return 0;
    }
    drawable->loaded = 1;
    return 1;
}

bool dvResReader::CheckImageRecord(dvResStream& in, uint32_t offset, uint32_t* length)
{
    return in.Seek(offset) && in.U32(*length) && *length > 0 && in.Holds(*length);
}

efIImage* dvResReader::LoadImageData(const char* file, uint32_t offset)
{
    dvResStream in;
    uint32_t length = 0;
    if (offset == 0 || !in.Open(file) || !CheckImageRecord(in, offset, &length)) {
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(common_IHeapInl_Alloc(static_cast<int>(length)));
    if (bytes == nullptr || !in.Bytes(bytes, length)) {
        common_IHeapInl_Free(bytes);
        return nullptr;
    }
    tqSmartPTR image;
    efIImage* decoded = nullptr;
    if (image.CreateInstance(kImageClassId)) {
        auto* candidate = static_cast<efIImage*>(image.Get());
        if (!ui_result::Failed(candidate->LoadEx(bytes, static_cast<int>(length)))) {
            candidate->AddRef();
            decoded = candidate;
        }
    }
    common_IHeapInl_Free(bytes);
    return decoded;
}

bool dvResReader::ReadTextOffset(dvResStream& in, const dvStringData& string, int language, uint32_t* offset)
{
    return in.Seek(string.recordOffset) && in.Holds(4u * kUILanguages) &&
           in.Seek(string.recordOffset + 4u * static_cast<uint32_t>(language)) && in.U32(*offset);
}

bool dvResReader::CheckText(dvResStream& in, uint32_t offset, uint16_t* length)
{
    return in.Seek(offset) && in.U16(*length) && in.Holds(2u * *length);
}

int dvResReader::LoadStringData(const char* file, dvStringData* string)
{
    if (string == nullptr) {
        return 0;
    }
    const int language = CurrentUILanguage();
    if (string->loaded != 0 && string->language == language) {
        return 1;
    }
    string->ClearText();
    dvResStream in;
    uint32_t offset = 0;
    uint16_t length = 0;
    if (!in.Open(file) || !ReadTextOffset(in, *string, language, &offset) ||
        (offset == 0 && !ReadTextOffset(in, *string, 0, &offset)) || offset == 0 || !CheckText(in, offset, &length)) {
        return 0;
    }
    auto* text = static_cast<uint16_t*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(uint16_t)) * (length + 1)));
    if (text == nullptr) {
        return 0;
    }
    for (uint16_t i = 0; i < length; ++i) {
        if (!in.U16(text[i])) {
            common_IHeapInl_Free(text);
            return 0;
        }
    }
    text[length] = 0;
    string->text = text;
    string->language = language;
    string->loaded = 1;
    return 1;
}

int dvResReader::VerifyPack(const char* file, const dvRecordList<dvViewGroupData>& layouts,
                            const dvRecordList<dvDrawableData>& drawables, const dvRecordList<dvStringData>& strings)
{
    dvResStream in;
    bool good = in.Open(file);
    std::vector<LayoutLinks> sides[2];
    layouts.ForEach([&](const dvViewGroupData& layout) {
        const uint32_t bodies[2] = {layout.portraitBody, layout.landscapeBody};
        for (int side = 0; side < 2; ++side) {
            dvViewGroupData* scratch = good ? CreateViewGroupData(layout.type) : nullptr;
            good = scratch != nullptr && ReadLayoutBody(in, *scratch, bodies[side]);
            if (good) {
                sides[side].push_back({layout.key, {}});
                CollectChildLayouts(*scratch, sides[side].back().children);
            }
            delete scratch;
        }
    });
    for (std::vector<LayoutLinks>& side : sides) {
        std::sort(side.begin(), side.end(), [](const LayoutLinks& a, const LayoutLinks& b) { return a.key < b.key; });
        for (size_t i = 0; good && i < side.size(); ++i) {
            good = ChildChainsEnd(side, side[i], kMaxNesting);
        }
    }
    if (!good) {
        return 0;
    }
    drawables.ForEach([&](const dvDrawableData& entry) {
        dvDrawableData scratch;
        scratch.recordOffset = entry.recordOffset;
        good = good && ReadDrawableRecord(in, scratch);
        for (int i = 0; good && i < dvDrawableData::kMaxImages; ++i) {
            uint32_t length = 0;
            good = scratch.imageOffsets[i] == 0 || CheckImageRecord(in, scratch.imageOffsets[i], &length);
        }
    });
    strings.ForEach([&](const dvStringData& entry) {
        for (int language = 0; good && language < kUILanguages; ++language) {
            uint32_t offset = 0;
            uint16_t length = 0;
            good = ReadTextOffset(in, entry, language, &offset) && (offset == 0 || CheckText(in, offset, &length));
        }
    });
    return good ? 1 : 0;
}
