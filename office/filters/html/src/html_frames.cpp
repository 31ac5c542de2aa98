// Framed pages: each source loaded and parsed by a loader of its own (never twice on one
// chain of frames, never deeper than kDeepestFrames) and converted into a text frame.
#include "html/html_frames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "html/html_anchor.h"
#include "html/html_declaration_list.h"
#include "html/html_loader.h"
#include "html/html_page.h"
#include "html/html_resource.h"
#include "html/html_stream.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kFrameTextMargin = 120;
constexpr int32_t kFrameLineColour = 0x808080;
constexpr int32_t kFrameLineWidth = 30;
// The frame grows down with its text and keeps its slot's width: grown in width too it
// would shrink to its text's, a column of a frame set to a word.
constexpr uint8_t kGrowsWithText = 0x10;

// The sources of the framed pages being loaded, outermost first; one conversion at a time.
std::vector<std::string>& SourcesBeingLoaded()
{
    static std::vector<std::string> sources;
    return sources;
}

std::string Lower(const char* text)
{
    std::string out = text != nullptr ? text : "";
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The folder of a file path, with its '/'; unchanged for a part of an archive.
CHString FolderOf(const CHString& path)
{
    const int slash = path.ReverseFind('/');
    return slash >= 0 ? path.Left(slash + 1) : path;
}

// What a nested parse changes of the reader's process-wide state, put back after it.
class ReaderStateKept {
public:
    explicit ReaderStateKept(FennikDoc& doc)
        : m_doc(doc),
          m_position(g_nHtmlInputPosition),
          m_fontSteps(CHtmlPage::nAddFontSizeInPage),
          m_root(doc.getHtmlRoot())
    {}
    ~ReaderStateKept()
    {
        g_nHtmlInputPosition = m_position;
        CHtmlPage::nAddFontSizeInPage = m_fontSteps;
        // Shared, not copied: putting it back asks the heap for nothing.
        m_doc.htmlRoot = m_root;
    }
    ReaderStateKept(const ReaderStateKept&) = delete;
    ReaderStateKept& operator=(const ReaderStateKept&) = delete;

private:
    FennikDoc& m_doc;
    int m_position;
    int32_t m_fontSteps;
    BString m_root;
};

// The page the chain being loaded starts from (null while none is), whose count of framed
// pages loaded bounds the whole tree of them.
CHtmlPage*& OutermostPage()
{
    static CHtmlPage* page = nullptr;
    return page;
}

class SourceOnStack {
public:
    SourceOnStack(std::string source, CHtmlPage& page)
    {
        if (SourcesBeingLoaded().empty()) {
            OutermostPage() = &page;
        }
        SourcesBeingLoaded().push_back(std::move(source));
        ++OutermostPage()->m_nFramedPages;
    }
    ~SourceOnStack()
    {
        SourcesBeingLoaded().pop_back();
        if (SourcesBeingLoaded().empty()) {
            OutermostPage() = nullptr;
        }
    }
    SourceOnStack(const SourceOnStack&) = delete;
    SourceOnStack& operator=(const SourceOnStack&) = delete;
};

// A frame's text margins and growth, and its declared size in pixels.
void SetUpTextFrame(CFrame& frame, int32_t widthPixels, int32_t heightPixels)
{
    frame.m_rcInner = BRect(kFrameTextMargin, kFrameTextMargin, 0, 0);
    frame.m_flags[1] |= kGrowsWithText;
    frame.m_nSpecWidth = widthPixels;
    frame.m_nSpecHeight = heightPixels;
}

CFrame* NewTextFrameAtCaret(FennikDoc& doc, int32_t width, int32_t height)
{
    std::unique_ptr<CFrame> frame(
        CTextProc::createTextFrame(&doc, html_anchor::CaretPage(doc), BRect(0, 0, width, height), 0));
    if (frame == nullptr) {
        return nullptr;
    }
    SetUpTextFrame(*frame, CHtmlObject::docToPixel(width), CHtmlObject::docToPixel(height));
    return html_anchor::AnchorAtCaret(doc, std::move(frame));
}

}  // namespace

CHtmlFrameSet*& CHtmlFrameSet::current()
{
    static CHtmlFrameSet* set = nullptr;
    return set;
}

void CHtmlFrameSet::setWidth(const char* list)
{
    m_nSizes = 0;
    const std::string text = list != nullptr ? list : "";
    size_t start = 0;
    while (m_nSizes < kMaxSizes && start <= text.size()) {
        const size_t end = std::min(text.find(',', start), text.size());
        std::string piece = text.substr(start, end - start);
        piece.erase(0, piece.find_first_not_of(" \t"));
        piece.erase(piece.find_last_not_of(" \t") + 1);
        if (piece.empty()) {
            break;
        }
        const int number = html_declarations::BoundedInteger(piece.c_str(), 0, 100000);
        m_sizes[m_nSizes++] = piece.back() == '*' ? kRelative : piece.back() == '%' ? -std::min(number, 100) : number;
        start = end + 1;
    }
}

void CHtmlFrameSet::getFrameWidth(BRect& slot) const
{
    const int32_t from = m_bColumns != 0 ? m_rect.left : m_rect.top;
    const int32_t extent = m_bColumns != 0 ? m_rect.right - m_rect.left : m_rect.bottom - m_rect.top;
    int32_t lengths[kMaxSizes] = {};
    int32_t fixed = 0;
    int relative = 0;
    for (int i = 0; i < m_nSizes; ++i) {
        const int32_t size = m_sizes[i];
        if (size == kRelative) {
            ++relative;
            continue;
        }
        lengths[i] = size >= 0 ? size * 15 : static_cast<int32_t>(static_cast<int64_t>(extent) * -size / 100);
        fixed += lengths[i];
    }
    const int32_t share = relative > 0 ? std::max(extent - fixed, 0) / relative : 0;
    int32_t start = from;
    for (int i = 0; i < m_nSizes && i < m_nNext; ++i) {
        start += m_sizes[i] == kRelative ? share : lengths[i];
    }
    const int32_t length = m_nNext < m_nSizes ? (m_sizes[m_nNext] == kRelative ? share : lengths[m_nNext]) : 0;
    slot = m_rect;
    (m_bColumns != 0 ? slot.left : slot.top) = start;
    (m_bColumns != 0 ? slot.right : slot.bottom) = start + length;
}

void CHtmlFrameSet::decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page)
{
    CHtmlFrameSet* enclosing = current();
    if (enclosing != nullptr) {
        enclosing->getFrameWidth(m_rect);
    }
    m_nNext = 0;
    current() = this;
    processContents(doc, frame, page);
    current() = enclosing;
    if (enclosing != nullptr) {
        ++enclosing->m_nNext;
    }
}

CHtmlFramedPage::~CHtmlFramedPage() = default;

int CHtmlFramedPage::addSrcContent(FennikDoc* doc, CHtmlPage* page)
{
    html_resource::Location at;
    if (doc == nullptr || page == nullptr || m_src.IsEmpty() != 0 || !html_resource::Locate(doc, *page, m_src, at)) {
        return 0;
    }
    const std::string source = Lower(at.path);
    std::vector<std::string>& loading = SourcesBeingLoaded();
    if (std::find(loading.begin(), loading.end(), source) != loading.end()) {
        return 1;
    }
    const CHtmlPage* outermost = loading.empty() ? page : OutermostPage();
    if (static_cast<int>(loading.size()) >= kDeepestFrames || outermost->m_nFramedPages >= kMostFramedPages) {
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!html_resource::Read(at, bytes, kLargestPage)) {
        return 0;
    }
    auto loader = std::make_unique<CHtmlLoader>();
    CHtmlPage* framed = nullptr;
    {
        const ReaderStateKept kept(*doc);
        const SourceOnStack onStack(source, *page);
        if (page->m_pMimeDec == nullptr) {
            doc->setHtmlRoot(FolderOf(at.path));
        } else {
            loader->lendMimeDecoder(page->m_pMimeDec);
        }
        framed = loader->loadFromBytes(doc, bytes.data(), static_cast<int>(bytes.size()));
    }
    if (framed == nullptr) {
        return 0;
    }
    clear();
    // Each child stays the framed page's until this element holds it: a refused growth
    // unwinding leaves none without an owner, none with two.
    for (int i = 0; i < framed->getSize(); ++i) {
        if (addContents(framed->GetChild(i)) == 0) {
            return 0;  // the loader frees what it still holds
        }
        framed->m_children.SetAt(i, nullptr);
    }
    framed->m_children.RemoveAll();
    m_location = at.path;
    m_pLoader = std::move(loader);
    return 1;
}

void CHtmlFramedPage::fillFrame(FennikDoc* doc, CFrame* textFrame, int32_t, CHtmlPage* page)
{
    struct RootKept {
        FennikDoc& doc;
        BString root;
        ~RootKept() { doc.htmlRoot = root; }
    } kept{*doc, doc->getHtmlRoot()};
    if (page->m_pMimeDec == nullptr) {
        doc->setHtmlRoot(FolderOf(m_location));
    }
    // A framed page shows within a thin grey line, as a frame's border does.
    html_anchor::SetBackgroundShape(*textFrame, kFrameLineColour, kFrameLineWidth, -1);
    CHtmlText::setCaretToFrame(doc, textFrame);
    processContents(doc, textFrame, m_pLoader->page());
}

CFrame* CHtmlFrame::createHtmlFrame(FennikDoc* doc, CFrame*, int32_t width, int32_t height)
{
    return NewTextFrameAtCaret(*doc, width, height);
}

void CHtmlFrame::decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page)
{
    CHtmlFrameSet outermost;
    CHtmlFrameSet* set = CHtmlFrameSet::current() != nullptr ? CHtmlFrameSet::current() : &outermost;
    BRect slot;
    set->getFrameWidth(slot);
    const int32_t extent = set->m_bColumns != 0 ? slot.right - slot.left : slot.bottom - slot.top;
    if (extent > 0) {
        if (CFrame* made = createHtmlFrame(doc, frame, slot.right - slot.left, slot.bottom - slot.top)) {
            fillFrame(doc, made, slot.bottom - slot.top, page);
        }
        CHtmlText::setCaretToFrame(doc, frame);
    }
    ++set->m_nNext;
}

void CHtmlInlineFrame::set(const char* align, const char* frameborder, const char* height, const char* marginheight,
                           const char* marginwidth, const char* name, const char* scrolling, const char* src,
                           const char* width)
{
    m_nAlign = getHorizAlign(align, -1);
    if (m_nAlign != -1) {
        m_nHorizAlign = m_nAlign;
    }
    m_bBorder = frameborder != nullptr && std::strcmp(frameborder, "0") == 0 ? 0 : 1;
    m_nHeight = std::clamp(getInteger(height, 150), -1000, 100000);
    m_nWidth = std::clamp(getInteger(width, 300), -1000, 100000);
    m_nMarginHeight = getInteger(marginheight, 0);
    m_nMarginWidth = getInteger(marginwidth, 0);
    m_name = name != nullptr ? name : "";
    m_bScrolling = scrolling != nullptr && strcasecmp(scrolling, "no") == 0 ? 0 : 1;
    m_src = src != nullptr ? src : "";
}

CFrame* CHtmlInlineFrame::createHtmlInlineFrame(FennikDoc* doc, CFrame* container)
{
    const auto resolve = [](int32_t value, int32_t extent) {
        return value < 0 ? static_cast<int32_t>(static_cast<int64_t>(extent) * -value / 100 / 15) : value;
    };
    const int32_t width = resolve(m_nWidth, container != nullptr ? container->width() : 0);
    const int32_t height = resolve(m_nHeight, container != nullptr ? container->height() : 0);
    CFrame* made = nullptr;
    if (loaded()) {
        made = NewTextFrameAtCaret(*doc, width * 15, height * 15);
    } else {
        made = html_anchor::AnchorAtCaret(*doc, std::unique_ptr<CFrame>(doc->cmdEngine.makeExtHTMLObjItem(
                                                    html_anchor::CaretPage(*doc), "iframe", width, height, 0, nullptr,
                                                    nullptr, nullptr, CHtmlExtendObject::kContentFrame)));
    }
    if (made != nullptr) {
        made->m_nSpecWidth = m_nWidth;
        made->m_nSpecHeight = m_nHeight;
    }
    return made;
}

void CHtmlInlineFrame::decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page)
{
    CFrame* made = createHtmlInlineFrame(doc, frame);
    if (made != nullptr && loaded()) {
        fillFrame(doc, made, m_nHeight * 15, page);
    }
    CHtmlText::setCaretToFrame(doc, frame);
}
