// What every adapter takes of a request's values and answers with: a short's low byte (only it
// counts: account ids, modes and kinds travel as shorts) and an error with its text as given.
#pragma once

#include <cstdint>

#include "yx/base/error.h"
#include "yx/base/object.h"
#include "yx/base/scalars.h"

namespace yx::ipc {

// The short's low byte; 0 for a value that is no short.
inline uint8_t lowByte(const YxObject& value)
{
    return static_cast<uint8_t>(value.getType() == YX_TYPE_SHORT ? YxShort(value).getValue() : 0);
}

// A content id, which travels as a short; 0 for a value that is no short.
inline uint16_t contentIdOf(const YxObject& value)
{
    return static_cast<uint16_t>(value.getType() == YX_TYPE_SHORT ? YxShort(value).getValue() : 0);
}

inline YxError plain(int32_t code, YxResult result, const char16_t* text)
{
    return YxError(code, result, YxString(text));
}

}  // namespace yx::ipc
