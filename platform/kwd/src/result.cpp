#include "kwd/result.h"

namespace Kwd {

namespace {

struct ResultName {
    result value;
    const char* name;
};

constexpr ResultName kNames[] = {
#define KWD_RESULT(name, value) {value, #name},
#include "kwd/result_codes.inc"
#undef KWD_RESULT
};

thread_local result lastResult = E_SUCCESS;

}  // namespace

const char* GetErrorMessage(result r)
{
    for (const ResultName& entry : kNames) {
        if (entry.value == r) {
            return entry.name;
        }
    }
    return "E_UNKNOWN";
}

result GetLastResult() { return lastResult; }

void SetLastResult(result r) { lastResult = r; }

}  // namespace Kwd
