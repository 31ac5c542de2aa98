#pragma once

// Results of platform calls: 0 is success, bit 31 set is a failure. Each thread keeps the
// result of its last call that returns no result of its own (the N functions that return
// null), readable with GetLastResult.

namespace Kwd {

using result = unsigned long;

#define KWD_RESULT(name, value) inline constexpr result name = value;
#include "kwd/result_codes.inc"
#undef KWD_RESULT

inline constexpr bool IsFailed(result r) { return (r & 0x80000000UL) != 0; }

// The name of a result ("E_STORAGE_FULL"); "E_UNKNOWN" for a value outside the table.
const char* GetErrorMessage(result r);

result GetLastResult();
void SetLastResult(result r);

}  // namespace Kwd

using Kwd::E_FAILURE;
using Kwd::E_SUCCESS;
using Kwd::GetErrorMessage;
using Kwd::IsFailed;
