// The in-memory records of the UI resource pack: layouts (view-group records with their
// child records), widget records by kind, and the drawable and string records of the index.
// Records live on the component heap; a record owns its id and, for a view group, its
// children.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqcCString.h"

enum E_DV_OBJECT_TYPE : uint16_t {
    kDvViewGroup = 1,
    kDvFixedLayout = 2,
    kDvScrollView = 3,
    kDvListView = 4,
    kDvComboBox = 5,
    kDvTabView = 6,
    kDvGridView = 7,
    kDvTextWidget = 257,
    kDvButtonWidget = 258,
    kDvToggleButtonWidget = 259,
    kDvRadioButtonWidget = 260,
    kDvCheckBoxWidget = 261,
    kDvEditTextWidget = 262,
    kDvImageWidget = 263,
    kDvAniImageWidget = 264,
    kDvTabItemWidget = 265,
    kDvGridItemWidget = 266,
};

// Widget states, the index of every per-state field in memory.
enum E_DV_STATE : int { kDvStateNormal = 0, kDvStateDisabled = 1, kDvStateFocused = 2, kDvStateCount = 3 };

namespace dvres {
constexpr uint16_t kUnset = 0xffff;
constexpr uint32_t kNoColor = 0xff000000u;
}  // namespace dvres

// One value per state, indexed by E_DV_STATE.
struct dvStateWords {
    uint32_t value[kDvStateCount] = {};
    uint32_t& operator[](int state) { return value[state]; }
    uint32_t operator[](int state) const { return value[state]; }
};

// Margins, fixed sizes and paddings as the pack stores them (0xffff unset).
struct dvBox {
    uint16_t left = dvres::kUnset, right = dvres::kUnset, top = dvres::kUnset, bottom = dvres::kUnset;
};

class dvObjectData : public common_IHeapOpInline {
public:
    explicit dvObjectData(uint16_t type) : type(type) {}
    virtual ~dvObjectData() = default;
    dvObjectData(const dvObjectData&) = delete;
    dvObjectData& operator=(const dvObjectData&) = delete;

    // A new record of the same class filled by OnClone; null when the heap refuses.
    virtual dvObjectData* Clone() const = 0;
    // The base copies only the type.
    virtual void OnClone(const dvObjectData& from) { type = from.type; }

    static bool isViewGroupData(uint16_t type) { return type >= 1 && type <= 254; }
    static bool isWidgetData(uint16_t type) { return type >= kDvTextWidget && type <= kDvGridItemWidget; }

    tqcCString id;
    uint16_t type;
    dvObjectData* next = nullptr;  // the next sibling, owned by the parent's list
};

// Clone() of every record class.
template <class Record, class Base>
class dvCloneable : public Base {
public:
    using Base::Base;
    dvObjectData* Clone() const override
    {
        Record* copy = new (std::nothrow) Record;
        if (copy != nullptr) {
            copy->OnClone(*this);
        }
        return copy;
    }
};

// ---- widget records ----

class dvWidgetData : public dvObjectData {
public:
    explicit dvWidgetData(uint16_t type) : dvObjectData(type) {}
    void OnClone(const dvObjectData& from) override;

    struct Fields {
        uint32_t marginLeft = dvres::kUnset, marginRight = dvres::kUnset, marginTop = dvres::kUnset,
                 marginBottom = dvres::kUnset;
        uint16_t width = dvres::kUnset, height = dvres::kUnset;
        uint8_t visible = 1, enabled = 1, horizontalAlign = 0, verticalAlign = 0;
        dvStateWords backgroundColor;
        dvStateWords drawable;
        uint32_t childLayout = 0;
        Fields() { backgroundColor.value[0] = backgroundColor.value[1] = backgroundColor.value[2] = dvres::kNoColor; }
    } widget;
};

// The text part of text, button, toggle, radio, check box, edit text and tab item records.
struct dvTextPart {
    uint32_t text = 0;
    uint8_t textSize = 0, bold = 0, italic = 0;
    dvStateWords textColor;
    uint8_t textVerticalAlign = 0, textHorizontalAlign = 0;
    dvBox textPadding;
    uint16_t textWidth = dvres::kUnset, textHeight = dvres::kUnset;
    uint8_t wrap = 0;
};

struct dvTogglePart {
    dvStateWords toggleDrawable;
    uint32_t selectedDrawable = 0, markerDrawable = 0;
    dvBox togglePadding;
    uint16_t toggleWidth = dvres::kUnset, toggleHeight = dvres::kUnset;
};

struct dvEditPart {
    uint16_t maxLength = 0, maxLines = 0;
    uint32_t helpText = 0, helpTextColor = dvres::kNoColor;
};

struct dvTabItemPart {
    dvStateWords iconDrawable;
    dvBox iconPadding;
    uint16_t iconWidth = dvres::kUnset, iconHeight = dvres::kUnset;
    uint32_t tabContentLayout = 0;
};

struct dvGridItemPart {
    uint16_t itemPosition = 0;
    dvBox itemPadding;
};

// A record class adding one kind part to its base; OnClone copies the part after the base.
template <class Record, class Base, class Part>
class dvWithPart : public dvCloneable<Record, Base> {
public:
    using dvCloneable<Record, Base>::dvCloneable;
    void OnClone(const dvObjectData& from) override
    {
        Base::OnClone(from);
        part = static_cast<const dvWithPart&>(from).part;
    }
    Part part;
};

class dvTextWidgetData : public dvCloneable<dvTextWidgetData, dvWidgetData> {
public:
    explicit dvTextWidgetData(uint16_t type = kDvTextWidget) : dvCloneable(type) {}
    void OnClone(const dvObjectData& from) override;
    dvTextPart text;
};

class dvButtonWidgetData : public dvCloneable<dvButtonWidgetData, dvTextWidgetData> {
public:
    explicit dvButtonWidgetData(uint16_t type = kDvButtonWidget) : dvCloneable(type) {}
};

class dvEditTextWidgetData : public dvWithPart<dvEditTextWidgetData, dvTextWidgetData, dvEditPart> {
public:
    explicit dvEditTextWidgetData(uint16_t type = kDvEditTextWidget) : dvWithPart(type) {}
};

class dvToggleButtonWidgetData : public dvWithPart<dvToggleButtonWidgetData, dvButtonWidgetData, dvTogglePart> {
public:
    explicit dvToggleButtonWidgetData(uint16_t type = kDvToggleButtonWidget) : dvWithPart(type) {}
};

class dvRadioButtonWidgetData : public dvCloneable<dvRadioButtonWidgetData, dvToggleButtonWidgetData> {
public:
    explicit dvRadioButtonWidgetData(uint16_t type = kDvRadioButtonWidget) : dvCloneable(type) {}
    void OnClone(const dvObjectData& from) override;
    uint16_t radioGroupId = 0;
};

class dvCheckBoxWidgetData : public dvCloneable<dvCheckBoxWidgetData, dvToggleButtonWidgetData> {
public:
    explicit dvCheckBoxWidgetData(uint16_t type = kDvCheckBoxWidget) : dvCloneable(type) {}
};

class dvTabItemWidgetData : public dvWithPart<dvTabItemWidgetData, dvButtonWidgetData, dvTabItemPart> {
public:
    explicit dvTabItemWidgetData(uint16_t type = kDvTabItemWidget) : dvWithPart(type) {}
};

class dvImageWidgetData : public dvCloneable<dvImageWidgetData, dvWidgetData> {
public:
    explicit dvImageWidgetData(uint16_t type = kDvImageWidget) : dvCloneable(type) {}
};

class dvAniImageWidgetData : public dvCloneable<dvAniImageWidgetData, dvImageWidgetData> {
public:
    explicit dvAniImageWidgetData(uint16_t type = kDvAniImageWidget) : dvCloneable(type) {}
    void OnClone(const dvObjectData& from) override;
    uint16_t frameInterval = 100;
};

class dvGridItemWidgetData : public dvWithPart<dvGridItemWidgetData, dvWidgetData, dvGridItemPart> {
public:
    explicit dvGridItemWidgetData(uint16_t type = kDvGridItemWidget) : dvWithPart(type) {}
};

// ---- view-group records ----

struct dvListPart {
    uint32_t separatorDrawable = 0, separatorColor = dvres::kNoColor;
    uint16_t separatorHeight = 1, bottomOverScroll = 0;
};

// A margin box with a size: the combo box's button and content areas.
struct dvArea {
    dvBox margin;
    uint16_t width = dvres::kUnset, height = dvres::kUnset;
};

struct dvComboPart {
    dvStateWords buttonDrawable;
    dvArea button, content;
    uint32_t listSeparatorDrawable = 0, listSeparatorColor = dvres::kNoColor;
    uint16_t listSeparatorHeight = 1;
};

struct dvTabViewPart {
    uint16_t stripHeight = dvres::kUnset;
    uint32_t separatorDrawable = 0;
};

// Stored columns first; the grid view takes them as (rows, columns).
struct dvGridPart {
    uint8_t columns = 1, rows = 1;
};

class dvViewGroupData : public dvCloneable<dvViewGroupData, dvObjectData> {
public:
    explicit dvViewGroupData(uint16_t type = kDvViewGroup) : dvCloneable(type) {}
    ~dvViewGroupData() override;

    bool IsTransparent() const
    {
        return group.backgroundColor[kDvStateNormal] == dvres::kNoColor && group.drawable[kDvStateNormal] == 0;
    }
    // The first child record with that id; null for a null id.
    dvObjectData* FindWidgetDataById(const char* id) const;
    // Appends a child, which the record then owns.
    void AppendChild(dvObjectData* child);
    // Deletes the children and marks the record not loaded.
    void ClearBody();

    uint32_t key = 0;  // the byte position of its index entry
    uint32_t portraitBody = 0, landscapeBody = 0;
    uint8_t loaded = 0;
    struct Fields {
        dvBox margin;
        uint16_t width = dvres::kUnset, height = dvres::kUnset;
        dvStateWords backgroundColor;
        dvStateWords drawable;
        uint32_t includeLayout = 0;
        uint8_t verticalAlign = 0, horizontalAlign = 0;
    } group;
    dvObjectData* firstChild = nullptr;
};

class dvFixedLayoutData : public dvCloneable<dvFixedLayoutData, dvViewGroupData> {
public:
    explicit dvFixedLayoutData(uint16_t type = kDvFixedLayout) : dvCloneable(type) {}
};

class dvScrollViewData : public dvCloneable<dvScrollViewData, dvFixedLayoutData> {
public:
    explicit dvScrollViewData(uint16_t type = kDvScrollView) : dvCloneable(type) {}
};

class dvListViewData : public dvWithPart<dvListViewData, dvViewGroupData, dvListPart> {
public:
    explicit dvListViewData(uint16_t type = kDvListView) : dvWithPart(type) {}
};

class dvComboBoxData : public dvWithPart<dvComboBoxData, dvViewGroupData, dvComboPart> {
public:
    explicit dvComboBoxData(uint16_t type = kDvComboBox) : dvWithPart(type) {}
};

class dvTabViewData : public dvWithPart<dvTabViewData, dvViewGroupData, dvTabViewPart> {
public:
    explicit dvTabViewData(uint16_t type = kDvTabView) : dvWithPart(type) {}
};

class dvGridViewData : public dvWithPart<dvGridViewData, dvViewGroupData, dvGridPart> {
public:
    explicit dvGridViewData(uint16_t type = kDvGridView) : dvWithPart(type) {}
};

// ---- index records of pictures and texts ----

class dvDrawableData : public common_IHeapOpInline {
public:
    static constexpr int kMaxImages = 9;
    // Images a drawable kind carries (low byte of the kind): 1, 3, 3, 9 for kinds 1 to 4.
    static int ImageCountOf(uint8_t kind);

    uint32_t key = 0;
    tqcCString id;
    uint32_t recordOffset = 0;
    uint8_t kind = 0, renderType = 0;
    uint32_t nextDrawable = 0;
    uint32_t imageOffsets[kMaxImages] = {};
    uint8_t loaded = 0;
};

class dvStringData : public common_IHeapOpInline {
public:
    dvStringData() = default;
    ~dvStringData();
    dvStringData(const dvStringData&) = delete;
    dvStringData& operator=(const dvStringData&) = delete;
    // Frees the text and marks the record not loaded.
    void ClearText();

    uint32_t key = 0;
    tqcCString id;
    uint32_t recordOffset = 0;
    uint16_t* text = nullptr;  // UTF-16, terminated; on the component heap
    int language = -1;         // the UI language it was loaded for
    uint8_t loaded = 0;
};
