// Which header and footer parts a page takes: the references of the sections read so far,
// merged type by type, and the choice among "default", "first" and "even" for one page.
#include <cstring>

#include "docx/docx_conv.h"
#include "docx/docx_loader.h"
#include "docx/docx_section.h"

namespace {

constexpr const char* kTypes[3] = {"default", "first", "even"};

// The last reference of that type in a list, const or not; null when none.
template <typename List>
auto LastOfType(List& list, const char* type) -> decltype(&*list.begin())
{
    decltype(&*list.begin()) found = nullptr;
    for (auto& r : list) {
        if (std::strcmp(r.type, type) == 0) {
            found = &r;
        }
    }
    return found;
}

// Each type the section names replaces the entry of that type (a later section's
// "default" wins over an earlier one's; the types it does not name are inherited). Only
// the last of a type is ever chosen, so one of each is held, also from the first section:
// a long list copied whole would be searched again at every later section and page.
void MergeReferences(std::vector<CDocxHeaderFooter>& current, const std::vector<CDocxHeaderFooter>& section)
{
    for (const char* type : kTypes) {
        const CDocxHeaderFooter* given = LastOfType(section, type);
        if (given == nullptr) {
            continue;
        }
        if (CDocxHeaderFooter* held = LastOfType(current, type)) {
            *held = *given;
        } else {
            current.push_back(*given);
        }
    }
}

}  // namespace

void CDocxConv::SetCurHeaderFooter(CDocxSection* section)
{
    if (section == nullptr) {
        return;
    }
    MergeReferences(headers, section->headers);
    MergeReferences(footers, section->footers);
}

const CDocxHeaderFooter* CDocxConv::searchHeaderFooter(const std::vector<CDocxHeaderFooter>* list, char firstPage,
                                                       char titlePage, int pageNumber) const
{
    if (list == nullptr || list->empty()) {
        return nullptr;
    }
    const CDocxHeaderFooter* found[3];  // default, first, even: the last of each
    for (int k = 0; k < 3; ++k) {
        found[k] = LastOfType(*list, kTypes[k]);
    }
    if (firstPage != 0) {
        return titlePage != 0 ? found[1] : found[0];
    }
    const int page = pageNumber == -1 ? estimatedPages : pageNumber;
    const bool evenAndOdd =
        loader != nullptr && loader->settings != nullptr && loader->settings->evenAndOddHeaders != 0;
    if (found[2] != nullptr && page % 2 == 0 && evenAndOdd) {
        return found[2];
    }
    return found[0];
}
