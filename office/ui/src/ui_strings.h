// The pack's texts as the file screens show them: looked up by id, a name put into a
// format's "%s", shown in a text widget of a group or as a toast. A text the pack lacks
// leaves the widget as it is and shows no toast.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/tqWString.h"

class dvViewGroup;

namespace ui_strings {

constexpr unsigned long kToastMilliseconds = 1000;

// The resource string `id`, or null.
const uint16_t* Get(const char* id);
// `format` with its first "%s" replaced by `name` (the format whole when it has none).
void Format(tqWString& out, const uint16_t* format, const uint16_t* name);
// `format` with its first "%d" replaced by `value` in decimal.
void FormatNumber(tqWString& out, const uint16_t* format, int value);
// `format`, a default name with one number in square brackets ("Bookmark [%d]"), numbered
// one past the largest number that `names` (UTF-8) made from it carry, 1 when none does;
// false, `out` untouched, for a null format or one without a part in brackets.
bool NextNumberedName(tqWString& out, const uint16_t* format, const std::vector<std::string>& names);
// The text widget `widgetId` of `group` shows `text`; nothing without either.
void Show(dvViewGroup* group, const char* widgetId, const uint16_t* text);
// A toast of `text` for a second; nothing for a null text.
void Toast(const uint16_t* text, unsigned char wrap);
// A toast of the resource string `id` for a second, or `milliseconds`.
void ToastOf(const char* id, unsigned char wrap, unsigned long milliseconds = kToastMilliseconds);
// The texts of an operation's outcome by the file operator's result: completed, failed,
// canceled (null: no text).
struct OutcomeTexts {
    int operation;
    const char* texts[3];
};
// The text of `operation` ending with `result` in the table; null for none.
const char* OutcomeText(const OutcomeTexts* table, int count, int operation, int result);
template <int N>
const char* OutcomeText(const OutcomeTexts (&table)[N], int operation, int result)
{
    return OutcomeText(table, N, operation, result);
}

}  // namespace ui_strings
