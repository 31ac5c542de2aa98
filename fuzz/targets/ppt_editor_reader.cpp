// The slide editor's PowerPoint 97 reader: the bytes as the document the engine holds in
// memory, read into a new editable document one slide a call, from slide 1 to one past the
// last (the first call reads the current user, the user edits, the persist directory, the
// document container and the masters). A read that leaves a block of the engine's pool
// behind aborts.
#include <climits>

#include "harness.h"
#include "ppt/ppt97_loader.h"
#include "rt/engine_context.h"
#include "support/word_document.h"

namespace {

constexpr uint16_t kOpenFromMemory = 1;
constexpr int kPowerPoint97 = 11;
// Calls past the first that a hostile slide list could ask for: enough for the seeds.
constexpr int kMostSlides = 64;

}  // namespace

int FuzzPptEditorReader(const uint8_t* data, size_t size)
{
    if (size == 0 || size > INT_MAX) {
        return 0;
    }
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.openFlags = kOpenFromMemory;
    status.openBuffer = data;
    status.openLength = static_cast<int32_t>(size);
    fuzz_word::ReadIntoNewDocument(kPowerPoint97, [](FennikDoc& doc) {
        CPPLoader loader(&doc);
        for (int slide = 1; slide <= kMostSlides && !doc.isFullyLoaded(); ++slide) {
            if (loader.convertPpttoZad(BString("fuzz.ppt"), slide) == 0) {
                break;
            }
        }
    });
    status.openFlags = 0;
    status.openBuffer = nullptr;
    status.openLength = 0;
    return 0;
}
