#include "support/presentation_pages.h"

#include <climits>
#include <string>

#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "ppt/editable_presentation.h"
#include "rt/engine_context.h"
#include "support/engine_pictures.h"
#include "wordproc/fennik_doc.h"

namespace fuzz_presentations {

namespace {

// The open's source nibble of a document held in memory.
constexpr uint16_t kOpenFromMemory = 1;

}  // namespace

void ReadSlides(const uint8_t* data, size_t size, const char* name, Entry entry, void (*close)(),
                std::initializer_list<int> slides, const std::function<void()>& more, bool slideEditor)
{
    if (size == 0 || size > INT_MAX) {
        return;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        FennikThreadAtom& status = g_FennikThreadAtom;
        status.openFlags = kOpenFromMemory;
        status.openBuffer = data;
        status.openLength = static_cast<int32_t>(size);
        KDWDoc* document = nullptr;
        std::string path = name;
        const auto read = [&](int slide) {
            KDWFilterInterfaceType record{};
            record.document = document;
            record.filterWord2 = slideEditor ? ppt::kSlideEditorWord : 0;
            entry(nullptr, path.data(), slide, slide, &record);
            document = record.document;
            KDWDelete(record.page);
        };
        for (const int slide : slides) {
            if (slide != kSlidesNotReadYet) {
                read(slide);
                continue;
            }
            FennikDoc* editable = theDOvizDoc;
            for (int page = 1; editable != nullptr && page <= editable->getEditingTotalPage(); ++page) {
                if (!ppt::HoldsSlide(*editable, page)) {
                    read(page);
                }
            }
        }
        if (more) {
            more();
        }
        close();
        KDWDelete(document);
        status.openFlags = 0;
        status.openBuffer = nullptr;
        status.openLength = 0;
    });
}

}  // namespace fuzz_presentations
