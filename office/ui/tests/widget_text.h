// The text a text widget shows, as the UI tests compare it.
#pragma once

#include <string>

#include "ui/dvTextWidget.h"

// Empty without a text widget or a text.
inline std::u16string TextOf(const dvWidget* widget)
{
    const auto* text = dynamic_cast<const dvTextWidget*>(widget);
    return text != nullptr && text->GetText() != nullptr
               ? std::u16string(reinterpret_cast<const char16_t*>(text->GetText()))
               : std::u16string();
}
