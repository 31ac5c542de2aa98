// The page's tree into the editable document at its caret: the page-level frame (the
// default style, the frame kept from wrapping, the final layout) and the walk that hands
// each child to the conversion of its kind.
#include <algorithm>
#include <vector>

#include "html/html_element_convert.h"
#include "html/html_element_style.h"
#include "html/html_loader.h"
#include "html/html_page.h"
#include "html/html_references.h"
#include "html/html_table.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/char_pos.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/frame.h"
#include "wordproc/html_tags.h"
#include "wordproc/line.h"
#include "wordproc/style_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"

int32_t CHtmlPage::nAddFontSizeInPage = 0;

namespace {

constexpr uint16_t kSoftBreak = 11;
constexpr uint16_t kNoBreakSpace = 160;
constexpr int32_t kTextBoxFrame = 16;
// Nesting past this converts what is left of a subtree flat: its text and breaks with the
// attributes in force, so that a page nested 100,000 deep costs no stack. A level costs
// about 3 KB of stack under the sanitizers, and the engine's fibers have 128 KB (four
// times that under them): 200 levels overran them.
constexpr int kDeepestNesting = 64;

// The caret's typing attribute with the node's resolved style and size over it.
CTextAtt AttributeOf(const CTextAtt& inherited, const CHtmlObject& node)
{
    CTextAtt att = inherited;
    if (const CStyleAtt* style = node.computedStyle()) {
        CTextAtt::setTextAttWithApply(att, style->text.att, style->text.mask, 0);
        if (static_cast<int32_t>(att.textColor) == -1) {
            att.textColor = 0;
        }
    }
    const int size = node.m_nFontSize == 0 ? 200 : node.m_nFontSize;
    att.hanSize = att.engSize = static_cast<uint16_t>(std::clamp(size, 1, 65535));
    return att;
}

bool IsSpaceLike(uint16_t c) { return c == ' ' || c == kSoftBreak || c == kNoBreakSpace; }

int32_t SpanTag()
{
    static const int32_t span = CHtmlTagTable::Search_Tag("span");
    return span;
}

bool IsHeading(const CHtmlObject* node)
{
    return node != nullptr && node->getType() == kHtmlTextAttr &&
           static_cast<const CHtmlTextAttr*>(node)->headingLevel() > 0;
}

// The trailing-space rules of a text child before it is inserted.
void TrimText(CHtmlText& text, const CHtmlObject& parent, int index)
{
    CHtmlTextPool& pool = text.m_text;
    const int n = pool.GetLengthW();
    if (n == 0) {
        return;
    }
    const uint16_t last = pool.GetWChar(n - 1);
    const bool lastChild = index == parent.getSize() - 1;
    const bool closesBox =
        lastChild && (parent.getType() == kHtmlCell || parent.getType() == kHtmlLayer || parent.m_bLastChild != 0);
    if (closesBox) {
        if (IsSpaceLike(last) && !(n == 1 && parent.m_nTagId == SpanTag())) {
            pool.deleteLastWChar();
        }
        return;
    }
    const CHtmlObject* next = parent.GetChild(index + 1);
    if (last == kSoftBreak && next != nullptr && (next->getType() == kHtmlParagraph || IsHeading(next))) {
        pool.deleteLastWChar();
    }
}

// The paragraph end or soft break before the caret (or the last of the previous line), when
// it is not yet one, becomes a page break: a styled break or a block starts its page there.
void MakePageBreak(FennikDoc& doc)
{
    CCaret& caret = doc.cmdEngine.caret;
    CLine* line = caret.line;
    CCharSet* before = nullptr;
    if (line != nullptr && caret.column > 0) {
        before = line->getCharSet(caret.column - 1);
    } else if (CLine* previous = line != nullptr ? line->getPrev() : nullptr) {
        before = previous->getLastLink();
    }
    if (before != nullptr && before->isCROrSoftEnterLink() && !before->isPageBreak()) {
        *before = CCharSet(10, before->attrId, CCharSet::kText, 2);
    }
}

// What the element's style attribute asked of the page, as the style pass read it.
const CHtmlStyleItem* OwnStyle(const CHtmlObject& node)
{
    return node.m_pElementStyle != nullptr ? &node.m_pElementStyle->m_item : nullptr;
}

bool StyleBreaksPageBefore(const CHtmlObject& node)
{
    return OwnStyle(node) != nullptr && OwnStyle(node)->m_bPageBreakBefore != 0;
}

bool StyleBreaksPageAfter(const CHtmlObject& node)
{
    return OwnStyle(node) != nullptr && OwnStyle(node)->m_bPageBreakAfter != 0;
}

void InsertBreak(FennikDoc& doc, const CHtmlObject& br)
{
    const uint16_t code = kSoftBreak;
    doc.cmdEngine.doInsertCWSTR(&code, 1, 0, 0, 0);
    if (StyleBreaksPageBefore(br)) {
        MakePageBreak(doc);
    }
}

// A block's paragraph ends at the caret and the page breaks there; at the text's start there
// is no paragraph before to end, and no empty page is made.
void BreakPageAtBlockEdge(FennikDoc& doc)
{
    doc.cmdEngine.doInsertEnter_for_HtmlBlock();
    MakePageBreak(doc);
}

bool IsBlock(const CHtmlObject& node)
{
    return node.getType() == kHtmlParagraph || IsHeading(&node) ||
           (node.getType() == kHtmlLayer && node.m_nTagId != SpanTag());
}

// What is left of a subtree past the deepest nesting: its text and line breaks in document
// order, on a work list.
void ConvertFlat(FennikDoc& doc, CFrame* frame, CHtmlObject& root)
{
    std::vector<CHtmlObject*> pending;
    for (int i = root.getSize(); i-- > 0;) {
        pending.push_back(root.GetChild(i));
    }
    while (!pending.empty()) {
        CHtmlObject* node = pending.back();
        pending.pop_back();
        if (node == nullptr) {
            continue;
        }
        if (node->getType() == kHtmlText) {
            auto* text = static_cast<CHtmlText*>(node);
            text->convertEntity();
            text->insertStringToDoc(&doc, frame);
        } else if (node->getType() == kHtmlBR) {
            InsertBreak(doc, *node);
        }
        for (int i = node->getSize(); i-- > 0;) {
            pending.push_back(node->GetChild(i));
        }
    }
}

void ConvertText(FennikDoc& doc, CFrame* frame, CHtmlText& text, const CHtmlObject& parent, int index)
{
    text.convertEntity();
    TrimText(text, parent, index);
    if (text.m_pHyperLink != nullptr) {
        CTextAtt& typing = doc.cmdEngine.caret.typingAttr;
        const CTextAtt saved = typing;
        typing = AttributeOf(typing, text);
        text.m_pHyperLink->makeHyperLink(&doc, text.m_text.getWSTR(), nullptr, true);
        typing = saved;
        return;
    }
    text.insertStringToDoc(&doc, frame);
}

void InsertTab(FennikDoc& doc)
{
    const uint16_t tab = '\t';
    doc.cmdEngine.doInsertCWSTR(&tab, 1, 0, 0, 0);
}

void ConvertParagraph(FennikDoc& doc, CFrame* frame, CHtmlParagraph& paragraph, const CHtmlObject& parent,
                      CHtmlPage& page)
{
    if (parent.getType() == kHtmlCenter && paragraph.m_nAlign == -1) {
        paragraph.m_nAlign = 2;
    }
    doc.cmdEngine.doInsertEnter_for_HtmlBlock();
    paragraph.changeTextParagraph(&doc, frame, &page);
}

void ConvertLinkMarker(FennikDoc& doc, CFrame* frame, CHtmlHyper& marker, CHtmlPage& page)
{
    if (marker.m_bStart == 0) {
        page.m_hyperLinks.m_nCurrent = -1;
        return;
    }
    page.m_hyperLinks.m_nCurrent = marker.m_nIndex;
    if (CHtmlHyperLink* link = page.m_hyperLinks.getCurrentLink()) {
        link->decodeContent(&doc, frame, &page);
    }
}

void ConvertChildKind(FennikDoc& doc, CFrame* frame, CHtmlObject& parent, int index, CHtmlPage& page)
{
    CHtmlObject& child = *parent.GetChild(index);
    switch (child.getType()) {
        case kHtmlText: ConvertText(doc, frame, static_cast<CHtmlText&>(child), parent, index); break;
        case kHtmlTextAttr: {
            const bool lastOfParagraph =
                parent.getType() == kHtmlParagraph && parent.getSize() > 1 && index == parent.getSize() - 1;
            const CHtmlObject* only = child.getSize() == 1 ? child.GetChild(0) : nullptr;
            const CHtmlTextPool* blank = only != nullptr && only->getType() == kHtmlText
                                             ? &static_cast<const CHtmlText*>(only)->m_text
                                             : nullptr;
            const bool blankOnly = blank != nullptr && blank->GetLengthW() == 1 &&
                                   (blank->GetWChar(0) == kSoftBreak || blank->GetWChar(0) == kNoBreakSpace);
            if (!(lastOfParagraph && blankOnly)) {
                static_cast<CHtmlTextAttr&>(child).changeFontAttr(&doc, frame, &page);
            }
            break;
        }
        case kHtmlParagraph: ConvertParagraph(doc, frame, static_cast<CHtmlParagraph&>(child), parent, page); break;
        case kHtmlLayer:
            if (static_cast<CHtmlLayer&>(child).m_bTab != 0) {
                InsertTab(doc);
                break;
            }
            static_cast<CHtmlLayer&>(child).decodeContent(&doc, frame, &page);
            CHtmlText::setCaretToFrame(&doc, frame);
            break;
        case kHtmlHyperLink: ConvertLinkMarker(doc, frame, static_cast<CHtmlHyper&>(child), page); break;
        case kHtmlBR: InsertBreak(doc, child); break;
        case kHtmlCenter: static_cast<CHtmlCenter&>(child).decodeContent(&doc, frame, &page); break;
        case kHtmlGlobalTextAttr: static_cast<CHtmlGlobalTextAttr&>(child).decodeContent(&doc, frame, &page); break;
        case kHtmlTable:
            // Too deep, or refused by the heap: the table's text goes in where it stands.
            if (CHtmlTable::m_nTableCreate >= kHtmlDeepestTable ||
                static_cast<CHtmlTable&>(child).CreateTable(&doc, frame, &page, -99999, true) == 0) {
                ConvertFlat(doc, frame, child);
            }
            break;
        default: html_elements::ConvertReadElement(doc, frame, parent, child, page); break;
    }
}

// A block styled to break the page before or after it starts or ends a page there.
void ConvertChild(FennikDoc& doc, CFrame* frame, CHtmlObject& parent, int index, CHtmlPage& page)
{
    const CHtmlObject& child = *parent.GetChild(index);
    const bool block = IsBlock(child);
    if (block && StyleBreaksPageBefore(child)) {
        BreakPageAtBlockEdge(doc);
    }
    ConvertChildKind(doc, frame, parent, index, page);
    if (block && StyleBreaksPageAfter(child)) {
        BreakPageAtBlockEdge(doc);
    }
}

// A screenful is read: the document's own test in the web layout, from the line the caret
// is on (the caret goes back to the text's end after it lays the lines out), or a page
// laid out past those the step started with.
bool ScreenPageFull(FennikDoc& doc, CFrame* frame, const CHtmlPage& page)
{
    if (!doc.isWebLayout()) {
        return static_cast<int>(doc.bodyPages.count()) > page.m_nStepStartPages;
    }
    CCaret& caret = doc.cmdEngine.caret;
    if (caret.line != nullptr) {
        caret.line->setStatus(CLine::kDirty, 1);
    }
    const bool full = doc.IsReadOnePageHtml() != 0;
    CHtmlText::setCaretToFrame(&doc, frame);
    return full;
}

int& NestingDepth()
{
    static int depth = 0;
    return depth;
}

class NestingLevel {
public:
    NestingLevel() { ++NestingDepth(); }
    ~NestingLevel() { --NestingDepth(); }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

int StyleIndex(const FennikDoc& doc, int32_t styleNo)
{
    for (uint32_t i = 0; i < doc.styleAttArray.count(); ++i) {
        if (doc.styleAttArray.at(i)->styleNo == styleNo) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The style every text starts from: the application's default size and face, the page's
// text colour and the configured line spacing.
void SetDefaultStyle(FennikDoc& doc, const CHtmlPage& page, bool pasting)
{
    CStyleAttArray& styles = doc.styleAttArray;
    CStyleAtt* style = styles.getAtt(BString(CHtmlPage::kDefaultStyleName));
    if (style == nullptr) {
        CStyleAtt made;
        made.setStyleName(BString(CHtmlPage::kDefaultStyleName));
        const int id = styles.addAttr(made);
        style = id != 0 ? styles.getAttr(id) : nullptr;
        if (style == nullptr) {
            return;
        }
    }
    CAppStatic& app = AppStatic();
    CStyleAtt values = *style;
    values.text.mask = 0x4 | 0x8;
    values.text.att.hanSize = values.text.att.engSize =
        static_cast<uint16_t>(app.htmlDefaultFontPoints > 0 ? app.htmlDefaultFontPoints * 20 : 200);
    if (app.htmlDefaultFace[0] != '\0') {
        const int font = doc.fontArray.findFontID(app.htmlDefaultFace);
        if (font >= 0) {
            values.text.att.hanFontId = values.text.att.engFontId = static_cast<uint16_t>(font);
            values.text.mask |= 0x1 | 0x2;
        }
    }
    if (page.m_nTextColor != -1) {
        values.text.att.textColor = static_cast<uint32_t>(page.m_nTextColor);
        values.text.mask |= 0x20000;
    }
    values.para.mask = 0;
    if (app.htmlDefaultLineSpaceKind >= 0) {
        values.para.att.lineSpaceKind = static_cast<uint8_t>(app.htmlDefaultLineSpaceKind);
        values.para.att.lineSpace = app.htmlDefaultLineSpace;
        values.para.mask = CDlgSetupPara::kLineSpaceValue | CDlgSetupPara::kLineSpaceKind;
    }
    styles.addAttr(values);
    const int index = StyleIndex(doc, style->styleNo);
    if (!pasting && index >= 0) {
        doc.cmdEngine.setSimpleStyleSheet(index);
    } else if (CStyleAtt* current = styles.getAttr(style->styleNo)) {
        doc.cmdEngine.SetStyleItemStyle(current);
    }
}

void DeleteTemporaryStyles(FennikDoc& doc, CHtmlPage& page)
{
    for (const int32_t id : page.m_temporaryStyles) {
        doc.styleAttArray.deleteAttr(id);
    }
    page.m_temporaryStyles.clear();
}

}  // namespace

void CHtmlText::insertStringToDoc(FennikDoc* doc, CFrame*)
{
    const int n = m_text.GetLengthW();
    if (doc == nullptr || n == 0) {
        return;
    }
    CCmdEngine& engine = doc->cmdEngine;
    const CTextAtt saved = engine.caret.typingAttr;
    engine.caret.typingAttr = AttributeOf(saved, *this);
    const bool rtl = m_nDirection == 2;
    int alignment = 0;
    switch (m_nHorizAlign) {
        case 1: alignment = rtl ? 0 : 1; break;
        case 2: alignment = 2; break;
        case 3: alignment = 3; break;
        default: alignment = rtl ? 1 : 0; break;
    }
    engine.setAlignmentOfCurLine(alignment);
    engine.doInsertCWSTR(m_text.getWSTR(), n, 0, 0, 0);
    engine.caret.typingAttr = saved;
}

void CHtmlObject::processContents(FennikDoc* doc, CFrame* frame, CHtmlPage* page)
{
    const int n = getSize();
    if (doc == nullptr || page == nullptr || n == 0) {
        return;
    }
    CTextAtt& typing = doc->cmdEngine.caret.typingAttr;
    const CTextAtt before = typing;
    if (NestingDepth() >= kDeepestNesting) {
        ConvertFlat(*doc, frame, *this);
        typing = before;
        return;
    }
    const NestingLevel level;
    const CTextAtt own = AttributeOf(before, *this);
    typing = own;
    const bool isPage = this == page;
    int i = 0;
    for (; i < n; ++i) {
        if (doc->htmlInlineFrame != nullptr && doc->IsHtmlInlineFrameOver() != 0) {
            break;
        }
        CHtmlObject* child = GetChild(i);
        if (child == nullptr) {
            continue;
        }
        if (child->m_nDirection == 0) {
            child->m_nDirection = m_nDirection;
        }
        if (child->m_nHorizAlign == -1) {
            child->m_nHorizAlign = m_nHorizAlign;
        }
        child->setHyperLinkMode(page->m_hyperLinks.getCurrentLink());
        if (getType() == kHtmlCell || getType() == kHtmlLayer) {
            child->m_bFirstChild = i == 0 ? 1 : 0;
            child->m_bLastChild = i == n - 1 ? 1 : 0;
        }
        ConvertChild(*doc, frame, *this, i, *page);
        typing = own;
        if (isPage && AppStatic().htmlPasting == 0 && doc->htmlInlineFrame == nullptr && i < n - 1 &&
            ScreenPageFull(*doc, frame, *page)) {
            ++i;
            break;
        }
    }
    if (isPage) {
        page->m_nConverted = i;
    }
    typing = before;
}

namespace {

// The blocks laid their lines out as they ended: the last pass starts at the line before the
// first one they left dirty (it may take words from it) and goes on while lines change. From
// the first line it would lay every line inside a long paragraph out again. A line before
// `touchedFrom` laid out again moves it back there.
CLine* FirstLeftToLayOut(FennikDoc& doc, CLineWatch* touchedFrom)
{
    bool passed = touchedFrom == nullptr || touchedFrom->line() == nullptr;
    for (CLine* line = doc.getFirstLine(); line != nullptr; line = line->getNext()) {
        passed = passed || line == touchedFrom->line();
        if (line->isDirty() || line->getStatus(CLine::kPositionsValid) == 0) {
            CLine* from = line->getPrev() != nullptr ? line->getPrev() : line;
            if (!passed) {
                touchedFrom->watch(from);
            }
            return from;
        }
    }
    return nullptr;
}

// The line before the caret's run of lines left to lay out: the layout from that run may
// pull the first of its words back into it.
CLine* LineBeforeCaretsRun(FennikDoc& doc)
{
    CLine* line = doc.cmdEngine.caret.line;
    while (line != nullptr && line->getPrev() != nullptr && line->getPrev()->isDirty()) {
        line = line->getPrev();
    }
    return line != nullptr && line->getPrev() != nullptr ? line->getPrev() : line;
}

// The step's first touched line, watched while the step runs.
class TouchedFromWatch {
public:
    TouchedFromWatch(CHtmlPage& page, CLine* line) : m_page(page), m_watch(line) { page.m_pTouchedFrom = &m_watch; }
    ~TouchedFromWatch() { m_page.m_pTouchedFrom = nullptr; }
    TouchedFromWatch(const TouchedFromWatch&) = delete;
    TouchedFromWatch& operator=(const TouchedFromWatch&) = delete;

private:
    CHtmlPage& m_page;
    CLineWatch m_watch;
};

int TextEnd(const CLine* line) { return line->getCharNum() - (line->endsWithParagraphMark() ? 1 : 0); }

// A paste before the end of the text: the conversion goes on at the end of the caret's
// frame, and the text from the caret to there moves after what was pasted, as a drag of it
// would. A move that cannot land puts the text back where it was: nothing is lost.
class TextAfterCaret {
public:
    // Remembers the text from the caret to its frame's end and puts the caret there; nothing
    // when the caret is at the end already.
    void Keep(FennikDoc& doc)
    {
        CCaret& caret = doc.cmdEngine.caret;
        CLine* line = caret.line;
        CFrame* frame = line != nullptr ? line->getFrame() : nullptr;
        CLine* last = frame != nullptr ? frame->getLastLine() : nullptr;
        if (last == nullptr || (line == last && caret.column >= TextEnd(last))) {
            return;
        }
        if (m_from.setCharPos(&doc, frame, line, caret.column) == 0 ||
            m_to.setCharPos(&doc, frame, last, TextEnd(last)) == 0) {
            return;
        }
        m_pFrame = frame;
        caret.update(last, TextEnd(last), CCaret::kCaret, 0, 0);
    }

    // False when the text kept aside could not move after the paste (it stays before it).
    bool PutBack(FennikDoc& doc)
    {
        if (m_pFrame == nullptr) {
            return true;
        }
        CCmdEngine& engine = doc.cmdEngine;
        CLocation to;
        CLine* last = m_pFrame->getLastLine();
        if (last == nullptr || m_to.getLocation(&doc, to) == 0) {
            return false;
        }
        engine.caret.update(to.line, to.index, CCaret::kCaret, 0, 0);
        if (engine.caret.selectFrom(m_from) == 0 || engine.caret.status != CCaret::kSelection) {
            return false;
        }
        engine.dropLine = last;
        engine.dropPos = TextEnd(last);
        engine.dropBidiPos = -1;
        engine.dragDropReplay = 1;
        struct EndReplay {
            CCmdEngine& engine;
            ~EndReplay() { engine.dragDropReplay = 0; }
        } endReplay{engine};
        // The move belongs to the paste: it records no step of its own.
        CUndoDragDropPos unrecorded;
        const bool moved = engine.procDragDrop(nullptr, 0, 1, &unrecorded) != 0;
        if (engine.caret.line != nullptr) {
            engine.caret.update(engine.caret.line, engine.caret.column, CCaret::kCaret, 0, 0);
        }
        return moved;
    }

private:
    CFrame* m_pFrame = nullptr;
    CCharPos m_from;
    CCharPos m_to;
};

// Where a paste starts inserting (the end of the caret's frame's text, once the text after
// the caret is kept aside): a paste stopped midway takes out what it inserted from there,
// with the bookmarks and link fields it registered, so that it is all or nothing, and gives
// the caret back.
class PasteStart {
public:
    void Mark(FennikDoc& doc, const CCharPos& caret)
    {
        CCaret& at = doc.cmdEngine.caret;
        CFrame* frame = at.line != nullptr ? at.line->getFrame() : nullptr;
        m_marked = frame != nullptr && m_start.setCharPos(&doc, frame, at.line, at.column) != 0;
        m_caret = caret;
        m_bookmarks = doc.bookmarkArray.count();
        for (uint32_t i = 0; i < doc.fieldArray.count(); ++i) {
            m_fields.push_back(doc.fieldArray.at(i)->id);
        }
        for (CFrame* f = doc.frameList.getFirst(); f != nullptr; f = doc.frameList.getNext(f)) {
            m_frames.push_back(f->m_nID);
        }
    }

    void TakeOutInserted(FennikDoc& doc) const
    {
        CLocation start;
        if (!m_marked || m_start.getLocation(&doc, start) == 0) {
            return;
        }
        CFrame* frame = start.line->getFrame();
        CLine* last = frame != nullptr ? frame->getLastLine() : nullptr;
        const int count =
            last != nullptr ? CTextProc::countCharSetsBetween(start.line, start.index, last, TextEnd(last)) : -1;
        if (count > 0 && CTextProc::deleteCharSetAndFrames(&doc, start.line, start.index, count) != 0) {
            CTextProc::arrangeMarkingLines(&doc, start.line->getPrev() != nullptr ? start.line->getPrev() : start.line,
                                           nullptr);
        }
        CLocation caret;
        if (m_caret.getLocation(&doc, caret) != 0) {
            doc.cmdEngine.caret.update(caret.line, caret.index, CCaret::kCaret, 0, 0);
        }
        TakeOutRegistered(doc);
        TakeOutFloated(doc, frame);
    }

private:
    // A drawing floated on the page is anchored at its line's start, before the paste's, and
    // one whose floating was cut short may be listed with its entry elsewhere or with none:
    // each frame the paste made goes, with its entry where one names it.
    void TakeOutFloated(FennikDoc& doc, CFrame* into) const
    {
        for (CFrame* f = doc.frameList.getFirst(); f != nullptr;) {
            if (std::find(m_frames.begin(), m_frames.end(), f->m_nID) != m_frames.end()) {
                f = doc.frameList.getNext(f);
                continue;
            }
            CLocation entry;
            if (EntryNaming(doc, into, *f, entry)) {
                f->m_pAnchorLine = entry.line;
                f->m_nAnchorPos = static_cast<uint16_t>(entry.index);
                if (CTextProc::deleteCharSetAndFrames(&doc, entry.line, entry.index, 1) == 0) {
                    f = doc.frameList.getNext(f);
                    continue;
                }
            } else {
                doc.cmdEngine.forgetFrame(f, nullptr);
                doc.frameList.remove(f);
            }
            f = doc.frameList.getFirst();
        }
    }

    // The anchor entry naming the frame in the body's lines or those of `into`.
    static bool EntryNaming(FennikDoc& doc, CFrame* into, const CFrame& frame, CLocation& at)
    {
        const auto search = [&](CLine* line, bool inFrame) {
            for (; line != nullptr; line = inFrame ? line->getNextInFrame() : line->getNext()) {
                for (int i = 0; i < line->getCharNum(); ++i) {
                    const CCharSet* c = line->getCharSet(i);
                    if (c->isAnchorLink() && c->code == frame.anchorId()) {
                        at.setLocation(line, i, -1);
                        return true;
                    }
                }
            }
            return false;
        };
        return search(doc.getFirstLine(), false) || (into != nullptr && search(into->getFirstLine(), true));
    }

    // The bookmarks (appended, their ids never reused) and fields (in the first free ids)
    // the paste's marks named.
    void TakeOutRegistered(FennikDoc& doc) const
    {
        while (doc.bookmarkArray.count() > m_bookmarks) {
            delete doc.bookmarkArray.takeItem(doc.bookmarkArray.itemAt(doc.bookmarkArray.count() - 1)->id);
        }
        std::vector<int> added;
        for (uint32_t i = 0; i < doc.fieldArray.count(); ++i) {
            const int id = doc.fieldArray.at(i)->id;
            if (std::find(m_fields.begin(), m_fields.end(), id) == m_fields.end()) {
                added.push_back(id);
            }
        }
        for (const int id : added) {
            doc.fieldArray.removeField(id);
        }
    }

    bool m_marked = false;
    CCharPos m_start;
    CCharPos m_caret;
    uint32_t m_bookmarks = 0;
    std::vector<int> m_fields;
    // The frames the document had before the paste, by id.
    std::vector<int> m_frames;
};

}  // namespace

int CHtmlPage::decodeContent(FennikDoc* doc)
{
    CHtmlLoader::Step(1);
    CLine* line = doc->cmdEngine.caret.line;
    CFrame* frame = line != nullptr ? line->getFrame() : nullptr;
    if (frame == nullptr) {
        return 0;
    }
    m_nConverted = 0;
    m_nStepStartPages = static_cast<int>(doc->bodyPages.count());
    // The edge the screenful's layout keeps to while no reflow width is given.
    if (doc->htmlInlineFrame == nullptr) {
        doc->htmlFrameRight = frame->m_rcFrame.right;
    }
    processContents(doc, frame, this);
    CHtmlLoader::Step(10);
    if (CLine* from = FirstLeftToLayOut(*doc, m_pTouchedFrom)) {
        CTextProc::arrangeMarkingLines(doc, from, nullptr);
    }
    CHtmlLoader::Step(1);
    return 1;
}

int CHtmlPage::decodeToDoc(FennikDoc* doc)
{
    if (doc == nullptr) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    const bool pasting = AppStatic().htmlPasting != 0;
    if (doc->getFirstLine() == nullptr) {
        // A document read from nothing starts as one empty paragraph.
        const uint16_t mark = 10;
        if (engine.appendImportedString(&mark, 1) == 0) {
            return 0;
        }
    }
    if (engine.caret.line == nullptr) {
        CLine* first = doc->getFirstLine();
        CHtmlText::setCaretToFrame(doc, first != nullptr ? first->getFrame() : nullptr);
    } else if (engine.caret.status == CCaret::kSelection) {
        engine.processOnEditClear(nullptr, 0);
    }
    const CTextAtt caretAttribute = engine.caret.typingAttr;
    SetDefaultStyle(*doc, *this, pasting);
    TextAfterCaret after;
    PasteStart start;
    if (pasting) {
        CCharPos caret;
        CLine* line = engine.caret.line;
        caret.setCharPos(doc, line != nullptr ? line->getFrame() : nullptr, line, engine.caret.column);
        after.Keep(*doc);
        start.Mark(*doc, caret);
    }
    int converted = 0;
    const TouchedFromWatch touched(*this, LineBeforeCaretsRun(*doc));
    try {
        converted = decodeContent(doc);
        // Only the lines the step may have changed: a walk over the whole text at each
        // screenful would make the reading of a long page quadratic.
        setArabicCharacterFrom(doc, m_pTouchedFrom->line());
        if (pasting && !after.PutBack(*doc)) {
            // The text after the caret could not follow the fragment: no paste at all.
            start.TakeOutInserted(*doc);
            converted = 0;
        }
    } catch (...) {
        // The engine's stop (memory refused) in mid-paste: none of the fragment stays.
        if (pasting) {
            start.TakeOutInserted(*doc);
            engine.caret.typingAttr = caretAttribute;
        }
        DeleteTemporaryStyles(*doc, *this);
        throw;
    }
    if (pasting) {
        engine.caret.typingAttr = caretAttribute;
    }
    DeleteTemporaryStyles(*doc, *this);
    return converted;
}
