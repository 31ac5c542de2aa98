// The reader's bookmarks: a start group's name enters the document's table of bookmarks
// and a start mark stands where the text is; the end group of the same name puts the end
// mark. An end without its start marks nothing.
#include "ebase/bstring.h"
#include "rtf/rtf.h"
#include "wordproc/fennik_doc.h"

namespace rtf {

namespace {

// The marks' subtypes, as the other readers make them.
constexpr uint8_t kStartMark = 193;
constexpr uint8_t kEndMark = 194;
// Names are held to the length the document's bookmarks take.
constexpr size_t kBookmarkName = 42;
constexpr uint32_t kLargestMarkId = 0xFFFF;

}  // namespace

bool CRtf::Bookmarkstart_Tag(bool start)
{
    std::string bytes;
    RemoveGroup(&bytes);
    if (furniture != nullptr || note != nullptr || top().text.hidden) {
        return true;  // a mark only stands in the body's text
    }
    std::u16string name = Decode(bytes, codePageOf(top().text.font));
    if (name.size() > kBookmarkName) {
        const bool splitsPair = name[kBookmarkName - 1] >= 0xD800 && name[kBookmarkName - 1] <= 0xDBFF;
        name.resize(splitsPair ? kBookmarkName - 1 : kBookmarkName);
    }
    if (name.empty()) {
        return true;
    }
    BString text;
    text.setUnicodeCodes(reinterpret_cast<const uint16_t*>(name.data()), static_cast<uint32_t>(name.size()));
    CBookMark* mark = doc.bookmarkArray.getItem(text);
    if (start) {
        if (mark != nullptr || doc.bookmarkArray.count() > kLargestMarkId) {
            return true;  // a second start of one name marks nothing
        }
        mark = doc.bookmarkArray.addItem(text, CLocation(), CLocation());
        if (mark == nullptr) {
            memoryShort = true;
            return false;
        }
    }
    return mark == nullptr ||
           appendMark(static_cast<uint16_t>(mark->id), CCharSet::kBookmark, start ? kStartMark : kEndMark);
}

}  // namespace rtf
