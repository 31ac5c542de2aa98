// Style sheets: the text of a style element or a linked file cut into rules, each rule's
// selector parsed into an item of the page.
#include <algorithm>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "html/html_page.h"
#include "html/html_style_item.h"
#include "html_chars.h"
#include "mime/html_util.h"
#include "mime/mime_dec.h"
#include "mime/mime_part.h"
#include "mime/tq_file.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/util.h"

namespace {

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

// A page reaches the files of its own folder and the folders below it: a link elsewhere
// ("/", "file://", ".." out of the folder) would have the page read any file of the phone.
// A page without a folder (a paste) reaches none.
bool WithinFolder(const std::string& path, const std::string& folder)
{
    if (folder.empty() || folder.back() != '/' || path.size() <= folder.size() ||
        path.compare(0, folder.size(), folder) != 0) {
        return false;
    }
    size_t start = folder.size();
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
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
    std::string text;
    if (page->m_pMimeDec == nullptr) {
        const CHString root = doc != nullptr ? CHString(doc->getHtmlRoot().latin1()) : CHString();
        const CHString path = CUtil::getFullPath(m_href, root, "");
        if (!WithinFolder(static_cast<const char*>(path), static_cast<const char*>(root))) {
            return;
        }
        text = static_cast<const char*>(CHtmlUtil::getStringFromFile(path, 0));
    } else {
        const CMimePart* part = page->m_pMimeDec->getMemFile_from_Loaction(m_href);
        if (part == nullptr) {
            return;
        }
        if (part->GetMemFile() != nullptr) {
            const std::vector<unsigned char> bytes = part->ReadMemFile();
            text.assign(bytes.begin(), bytes.end());
        } else {
            const CHString path = part->GetSaveFilePath();
            if (path.IsEmpty()) {
                return;
            }
            text = static_cast<const char*>(CHtmlUtil::getStringFromFile(path, 0));
        }
    }
    if (!text.empty()) {
        page->addStyleText(doc, text.c_str());
    }
}
