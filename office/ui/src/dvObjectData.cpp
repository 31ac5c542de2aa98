#include "ui/dvObjectData.h"

#include <cstring>

void dvWidgetData::OnClone(const dvObjectData& from)
{
    dvObjectData::OnClone(from);
    if (!from.id.IsEmpty()) {
        id = from.id;
    }
    widget = static_cast<const dvWidgetData&>(from).widget;
}

void dvTextWidgetData::OnClone(const dvObjectData& from)
{
    dvWidgetData::OnClone(from);
    text = static_cast<const dvTextWidgetData&>(from).text;
}

void dvRadioButtonWidgetData::OnClone(const dvObjectData& from)
{
    dvToggleButtonWidgetData::OnClone(from);
    radioGroupId = static_cast<const dvRadioButtonWidgetData&>(from).radioGroupId;
}

void dvAniImageWidgetData::OnClone(const dvObjectData& from)
{
    dvImageWidgetData::OnClone(from);
    frameInterval = static_cast<const dvAniImageWidgetData&>(from).frameInterval;
}

dvViewGroupData::~dvViewGroupData() { ClearBody(); }

void dvViewGroupData::ClearBody()
{
    while (firstChild != nullptr) {
        dvObjectData* next = firstChild->next;
        delete firstChild;
        firstChild = next;
    }
    loaded = 0;
}

void dvViewGroupData::AppendChild(dvObjectData* child)
{
    dvObjectData** tail = &firstChild;
    while (*tail != nullptr) {
        tail = &(*tail)->next;
    }
    *tail = child;
}

dvObjectData* dvViewGroupData::FindWidgetDataById(const char* wanted) const
{
    if (wanted == nullptr) {
        return nullptr;
    }
    for (dvObjectData* child = firstChild; child != nullptr; child = child->next) {
        if (std::strcmp(child->id, wanted) == 0) {
            return child;
        }
    }
    return nullptr;
}

int dvDrawableData::ImageCountOf(uint8_t kind)
{
    switch (kind) {
        case 1: return 1;
        case 2:
        case 3: return 3;
        case 4: return 9;
        default: return 0;
    }
}

dvStringData::~dvStringData() { ClearText(); }

void dvStringData::ClearText()
{
    common_IHeapInl_Free(text);
    text = nullptr;
    loaded = 0;
}
