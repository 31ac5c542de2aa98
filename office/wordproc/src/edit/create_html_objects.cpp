// Elements of a read web page that the document keeps without modelling them: a frame of
// kind 22 holding the element's tag, attributes and content, sized in screen pixels.
#include <memory>

#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/ext_html_obj.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"

namespace {

// Pixels of the web page in twips.
constexpr int32_t kTwipsPerPixel = 15;
// A side the page does not give.
constexpr int32_t kUnknownSide = -9999;

int32_t SideInTwips(int32_t pixels) { return pixels == kUnknownSide ? pixels : pixels * kTwipsPerPixel; }

}  // namespace

CFrame* CCmdEngine::makeExtHTMLObjItem(CPage* page, const char* tagName, int32_t width, int32_t height,
                                       int attributeCount, const char* const* names, const char* const* values,
                                       const char* content, int flags)
{
    if (page == nullptr || document == nullptr) {
        return nullptr;
    }
    // Held until the frame holds it, the frame until it is whole: an unwinding frees both.
    std::unique_ptr<CExtHTMLObj> element(new CExtHTMLObj());
    if (element == nullptr) {
        return nullptr;
    }
    element->m_nFlags = static_cast<uint16_t>(flags);
    if (element->setTagName(tagName) == 0 || element->setContent(content) == 0 ||
        (attributeCount > 0 && element->setAttributes(names, values, attributeCount) == 0)) {
        return nullptr;
    }
    std::unique_ptr<CFrame> frame(new CFrame());
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = CFrame::kHtml;
    frame->setHtmlObj(element.release());
    if (document->assignFrameId(frame.get()) == 0) {
        return nullptr;
    }
    frame->m_nOrgID = frame->m_nID;
    frame->m_nPageNum = page->m_nPageNum;
    frame->setPage(page, 0);
    BRect rect(0, 0, SideInTwips(width), SideInTwips(height));
    rect.NormalizeRect();
    frame->m_rcFrame = rect;
    return frame.release();
}
