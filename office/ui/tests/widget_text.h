// The text a text widget or an edit field shows, as the UI tests compare it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/dvEditTextWidget.h"
#include "ui/dvTextWidget.h"

// Empty without a text widget or a text.
inline std::u16string TextOf(const dvWidget* widget)
{
    const auto* text = dynamic_cast<const dvTextWidget*>(widget);
    return text != nullptr && text->GetText() != nullptr
               ? std::u16string(reinterpret_cast<const char16_t*>(text->GetText()))
               : std::u16string();
}

inline std::u16string EditTextOf(const dvEditTextWidget* edit)
{
    // The field writes its terminator too: room for it, then dropped.
    std::u16string text(static_cast<size_t>(edit->GetEditTextLen()) + 1, u'\0');
    edit->GetEditText(reinterpret_cast<uint16_t*>(text.data()));
    text.pop_back();
    return text;
}
