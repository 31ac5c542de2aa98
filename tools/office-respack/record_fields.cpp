#include "office_respack/record_fields.h"

#include <initializer_list>

namespace vorn::respack {

namespace {

constexpr uint32_t kNone = 0xff000000u;

using Fields = std::vector<Field>;

Fields join(std::initializer_list<Fields> parts)
{
    Fields all;
    for (const Fields& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Four sides in the pack's order: left, right, top, bottom.
Fields sides(const char* left, const char* right, const char* top, const char* bottom, uint32_t absent = kUnset)
{
    return {{left, FieldType::U16, absent},
            {right, FieldType::U16, absent},
            {top, FieldType::U16, absent},
            {bottom, FieldType::U16, absent}};
}

// Three states in the pack's order: normal, focused, disabled.
Fields states(const char* normal, const char* focused, const char* disabled, FieldType type, uint32_t absent)
{
    return {{normal, type, absent}, {focused, type, absent}, {disabled, type, absent}};
}

const Fields& box()
{
    static const Fields fields =
        join({sides("margin-left", "margin-right", "margin-top", "margin-bottom"),
              {{"width", FieldType::U16, kUnset}, {"height", FieldType::U16, kUnset}},
              states("background", "background-focused", "background-disabled", FieldType::Colour, kNone),
              states("drawable", "drawable-focused", "drawable-disabled", FieldType::Drawable, 0)});
    return fields;
}

const Fields& group_common()
{
    static const Fields fields = join(
        {box(), {{"include", FieldType::Layout, 0}, {"valign", FieldType::Align, 0}, {"halign", FieldType::Align, 0}}});
    return fields;
}

const Fields& widget_common()
{
    static const Fields fields = join({box(),
                                       {{"visible", FieldType::Flag, 1},
                                        {"enabled", FieldType::Flag, 1},
                                        {"child-layout", FieldType::Layout, 0},
                                        {"valign", FieldType::Align, 0},
                                        {"halign", FieldType::Align, 0}}});
    return fields;
}

const Fields& text_part()
{
    static const Fields fields =
        join({{{"text", FieldType::String, 0},
               {"text-size", FieldType::U8, 0},
               {"bold", FieldType::Flag, 0},
               {"italic", FieldType::Flag, 0}},
              states("color", "color-focused", "color-disabled", FieldType::Colour, 0),
              {{"text-valign", FieldType::Align, 0}, {"text-halign", FieldType::Align, 0}},
              sides("text-padding-left", "text-padding-right", "text-padding-top", "text-padding-bottom"),
              {{"text-width", FieldType::U16, kUnset},
               {"text-height", FieldType::U16, kUnset},
               {"wrap", FieldType::Flag, 0}}});
    return fields;
}

const Fields& toggle_part()
{
    static const Fields fields =
        join({states("toggle-drawable", "toggle-drawable-focused", "toggle-drawable-disabled", FieldType::Drawable, 0),
              {{"selected-drawable", FieldType::Drawable, 0}, {"marker-drawable", FieldType::Drawable, 0}},
              sides("toggle-padding-left", "toggle-padding-right", "toggle-padding-top", "toggle-padding-bottom"),
              {{"toggle-width", FieldType::U16, kUnset}, {"toggle-height", FieldType::U16, kUnset}}});
    return fields;
}

}  // namespace

const ElementKind* element_kind(const std::string& element)
{
    static const std::vector<ElementKind> kinds = [] {
        const Fields combo_areas =
            join({sides("button-margin-left", "button-margin-right", "button-margin-top", "button-margin-bottom"),
                  {{"button-width", FieldType::U16, kUnset}, {"button-height", FieldType::U16, kUnset}},
                  sides("content-margin-left", "content-margin-right", "content-margin-top", "content-margin-bottom"),
                  {{"content-width", FieldType::U16, kUnset}, {"content-height", FieldType::U16, kUnset}}});
        return std::vector<ElementKind>{
            {"viewgroup", 1, group_common()},
            {"fixed", 2, group_common()},
            {"scroll", 3, group_common()},
            {"list", 4,
             join({group_common(),
                   {{"separator", FieldType::Drawable, 0},
                    {"separator-color", FieldType::Colour, kNone},
                    {"separator-height", FieldType::U16, 1},
                    {"overscroll-bottom", FieldType::U16, 0}}})},
            {"combo", 5,
             join({group_common(),
                   states("button-drawable", "button-drawable-focused", "button-drawable-disabled", FieldType::Drawable,
                          0),
                   combo_areas,
                   {{"list-separator", FieldType::Drawable, 0},
                    {"list-separator-color", FieldType::Colour, kNone},
                    {"list-separator-height", FieldType::U16, 1}}})},
            {"tabs", 6,
             join({group_common(), {{"strip-height", FieldType::U16, kUnset}, {"separator", FieldType::Drawable, 0}}})},
            {"grid", 7, join({group_common(), {{"columns", FieldType::U8, 1}, {"rows", FieldType::U8, 1}}})},
            {"text", 257, join({widget_common(), text_part()})},
            {"button", 258, join({widget_common(), text_part()})},
            {"toggle", 259, join({widget_common(), text_part(), toggle_part()})},
            {"radio", 260, join({widget_common(), text_part(), toggle_part(), {{"group", FieldType::U16, 0}}})},
            {"checkbox", 261, join({widget_common(), text_part(), toggle_part()})},
            {"edit", 262,
             join({widget_common(),
                   text_part(),
                   {{"max-length", FieldType::U16, 0},
                    {"max-lines", FieldType::U16, 0},
                    {"help-text", FieldType::String, 0},
                    {"help-color", FieldType::Colour, kNone}}})},
            {"image", 263, widget_common()},
            {"animation", 264, join({widget_common(), {{"interval", FieldType::U16, 100}}})},
            {"tabitem", 265,
             join({widget_common(),
                   text_part(),
                   states("icon", "icon-focused", "icon-disabled", FieldType::Drawable, 0),
                   sides("icon-padding-left", "icon-padding-right", "icon-padding-top", "icon-padding-bottom"),
                   {{"icon-width", FieldType::U16, kUnset},
                    {"icon-height", FieldType::U16, kUnset},
                    {"content", FieldType::Layout, 0}}})},
            {"griditem", 266,
             join({widget_common(),
                   {{"position", FieldType::U16, 0}},
                   sides("item-padding-left", "item-padding-right", "item-padding-top", "item-padding-bottom")})},
        };
    }();
    for (const ElementKind& kind : kinds) {
        if (element == kind.element) {
            return &kind;
        }
    }
    return nullptr;
}

bool is_view_group(uint16_t type) { return type >= 1 && type <= 7; }

}  // namespace vorn::respack
