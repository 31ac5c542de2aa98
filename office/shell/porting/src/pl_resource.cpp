#include "common/pl_resource.h"

namespace {
constexpr uint16_t kEmpty[1] = {0};
}  // namespace

extern "C" {

const uint16_t* pl_IResource_GetWString() { return kEmpty; }

const char* pl_IResource_GetString() { return nullptr; }

}  // extern "C"
