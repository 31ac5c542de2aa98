#include "html/html_resource.h"

#include <algorithm>

#include "html/html_page.h"
#include "mime/mime_dec.h"
#include "mime/mime_part.h"
#include "mime/tq_file.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/util.h"

namespace html_resource {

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

bool Locate(FennikDoc* doc, const CHtmlPage& page, const char* reference, Location& out)
{
    if (reference == nullptr || *reference == '\0') {
        return false;
    }
    if (page.m_pMimeDec == nullptr) {
        const CHString root = doc != nullptr ? CHString(doc->getHtmlRoot().latin1()) : CHString();
        out.path = CUtil::getFullPath(reference, root, "");
        out.part = nullptr;
        return WithinFolder(static_cast<const char*>(out.path), static_cast<const char*>(root));
    }
    out.part = page.m_pMimeDec->getMemFile_from_Loaction(reference);
    if (out.part == nullptr) {
        return false;
    }
    out.path = out.part->GetMemFile() != nullptr ? CHString(reference) : out.part->GetSaveFilePath();
    return out.path.IsEmpty() == 0;
}

bool Read(const Location& at, std::vector<uint8_t>& bytes, uint32_t limit)
{
    bytes.clear();
    if (at.part != nullptr && at.part->GetMemFile() != nullptr) {
        // Read once, straight into the caller's bytes; a part past the limit not at all.
        bytes = at.part->ReadMemFile(limit);
        return !bytes.empty();
    }
    CTqFile file;
    if (at.path.IsEmpty() != 0 || file.Open(at.path, 0) == 0) {
        return false;
    }
    const unsigned long length = file.GetLength();
    if (length == 0 || length > limit) {
        return false;
    }
    bytes.resize(length);
    const bool whole = file.Read(bytes.data(), static_cast<unsigned>(length)) == length;
    if (!whole) {
        bytes.clear();
    }
    return whole;
}

}  // namespace html_resource
