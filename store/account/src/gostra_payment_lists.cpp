#include "account/gostra_payment_lists.h"

#include <cerrno>
#include <cstdlib>
#include <string>

using Kwd::Base::String;

namespace {

bool IsBlankSeparator(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

template <typename IsSeparator>
std::vector<String> Split(const String& text, IsSeparator isSeparator, bool keepEmpty)
{
    std::vector<String> pieces;
    std::u16string piece;
    for (char16_t c : text.GetUnits()) {
        if (!isSeparator(c)) {
            piece += c;
            continue;
        }
        if (keepEmpty || !piece.empty()) {
            pieces.push_back(String(piece));
        }
        piece.clear();
    }
    if (keepEmpty || !piece.empty()) {
        pieces.push_back(String(piece));
    }
    return pieces;
}

}  // namespace

std::vector<String> GostraSplitKeepingEmpty(const String& text, wchar_t separator)
{
    return Split(
        text, [separator](char16_t c) { return c == static_cast<char16_t>(separator); }, true);
}

std::vector<String> GostraListEntries(const String& text)
{
    return Split(
        text, [](char16_t c) { return c == u';' || IsBlankSeparator(c); }, false);
}

std::vector<String> GostraEntryFields(const String& entry)
{
    return Split(
        entry, [](char16_t c) { return c == u'@' || IsBlankSeparator(c); }, true);
}

String GostraFieldAt(const std::vector<String>& fields, std::size_t index)
{
    return index < fields.size() ? fields[index] : String();
}

bool GostraParseAmount(const String& text, double& value)
{
    String trimmed = text;
    trimmed.Trim();
    const std::string utf8 = trimmed.ToUtf8();
    if (utf8.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(utf8.c_str(), &end);
    if (errno != 0 || *end != '\0') {
        return false;
    }
    value = parsed;
    return true;
}
