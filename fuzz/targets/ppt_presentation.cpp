// The PowerPoint 97 import: the bytes as the document the engine holds in memory, opened
// through the viewer entry as the painter opens a ".ppt" file (the document's structure,
// masters and first slide), then slides 2, 3 and one past the last requested again as later
// pages are, and the presentation closed. A read that leaves a block of the engine's pool
// behind aborts.
#include <climits>

#include "harness.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "ppt/PPTFilter.h"
#include "rt/engine_context.h"
#include "support/engine_pictures.h"

namespace {

// The open's source nibble of a document held in memory.
constexpr uint16_t kOpenFromMemory = 1;

}  // namespace

int FuzzPptPresentation(const uint8_t* data, size_t size)
{
    if (size == 0 || size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        FennikThreadAtom& status = g_FennikThreadAtom;
        status.openFlags = kOpenFromMemory;
        status.openBuffer = data;
        status.openLength = static_cast<int32_t>(size);
        KDWDoc* document = nullptr;
        char path[] = "fuzz.ppt";
        for (const int slide : {1, 2, 3, 0xFFFF}) {
            KDWFilterInterfaceType record{};
            record.document = document;
            DezizEvavido_GetPagePtr_Ppt(nullptr, path, slide, slide, &record);
            document = record.document;
            KDWDelete(record.page);
        }
        DezizEvavido_Close_Ppt();
        KDWDelete(document);
        status.openFlags = 0;
        status.openBuffer = nullptr;
        status.openLength = 0;
    });
    return 0;
}
