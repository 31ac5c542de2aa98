// The records the resource manager holds, listed in the lines of the Python reader of the
// pack (tests/judges/respack_reader.py), so that the two readers can be compared line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "pal/efIImage.h"
#include "ui/dvImgManager.h"
#include "ui/dvObjectData.h"
#include "ui/dvResManager.h"

namespace pack_listing {

// "[a, b, c]" in the pack's order of states: normal, focused, disabled.
inline std::string States(const dvStateWords& w)
{
    return "[" + std::to_string(w[kDvStateNormal]) + ", " + std::to_string(w[kDvStateFocused]) + ", " +
           std::to_string(w[kDvStateDisabled]) + "]";
}

inline std::string Sides(const dvBox& b)
{
    return "[" + std::to_string(b.left) + ", " + std::to_string(b.right) + ", " + std::to_string(b.top) + ", " +
           std::to_string(b.bottom) + "]";
}

inline std::string N(unsigned value) { return std::to_string(value); }

inline std::string TextPart(const dvTextPart& t)
{
    return " text=" + N(t.text) + " size=" + N(t.textSize) + " bold=" + N(t.bold) + " italic=" + N(t.italic) +
           " colour=" + States(t.textColor) + " align=" + N(t.textVerticalAlign) + "," + N(t.textHorizontalAlign) +
           " padding=" + Sides(t.textPadding) + " box=" + N(t.textWidth) + "," + N(t.textHeight) + " wrap=" + N(t.wrap);
}

inline std::string TogglePart(const dvTogglePart& t)
{
    return " toggle=" + States(t.toggleDrawable) + " selected=" + N(t.selectedDrawable) +
           " marker=" + N(t.markerDrawable) + " padding=" + Sides(t.togglePadding) + " size=" + N(t.toggleWidth) + "," +
           N(t.toggleHeight);
}

inline std::string Widget(const dvWidgetData& data)
{
    const auto& w = data.widget;
    std::string line = " margins=[" + N(w.marginLeft) + ", " + N(w.marginRight) + ", " + N(w.marginTop) + ", " +
                       N(w.marginBottom) + "] size=[" + N(w.width) + ", " + N(w.height) +
                       "] background=" + States(w.backgroundColor) + " drawable=" + States(w.drawable) +
                       " visible=" + N(w.visible) + " enabled=" + N(w.enabled) + " child=" + N(w.childLayout) +
                       " align=" + N(w.verticalAlign) + "," + N(w.horizontalAlign);
    if (const auto* text = dynamic_cast<const dvTextWidgetData*>(&data)) {
        line += TextPart(text->text);
    }
    if (const auto* toggle = dynamic_cast<const dvToggleButtonWidgetData*>(&data)) {
        line += TogglePart(toggle->part);
    }
    if (const auto* radio = dynamic_cast<const dvRadioButtonWidgetData*>(&data)) {
        line += " group=" + N(radio->radioGroupId);
    }
    if (const auto* edit = dynamic_cast<const dvEditTextWidgetData*>(&data)) {
        line += " edit=" + N(edit->part.maxLength) + "," + N(edit->part.maxLines) + " help=" + N(edit->part.helpText) +
                " help_colour=" + N(edit->part.helpTextColor);
    }
    if (const auto* animation = dynamic_cast<const dvAniImageWidgetData*>(&data)) {
        line += " interval=" + N(animation->frameInterval);
    }
    if (const auto* tab = dynamic_cast<const dvTabItemWidgetData*>(&data)) {
        line += " icon=" + States(tab->part.iconDrawable) + " padding=" + Sides(tab->part.iconPadding) +
                " size=" + N(tab->part.iconWidth) + "," + N(tab->part.iconHeight) +
                " content=" + N(tab->part.tabContentLayout);
    }
    if (const auto* item = dynamic_cast<const dvGridItemWidgetData*>(&data)) {
        line += " position=" + N(item->part.itemPosition) + " padding=" + Sides(item->part.itemPadding);
    }
    return line;
}

inline void Group(const dvViewGroupData& data, int depth, const std::string& head, std::vector<std::string>& out)
{
    const auto& g = data.group;
    std::string line = head + " margins=" + Sides(g.margin) + " size=[" + N(g.width) + ", " + N(g.height) +
                       "] background=" + States(g.backgroundColor) + " drawable=" + States(g.drawable) +
                       " include=" + N(g.includeLayout) + " align=" + N(g.verticalAlign) + "," + N(g.horizontalAlign);
    if (const auto* list = dynamic_cast<const dvListViewData*>(&data)) {
        line += " separator=" + N(list->part.separatorDrawable) + "," + N(list->part.separatorColor) + "," +
                N(list->part.separatorHeight) + " overscroll=" + N(list->part.bottomOverScroll);
    } else if (const auto* combo = dynamic_cast<const dvComboBoxData*>(&data)) {
        const auto area = [](const dvArea& a) {
            return "[" + N(a.margin.left) + ", " + N(a.margin.right) + ", " + N(a.margin.top) + ", " +
                   N(a.margin.bottom) + ", " + N(a.width) + ", " + N(a.height) + "]";
        };
        line += " button=" + States(combo->part.buttonDrawable) + " " + area(combo->part.button) +
                " content=" + area(combo->part.content) + " separator=" + N(combo->part.listSeparatorDrawable) + "," +
                N(combo->part.listSeparatorColor) + "," + N(combo->part.listSeparatorHeight);
    } else if (const auto* tabs = dynamic_cast<const dvTabViewData*>(&data)) {
        line += " strip=" + N(tabs->part.stripHeight) + " separator=" + N(tabs->part.separatorDrawable);
    } else if (const auto* grid = dynamic_cast<const dvGridViewData*>(&data)) {
        line += " grid=" + N(grid->part.columns) + "," + N(grid->part.rows);
    }
    out.push_back(line);
    for (const dvObjectData* child = data.firstChild; child != nullptr; child = child->next) {
        const std::string childHead = std::string(2 * (depth + 1), ' ') + N(child->type) + " " + child->id.GetBuffer();
        if (dvObjectData::isWidgetData(child->type)) {
            out.push_back(childHead + Widget(static_cast<const dvWidgetData&>(*child)));
        } else {
            Group(static_cast<const dvViewGroupData&>(*child), depth + 1, childHead, out);
        }
    }
}

inline std::string Utf8(const uint16_t* text)
{
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        const unsigned c = *text;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace pack_listing
