#pragma once

#include <string>

#include <unicode/unistr.h>

#include "kwd/base/string.h"

namespace Kwd::Internal {

inline Base::String FromUnicode(const icu::UnicodeString& text)
{
    return Base::String(std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length())));
}

}  // namespace Kwd::Internal
