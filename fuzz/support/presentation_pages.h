// What the presentation harnesses share: the bytes as the document the engine holds in
// memory, read through a viewer entry page after page as the painter asks for them, and
// the presentation closed, with no block of the engine's pool left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

struct Painter;

namespace fuzz_presentations {

using Entry = int (*)(Painter* painter, char* path, int slide, int page, void* out);

// In the slide editor's `slides`: each page of the editable document whose slide was not
// read yet, in turn, as a save of the whole presentation needs them.
constexpr int kSlidesNotReadYet = -1;

// The document `data` opened from memory under `name` through `entry`, the `slides` read
// in turn, then `more` (what the harness asks of the open presentation) and `close`. With
// `slideEditor` the slides are asked for as the slide editor's reader asks (the record
// marked, no painter), each into the editable document's page of its number.
void ReadSlides(const uint8_t* data, size_t size, const char* name, Entry entry, void (*close)(),
                std::initializer_list<int> slides, const std::function<void()>& more = {}, bool slideEditor = false);

}  // namespace fuzz_presentations
