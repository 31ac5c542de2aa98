#include "utf8_locale.h"

namespace Kwd::Text {

locale_t Utf8Locale()
{
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8;
}

InUtf8Locale::InUtf8Locale() : previous_(Utf8Locale() != nullptr ? ::uselocale(Utf8Locale()) : nullptr) {}

InUtf8Locale::~InUtf8Locale()
{
    if (previous_ != nullptr) {
        ::uselocale(previous_);
    }
}

}  // namespace Kwd::Text
