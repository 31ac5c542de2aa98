// Style sheets: the text of a style element or a linked file cut into rules, each rule's
// selector parsed into an item of the page.
#include <algorithm>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "html/html_page.h"
#include "html/html_resource.h"
#include "html/html_style_item.h"
#include "html_chars.h"
#include "mime/html_util.h"
#include "mime/mime_dec.h"
#include "mime/mime_part.h"
#include "mime/tq_file.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/util.h"

namespace {

// A linked sheet is read whole; one larger than this is not a sheet.
constexpr uint32_t kLargestSheet = 16u << 20;

std::string WithoutComments(std::string text)
{
    for (size_t start = text.find("/*"); start != std::string::npos; start = text.find("/*")) {
        const size_t end = text.find("*/", start + 2);
        if (end == std::string::npos) {
            return text.substr(0, start);
        }
        text.erase(start, end + 2 - start);
    }
    return text;
}

}  // namespace

int CHtmlStyleSheet::addContents(CHtmlObject* child)
{
    return child != nullptr && child->getType() == kHtmlText ? CHtmlObject::addContents(child) : 0;
}

void CHtmlStyleSheet::decodeContent(FennikDoc* doc, CHtmlPage* page)
{
    auto* text = static_cast<CHtmlText*>(GetChild(0));
    if (text == nullptr || text->getType() != kHtmlText) {
        return;
    }
    // Converted unit by unit into a buffer of our own: a sheet of hundreds of kilobytes
    // needs no block of that size from the engine's heap.
    CHtmlTextPool& units = text->m_text;
    const int n = units.GetLengthW();
    std::string sheet(static_cast<size_t>(n) * 2 + 1, '\0');
    const int bytes =
        n == 0 ? 0
               : CHtmlUtil::WideCharToMultiByte(0, 0, units.getWSTR(), n, sheet.data(), n * 2 + 1, nullptr, nullptr);
    sheet.resize(bytes > 0 ? static_cast<size_t>(bytes) : 0);
    StyleParse_Head(doc, page, sheet.c_str());
}

void CHtmlStyleSheet::StyleParse_Head(FennikDoc* doc, CHtmlPage* page, const char* sheet)
{
    std::string text = WithoutComments(sheet != nullptr ? sheet : "");
    if (text.compare(0, 3, "!--") == 0) {
        text.erase(0, 3);
    }
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        if (open == std::string::npos) {
            return;
        }
        const std::string selector = html_chars::Trimmed(text.substr(at, open - at));
        at = open + 1;
        const size_t close = text.find('}', at);
        if (close == std::string::npos) {
            continue;
        }
        const std::string declarations = html_chars::TrimmedOf(text.substr(at, close - at), " \"");
        at = close + 1;
        if (selector.empty()) {
            continue;
        }
        // Held here until the page's list has it: a refused name or slot may unwind.
        auto owned = std::make_unique<CHtmlStyleItem>();
        CHtmlStyleItem* item = owned.get();
        if (item->SetItemName(selector.c_str()) == 0 || page->m_styleItems.Add(item) < 0) {
            continue;
        }
        static_cast<void>(owned.release());
        item->SetSpecificity();
        item->SetItemData(declarations.c_str());
        item->ParseData(doc, page);
    }
}

void CHtmlLink::set(const char* reference, const char* relationship)
{
    m_href = reference != nullptr ? reference : "";
    m_rel = relationship != nullptr ? relationship : "";
}

void CHtmlLink::decodeContent(FennikDoc* doc, CHtmlPage* page)
{
    if (m_rel.CompareNoCase("stylesheet") != 0 || m_href.IsEmpty()) {
        return;
    }
    html_resource::Location at;
    std::vector<uint8_t> bytes;
    if (!html_resource::Locate(doc, *page, m_href, at) || !html_resource::Read(at, bytes, kLargestSheet)) {
        return;
    }
    const std::string text(bytes.begin(), bytes.end());
    if (!text.empty()) {
        page->addStyleText(doc, text.c_str());
    }
}
