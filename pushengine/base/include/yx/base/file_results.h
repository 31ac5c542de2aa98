// Result codes of file work (the log archive, ini and resource files) beside the base set.
#pragma once

#include "yx/base/result.h"

namespace yx {

inline constexpr YxResult kInvalidData = 0xC0010008;
inline constexpr YxResult kBufferTooSmall = 0xC001000D;
inline constexpr YxResult kTooManyItems = 0xC0010010;
inline constexpr YxResult kCompressionFailed = 0xC0020006;
inline constexpr YxResult kFileError = 0xC0080001;
inline constexpr YxResult kFileNotFound = 0xC0080003;
inline constexpr YxResult kAccessDenied = 0xC0080007;
inline constexpr YxResult kNoMoreFiles = 0xC0080008;

}  // namespace yx
