#include "html/html_saved_image.h"

#include <cstring>
#include <string>

#include "ebase/tq_file.h"
#include "ebase/tq_text.h"
#include "html/html_output_stream.h"
#include "html/html_page.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/html_tags.h"

namespace {

// The folder pictures go to: the save's own, or a fresh clipboard folder made on the first
// picture of a copy. Empty when there is none.
std::string PictureFolder(CHtmlPage& page)
{
    if (page.m_imageFolder.IsEmpty() && page.m_bClipboard != 0) {
        char folder[512] = {};
        if (TqGetClipboardPath(folder) != 0 && folder[0] != '\0') {
            page.m_imageFolder = folder;
        }
    }
    return std::string(page.m_imageFolder);
}

bool WriteWhole(const std::string& path, const uint8_t* bytes, int32_t size)
{
    TqFILE* file = TqFileOpen(path.c_str(), "wb", 0);
    if (file == nullptr) {
        return false;
    }
    const bool written = TqFileWrite(file, bytes, size) == size;
    const bool closed = TqFileClose(file) == 0;
    if (!written || !closed) {
        TqFileRemove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

const char* CHtmlSavedImage::extensionOf(const uint8_t* bytes, int32_t size)
{
    if (size >= 8 && memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) {
        return "png";
    }
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return "jpg";
    }
    if (size >= 6 && (memcmp(bytes, "GIF87a", 6) == 0 || memcmp(bytes, "GIF89a", 6) == 0)) {
        return "gif";
    }
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return "bmp";
    }
    return "bin";
}

int CHtmlSavedImage::saveImage(CHtmlPage* page, FennikDoc* doc, CFrame* frame)
{
    auto* picture = dynamic_cast<CImageObject*>(frame);
    int32_t size = 0;
    const uint8_t* bytes = picture != nullptr ? picture->getRawImage(doc, &size) : nullptr;
    const std::string folder = PictureFolder(*page);
    if (bytes == nullptr || size <= 0 || folder.empty()) {
        return 0;
    }
    // One file a frame: the same picture anchored twice is written once.
    const std::string original = "frame:" + std::to_string(frame->m_nID);
    int index = page->m_savedFiles.GetIndexSameOriginal(original.c_str());
    if (index < 0) {
        const std::string name = std::string(page->m_imageRoot.IsEmpty() ? "image" : page->m_imageRoot) + "_" +
                                 std::to_string(frame->m_nID) + "." + extensionOf(bytes, size);
        const std::string path = folder + "/" + name;
        if (!WriteWhole(path, bytes, size)) {
            return 0;
        }
        index = page->m_savedFiles.AddFile(original.c_str(), path.c_str(), 0, 0);
        if (index < 0) {
            TqFileRemove(path.c_str());
            return 0;
        }
    }
    const CSavedFile* saved = page->m_savedFiles.GetAt(index);
    m_src = page->m_bClipboard != 0 ? saved->GetPath() : "cid:" + saved->GetContentId();
    m_nWidth = docToPixel(frame->m_rcFrame.right - frame->m_rcFrame.left);
    m_nHeight = docToPixel(frame->m_rcFrame.bottom - frame->m_rcFrame.top);
    return 1;
}

void CHtmlSavedImage::saveHtml(CHtmlOutputStream* stream, FennikDoc*, CHtmlPage*, CHtmlTable*)
{
    static const int img = CHtmlTagTable::Search_Tag("img");
    writeStartTag(stream, img,
                  "width=" + getIntString(m_nWidth, 0, false) + " height=" + getIntString(m_nHeight, 0, false) +
                      " src=" + getQuote(m_src));
}
