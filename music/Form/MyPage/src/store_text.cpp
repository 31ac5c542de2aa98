#include "music/form/store_text.h"

#include <string>

#include "music/string/string_table.h"

using Kwd::Base::String;

namespace StoreText {

String Join(std::initializer_list<const wchar_t*> parts)
{
    String joined;
    for (const wchar_t* part : parts) {
        const std::wstring text(part);
        joined.Append(text.rfind(L"STR_", 0) == 0 ? StringTable::Text(part) : String(part));
    }
    return joined;
}

String Fill(const String& format, std::initializer_list<String> arguments, int limit)
{
    const std::wstring text(format.GetPointer());
    std::wstring filled;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%' || i + 1 >= text.size()) {
            filled += text[i];
            continue;
        }
        if (text[i + 1] == L'%') {
            filled += L'%';
            ++i;
            continue;
        }
        std::size_t length = 0;
        if (text[i + 1] == L'd' || text[i + 1] == L's') {
            length = 2;
        } else if (text.compare(i + 1, 2, L"ls") == 0) {
            length = 3;
        }
        if (length == 0 || next == arguments.end()) {
            filled += text[i];
            continue;
        }
        filled += next->GetPointer();
        ++next;
        i += length - 1;
    }
    if (limit >= 0 && filled.size() > static_cast<std::size_t>(limit)) {
        filled.resize(static_cast<std::size_t>(limit));
    }
    return String(filled.c_str());
}

String Number(int value) { return String(std::to_wstring(value).c_str()); }

}  // namespace StoreText
