#include "pal/palCScrollManager.h"

palCScrollManager::palCScrollManager(const PAL_SCROLLBAR_STYLE& style)
    : style_(style), kindAboveTwo_(style.kind > 2 ? 1 : 0)
{}

void palCScrollManager::Init()
{
    style_ = {};
    for (auto& set : style_.colours) {
        set[kThumb] = 0xFFB27B;
        set[kThumbBorder] = 0xC65900;
        set[kThumbBackground] = 0xEEEEEE;
        set[kBorder] = 0xEEEEEE;
    }
    kindAboveTwo_ = 0;
}

bool palCScrollManager::IsSmallVScroll(int* direction) const
{
    const bool small = style_.kind == 0 || style_.kind == 2;
    if (direction != nullptr) {
        *direction = small ? 3 : 0;
    }
    return small;
}

bool palCScrollManager::IsSmallVAlign(int* direction) const
{
    if (style_.verticalAlign == 1 && direction != nullptr) {
        *direction = 0;
    }
    return style_.verticalAlign == 0 || style_.verticalAlign == 2;
}

bool palCScrollManager::IsSmallHScroll(int* direction) const
{
    int found = 0;
    if (style_.kind == 0 || style_.kind == 2) {
        found = 1;
        if (direction != nullptr) {
            *direction = found;
        }
        return true;
    }
    switch (style_.horizontalAlign) {
        case 0: found = 2; break;
        case 1: found = 0; break;
        case 2: found = 1; break;
        default: break;
    }
    if (direction != nullptr) {
        *direction = found;
    }
    return found != 0 && IsSmallVAlign(nullptr);
}

uint32_t palCScrollManager::Colour(ScrollBarColour which, uint8_t firstState, uint8_t secondState) const
{
    const int set = secondState != 0 ? 2 : firstState != 0 ? 1 : 0;
    return style_.colours[set][which];
}
