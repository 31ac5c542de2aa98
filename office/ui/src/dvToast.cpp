#include "ui/dvToast.h"

dvToast* dvToast::open(const uint16_t* text, unsigned char, unsigned long milliseconds)
{
    shownText = text != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
    shownMilliseconds = milliseconds;
    ++shownCount;
    return nullptr;
}
