// The reader's bookmarks: a start group's name enters the document's table of bookmarks
// and a start mark stands where the text is; the end group of the same name puts the end
// mark. An end without its start marks nothing.
#include "ebase/bstring.h"
#include "rtf/rtf.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/import_marks.h"

namespace rtf {

using import_marks::kEndMark;
using import_marks::kLargestMarkId;
using import_marks::kStartMark;

bool CRtf::Bookmarkstart_Tag(bool start)
{
    std::string bytes;
    RemoveGroup(&bytes);
    if (furniture != nullptr || note != nullptr || top().text.hidden) {
        return true;  // a mark only stands in the body's text
    }
    std::u16string name = Decode(bytes, codePageOf(top().text.font));
    import_marks::ClipBookmarkName(name);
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
