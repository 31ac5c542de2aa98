// Pictures of the package into the book's image list, each entry once however many sheets
// and shapes show it.
#include <cstring>
#include <memory>

#include "rt/mem_pool.h"
#include "opc/utf8_text.h"
#include "sheetmodel/xls_book.h"
#include "xlsx/xlsx_book.h"

namespace {

// The drawing store's instance of a picture's format, told by its first bytes.
int KindOf(const char* bytes, int size)
{
    auto starts = [&](const char* magic, int n) {
        return size >= n && std::memcmp(bytes, magic, static_cast<size_t>(n)) == 0;
    };
    if (starts("\x89PNG", 4)) {
        return 0x6E0;
    }
    if (starts("\xFF\xD8", 2)) {
        return 0x46A;
    }
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) {
        return xlsImageStruct::kGifKind;
    }
    if (starts("II*\0", 4) || starts("MM\0*", 4)) {
        return 0x6E4;
    }
    if (starts("BM", 2)) {
        return 0x7A8;
    }
    if (starts("\xD7\xCD\xC6\x9A", 4)) {
        return 0x216;
    }
    if (size >= 44 && std::memcmp(bytes + 40, " EMF", 4) == 0) {
        return 0x3D4;
    }
    return 0;
}

}  // namespace

int xlsxBook::AddPackageImage(const char* partName, const char* relationshipId)
{
    const std::string entry = m_package.RelationTargetEntry(partName, "image", relationshipId);
    if (entry.empty()) {
        return -1;
    }
    const BString name = xlsx::Utf8Text(entry);
    const int known = FindImage(name);
    if (known >= 0) {
        return known;
    }
    int size = 0;
    char* bytes = m_package.GetEmbedingPackageByPartname(entry.c_str(), &size);
    if (bytes == nullptr || size <= 0) {
        TqFree(bytes);
        return -1;
    }
    auto image = std::make_unique<xlsImageStruct>();
    image->m_name = name;
    image->m_kind = KindOf(bytes, size);
    const bool kept = image->m_bytes.resize(static_cast<uint32_t>(size));
    if (kept) {
        std::memcpy(image->m_bytes.data(), bytes, static_cast<size_t>(size));
    }
    TqFree(bytes);
    return kept ? AddImage(image.release()) : -1;
}
