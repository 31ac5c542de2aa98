// One XML part of a harness's bytes read through the engine's XML glue into a handler tree,
// as the package reads its parts.
#pragma once

#include <cstddef>
#include <cstdint>

class TqCallbackBase;

namespace fuzz_xml {

void ReadPart(const uint8_t* data, size_t size, TqCallbackBase* root);

}  // namespace fuzz_xml
