#include "ui_strings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/dvFileOperator.h"
#include "ui/dvResManager.h"
#include "ui/dvTextWidget.h"
#include "ui/dvToast.h"
#include "ui/dvUtil.h"
#include "ui/dvViewGroup.h"
#include "wide_text.h"

namespace ui_strings {

const uint16_t* Get(const char* id) { return id != nullptr ? ui_IResource_GetWString(id) : nullptr; }

namespace {

// `format` with its first `marker` ("%s", "%d") replaced by `text` (whole without one).
void Replace(tqWString& out, const uint16_t* format, char16_t marker, const uint16_t* text)
{
    out.Empty();
    if (format == nullptr) {
        return;
    }
    const int length = ui_text::Length(format);
    int at = 0;
    while (at + 1 < length && !(format[at] == u'%' && format[at + 1] == marker)) {
        ++at;
    }
    if (at + 1 >= length) {
        out = format;
        return;
    }
    out.Assign(format, static_cast<uint32_t>(at));
    if (text != nullptr) {
        out += tqWString(text);
    }
    out += tqWString(format + at + 2);
}

}  // namespace

void Format(tqWString& out, const uint16_t* format, const uint16_t* name) { Replace(out, format, u's', name); }

void FormatNumber(tqWString& out, const uint16_t* format, int value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    uint16_t units[16] = {};
    for (size_t k = 0; digits[k] != '\0'; ++k) {
        units[k] = static_cast<uint16_t>(digits[k]);
    }
    Replace(out, format, u'd', units);
}

namespace {

// The number between the brackets of a name made from the default name's prefix; -1 for
// another name, and for a typed number too large to have a next one.
int NumberOfNamed(const std::string& name, const std::string& prefix)
{
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return -1;
    }
    const size_t open = name.find('[', prefix.size());
    if (open == std::string::npos || name.find(']', open + 1) == std::string::npos) {
        return -1;
    }
    errno = 0;
    const long number = std::strtol(name.c_str() + open + 1, nullptr, 10);
    return errno == 0 && number >= 0 && number < INT_MAX ? static_cast<int>(number) : -1;
}

}  // namespace

bool NextNumberedName(tqWString& out, const uint16_t* format, const std::vector<std::string>& names)
{
    if (format == nullptr) {
        return false;
    }
    int open = 0;
    while (format[open] != 0 && format[open] != u'[') {
        ++open;
    }
    int close = open;
    while (format[close] != 0 && format[close] != u']') {
        ++close;
    }
    if (format[close] == 0) {
        return false;
    }
    // The names come in UTF-8: the prefix is compared in it.
    std::string prefix;
    if (open > 0) {
        tqWString head;
        head.Assign(format, static_cast<uint32_t>(open));
        std::vector<char> bytes(static_cast<size_t>(open) * 3 + 1, '\0');
        dvUtil::convertToMultiByte(head.GetWStr(), bytes.data(), static_cast<int>(bytes.size()), dvUtil::kUtf8CodePage);
        prefix = bytes.data();
    }
    int largest = 0;
    for (const std::string& name : names) {
        const int number = NumberOfNamed(name, prefix);
        largest = number > largest ? number : largest;
    }
    FormatNumber(out, format, largest + 1);
    return true;
}

void Show(dvViewGroup* group, const char* widgetId, const uint16_t* text)
{
    auto* widget = group != nullptr ? dynamic_cast<dvTextWidget*>(group->FindWidgetById(widgetId)) : nullptr;
    if (widget != nullptr && text != nullptr) {
        widget->SetText(text);
    }
}

void Toast(const uint16_t* text, unsigned char wrap)
{
    if (text != nullptr) {
        dvToast::open(text, wrap, kToastMilliseconds);
    }
}

void ToastOf(const char* id, unsigned char wrap, unsigned long milliseconds)
{
    if (const uint16_t* text = Get(id)) {
        dvToast::open(text, wrap, milliseconds);
    }
}

const char* OutcomeText(const OutcomeTexts* table, int count, int operation, int result)
{
    const int column = result == dvFileOperator::kResultSuccess     ? 0
                       : result == dvFileOperator::kResultFailed    ? 1
                       : result == dvFileOperator::kResultCancelled ? 2
                                                                    : -1;
    for (int i = 0; column >= 0 && i < count; ++i) {
        if (table[i].operation == operation) {
            return table[i].texts[column];
        }
    }
    return nullptr;
}

}  // namespace ui_strings
