// The HTML reader as the import runs it: the bytes as a page, decoded by its mark, meta
// charset or the UTF-8 check, tokenized into the page's node tree, which is then cleared of
// hidden nodes and sized; every text node's references decoded. A block left in the
// engine's pool aborts.
#include <climits>
#include <cstdint>
#include <vector>

#include "harness.h"
#include "html/html_loader.h"
#include "html/html_page.h"
#include "rt/mem_pool.h"
#include "support/engine_pictures.h"

namespace {

void DecodeEveryText(CHtmlObject* root)
{
    std::vector<CHtmlObject*> pending{root};
    while (!pending.empty()) {
        CHtmlObject* node = pending.back();
        pending.pop_back();
        if (node->getType() == kHtmlText) {
            const int before = static_cast<CHtmlText*>(node)->m_text.GetLengthW();
            static_cast<CHtmlText*>(node)->convertEntity();
            if (static_cast<CHtmlText*>(node)->m_text.GetLengthW() > before) {
                __builtin_trap();
            }
        }
        for (int i = 0; i < node->getSize(); ++i) {
            pending.push_back(node->GetChild(i));
        }
    }
}

}  // namespace

int FuzzHtmlPage(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        uint16_t* units = CHtmlLoader::convertMultiToWide(data, static_cast<int>(size));
        if (units == nullptr) {
            return;
        }
        CHtmlLoader loader;
        CHtmlPage* page = loader.processStream(nullptr, units);
        TqFree(units);
        page->DeleteDisplayNone();
        page->SetEstimatedWidthHeight(11906, 8419);
        DecodeEveryText(page);
    });
    return 0;
}
