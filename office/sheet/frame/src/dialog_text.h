// The texts the interface's dialogs hand in fixed fields: UTF-8 where the bytes are UTF-8,
// else the phone's code page.
#pragma once

#include <cstddef>

#include "ebase/bstring.h"

// The field's text up to its first 0 byte or its end.
BString DialogText(const char* field, size_t capacity);

template <size_t N>
BString DialogText(const char (&field)[N])
{
    return DialogText(field, N);
}
