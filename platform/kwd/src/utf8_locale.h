#pragma once

#include <locale.h>

// Apps' texts are Unicode whatever the process's C locale says: case mapping and formatting
// run in the C library's UTF-8 locale instead.
namespace Kwd::Text {

// The UTF-8 locale, or null where the C library has none.
locale_t Utf8Locale();

// Makes the UTF-8 locale the calling thread's own while it lives.
class InUtf8Locale {
public:
    InUtf8Locale();
    ~InUtf8Locale();
    InUtf8Locale(const InUtf8Locale&) = delete;
    InUtf8Locale& operator=(const InUtf8Locale&) = delete;

private:
    locale_t previous_;
};

}  // namespace Kwd::Text
