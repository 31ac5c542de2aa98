// Result codes: 0 is success, the two top bits set mean failure, everything else is a
// success that tells something (informational codes).
#pragma once

#include <cstdint>

using YxResult = uint32_t;

namespace yx {

// The codes the base library itself produces or tests for; the full table of names is in
// result.cpp.
inline constexpr YxResult kOk = 0x00000000;
inline constexpr YxResult kNothingToDo = 0x00010001;
inline constexpr YxResult kQueued = 0x00010003;
inline constexpr YxResult kEndOfStream = 0x00030001;
// A call that did only part of what it was asked ("Partial success").
inline constexpr YxResult kPartialSuccess = 0x00030002;
inline constexpr YxResult kOutOfMemory = 0xC0010001;
inline constexpr YxResult kInvalidParameter = 0xC0010002;
inline constexpr YxResult kUnsupported = 0xC0010003;
inline constexpr YxResult kFailed = 0xC0010004;
inline constexpr YxResult kNotFound = 0xC0010005;
inline constexpr YxResult kInvalidState = 0xC0010007;
inline constexpr YxResult kUtilityError = 0xC0020001;
inline constexpr YxResult kDeserializeFailure = 0xC0020004;
inline constexpr YxResult kBufferFull = 0xC0030003;
inline constexpr YxResult kNotEnoughData = 0xC0030005;
inline constexpr YxResult kPersistenceCorrupted = 0xC0070002;
inline constexpr YxResult kUnsupportedLanguageEncoding = 0xC00A0001;
inline constexpr YxResult kInvalidCharacterData = 0xC00A0002;

inline constexpr bool failed(YxResult result) { return (result & 0xC0000000u) != 0; }
inline constexpr bool succeeded(YxResult result) { return !failed(result); }

}  // namespace yx
