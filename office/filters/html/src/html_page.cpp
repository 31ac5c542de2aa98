#include "html/html_page.h"

#include <memory>
#include <string>
#include <strings.h>

#include "html/html_references.h"
#include "html/html_tag_values.h"
#include "wordproc/html_tags.h"

namespace {

int32_t Id(const char* name) { return CHtmlTagTable::Search_Tag(name); }

struct PageTags {
    int32_t a = Id("a"), address = Id("address"), b = Id("b"), base = Id("base"), basefont = Id("basefont"),
            blockquote = Id("blockquote"), bgsound = Id("bgsound"), big = Id("big"), body = Id("body"), br = Id("br"),
            center = Id("center"), div = Id("div"), embed = Id("embed"), font = Id("font"), h1 = Id("h1"),
            h6 = Id("h6"), link = Id("link"), meta = Id("meta"), p = Id("p"), small = Id("small"), span = Id("span"),
            style = Id("style"), sub = Id("sub"), sup = Id("sup"), title = Id("title");
};

const PageTags& Tags()
{
    static const PageTags tags;
    return tags;
}

// The formatting tags that leave start and end markers in the flat content.
bool IsGlobalTextTag(int32_t id)
{
    static const CHtmlTagSet kTags{"b", "blockquote", "cite", "dfn", "em", "i", "s", "strike", "strong", "u"};
    return kTags.contains(id);
}

// The markers of extend objects closed at once.
bool ClosesAtOnce(int32_t id)
{
    static const CHtmlTagSet kTags{"embed", "form", "marquee", "menu", "samp", "tbody", "tfoot", "thead", "tt", "var"};
    return kTags.contains(id);
}

using TagAttributes = CHtmlTagValues;

constexpr int kGlobalStyle = 4;
constexpr int kGlobalTitle = 5;

}  // namespace

CHtmlPage::~CHtmlPage()
{
    for (int i = 0; i < m_styleItems.GetSize(); ++i) {
        delete m_styleItems.GetAt(i);
    }
    for (int i = 0; i < m_stack.GetSize(); ++i) {
        delete static_cast<CHtmlObject*>(m_stack.GetAt(i));
    }
}

int CHtmlPage::addContents(CHtmlObject* child)
{
    if (child == nullptr || child->getType() == kHtmlStyleSheet || child->getType() == kHtmlTitle ||
        child->getType() == kHtmlLink) {
        return 0;
    }
    return CHtmlObject::addContents(child);
}

void CHtmlPage::closeHtmlObject(FennikDoc* doc, HtmlObjectType kind)
{
    CHtmlObject* node = getStackLastElement();
    if (node == nullptr || node->getType() != kind) {
        return;
    }
    m_stack.RemoveAt(m_stack.GetUpperBound());
    // Off the stack the node is this call's until a parent takes it: a refusal unwinding
    // out of the steps below must not leave it behind.
    std::unique_ptr<CHtmlObject> owned(node);
    CHtmlObject* parent = m_stack.GetSize() > 0 ? getStackLastElement() : this;
    switch (kind) {
        case kHtmlTitle:
            if (auto* text = static_cast<CHtmlText*>(node->GetChild(0))) {
                text->convertEntity();
            }
            return;
        case kHtmlStyleSheet: static_cast<CHtmlStyleSheet*>(node)->decodeContent(doc, this); return;
        case kHtmlLink: static_cast<CHtmlLink*>(node)->decodeContent(doc, this); return;
        case kHtmlBGSound: return;
        default:
            if (parent->addContents(node) != 0) {
                static_cast<void>(owned.release());
            } else if (CHtmlObject* foster = fosterParentOf(parent, *node);
                       foster != nullptr && foster->addContents(node) != 0) {
                static_cast<void>(owned.release());
            }
    }
}

void CHtmlPage::closeHtml(FennikDoc* doc)
{
    while (CHtmlObject* node = getStackLastElement()) {
        const int before = m_stack.GetSize();
        closeHtmlObject(doc, node->getType());
        if (m_stack.GetSize() == before) {
            return;
        }
    }
}

void CHtmlPage::PushAndClose(FennikDoc* doc, CHtmlObject* node)
{
    const HtmlObjectType kind = node->getType();
    if (addStack(node)) {
        closeHtmlObject(doc, kind);
    }
}

void CHtmlPage::Push(CHtmlObject* node, int32_t tagId, const CHtmlAttributes& attributes, bool globals)
{
    std::unique_ptr<CHtmlObject> owned(node);
    node->m_nTagId = tagId;
    if (globals) {
        node->setAllAttribute(attributes.globalValues);
    }
    addStack(owned.release());
}

void CHtmlPage::openText(FennikDoc* doc, const uint16_t* text, int length)
{
    // A copy refused unwinds out of the loop: until the stack has it the node is held here.
    auto node = std::make_unique<CHtmlText>();
    for (int i = 0; i < length; ++i) {
        node->m_text.addChar(text[i]);
    }
    PushAndClose(doc, node.release());
}

void CHtmlPage::openStyle(FennikDoc*)
{
    auto* sheet = new CHtmlStyleSheet;
    sheet->m_nTagId = Tags().style;
    addStack(sheet);
}

void CHtmlPage::closeStyle(FennikDoc* doc) { closeHtmlObject(doc, kHtmlStyleSheet); }

void CHtmlPage::addStyleText(FennikDoc* doc, const char* text)
{
    openStyle(doc);
    CHtmlTextPool pool;
    pool.addString(text);
    openText(doc, pool.getWSTR(), pool.GetLengthW());
    closeStyle(doc);
}

void CHtmlPage::insertBR(FennikDoc* doc) { PushAndClose(doc, new CHtmlBR); }

bool CHtmlPage::keepsLeadingSpace() const
{
    const CHtmlObject* open = getStackLastElement();
    if (open != nullptr && open->m_nTagId == Tags().span) {
        return true;
    }
    // A space after the end of an inline element separates two words of one line; only at
    // the start of a block, or after one, is it dropped.
    const CHtmlObject* parent = open != nullptr ? open : this;
    const CHtmlObject* last = parent->GetChild(parent->getSize() - 1);
    if (last == nullptr) {
        return false;
    }
    switch (last->getType()) {
        case kHtmlText:
        case kHtmlHyperLink: return true;
        case kHtmlGlobalTextAttr: return last->m_nTagId != Tags().blockquote;
        case kHtmlTextAttr: return static_cast<const CHtmlTextAttr*>(last)->headingLevel() == 0;
        case kHtmlLayer: return last->m_nTagId == Tags().span;
        default: return false;
    }
}

void CHtmlPage::openHyperLink(FennikDoc* doc, const CHtmlAttributes& attributes)
{
    const TagAttributes tag(attributes, Tags().a);
    // Held here until the page's list has it: a refused copy of a value may unwind.
    auto owned = std::make_unique<CHtmlHyperLink>();
    owned->set(tag["href"], tag["name"], tag["rel"], tag["rev"], tag["target"], tag.global(kGlobalTitle));
    owned->setAllAttribute(attributes.globalValues);
    const int index = m_hyperLinks.Add(owned.get());
    if (index < 0) {
        return;
    }
    static_cast<void>(owned.release());
    auto* marker = new CHtmlHyper(true, index);
    marker->m_nTagId = Tags().a;
    PushAndClose(doc, marker);
}

void CHtmlPage::setBody(const CHtmlAttributes& attributes)
{
    const TagAttributes tag(attributes, Tags().body);
    if (tag["background"] != nullptr && *tag["background"] != '\0') {
        m_backgroundPath = tag["background"];
    }
    m_nBackColor = getColor(tag["bgcolor"]);
    m_nTextColor = getColor(tag["text"]);
    if (tag["link"] != nullptr) {
        m_nLinkColor = getColor(tag["link"]);
    }
    m_nLeftMargin = getInteger(tag["leftmargin"], 8);
    m_nTopMargin = getInteger(tag["topmargin"], 8);
    setAllAttribute(attributes.globalValues);
}

void CHtmlPage::setMeta(const char* content)
{
    if (content == nullptr) {
        return;
    }
    std::string text = content;
    std::string token;
    bool next = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ';';
        if (c != ';' && c != ' ' && c != '=') {
            token += c;
            continue;
        }
        if (token.empty()) {
            continue;
        }
        if (next) {
            m_charset = token.c_str();
            return;
        }
        next = strcasecmp(token.c_str(), "charset") == 0;
        token.clear();
    }
}

void CHtmlPage::processGTextAttr(FennikDoc* doc, int32_t tagId, bool start, const char* const* globals)
{
    auto* marker = new CHtmlGlobalTextAttr(start);
    marker->m_nTagId = tagId;
    marker->setAllAttribute(globals);
    PushAndClose(doc, marker);
}

void CHtmlPage::openItalic(const char* align, const CHtmlAttributes& attributes)
{
    auto* paragraph = new CHtmlParagraph;
    paragraph->setAlign(align);
    Push(paragraph, m_nCurrentTag, attributes, false);
    auto* italic = new CHtmlTextAttr;
    italic->m_bItalic = 1;
    Push(italic, m_nCurrentTag, attributes);
}

void CHtmlPage::closeItalic(FennikDoc* doc)
{
    closeHtmlObject(doc, kHtmlTextAttr);
    closeHtmlObject(doc, kHtmlParagraph);
}

void CHtmlPage::openFont(const char* color, const char* face, const char* size, const CHtmlAttributes& attributes)
{
    auto* font = new CHtmlTextAttr;
    font->set(color, face, size, m_nCurrentTag == Tags().basefont);
    Push(font, m_nCurrentTag, attributes);
}

void CHtmlPage::openHTag(FennikDoc* doc, const char* align, const CHtmlAttributes& attributes)
{
    if (const CHtmlObject* open = getStackLastElement(); open != nullptr && open->getType() == kHtmlParagraph) {
        closeHtmlObject(doc, kHtmlParagraph);
    }
    auto* heading = new CHtmlTextAttr;
    heading->setHTag(m_nCurrentTag - Tags().h1 + 1);
    heading->m_nHorizAlign = getHorizAlign(align, -1);
    Push(heading, m_nCurrentTag, attributes);
}

void CHtmlPage::openLayer(const char* align, const char* tab, const CHtmlAttributes& attributes)
{
    auto layer = std::make_unique<CHtmlLayer>();
    layer->m_nHorizAlign = getHorizAlign(align, -1);
    if (m_nCurrentTag == Tags().div) {
        layer->set(nullptr, align, attributes.globalValues[2], attributes.globalValues[kGlobalStyle]);
    }
    layer->m_bTab = tab != nullptr && m_nCurrentTag == Tags().span ? 1 : 0;
    Push(layer.release(), m_nCurrentTag, attributes);
}

void CHtmlPage::openParagraph(const CHtmlAttributes& attributes)
{
    const TagAttributes tag(attributes, Tags().p);
    auto* paragraph = new CHtmlParagraph;
    paragraph->setAlign(tag["align"]);
    paragraph->setFennikPara(tag["q:ls"], tag["q:lsu"], tag["q:sa"], tag["q:sb"], tag["q:oo"], tag["q:bi"], tag["q:bd"],
                             tag["q:bc"]);
    paragraph->m_bEmptyMark = tag["q:empty"] != nullptr ? 1 : 0;
    Push(paragraph, m_nCurrentTag, attributes);
}

// A text attribute of its own kind: relative size for big and small, sub- or superscript.
void CHtmlPage::openTextAttr(const CHtmlAttributes& attributes)
{
    const PageTags& t = Tags();
    auto* attr = new CHtmlTextAttr;
    if (m_nCurrentTag == t.big || m_nCurrentTag == t.small) {
        attr->incFontSize(m_nCurrentTag == t.big);
    } else {
        (m_nCurrentTag == t.sub ? attr->m_bSubscript : attr->m_bSuperscript) = 1;
    }
    Push(attr, m_nCurrentTag, attributes);
}

// A leaf node of the tags that hold no content: line breaks, links and background sounds.
void CHtmlPage::openLeaf(FennikDoc* doc, int32_t rowId, const CHtmlAttributes& attributes)
{
    const TagAttributes tag(attributes, rowId);
    const PageTags& t = Tags();
    // Held here until the stack has it: a refused copy of an attribute may unwind.
    std::unique_ptr<CHtmlObject> node;
    if (m_nCurrentTag == t.br) {
        node = std::make_unique<CHtmlBR>();
        node->setAllAttribute(attributes.globalValues);
    } else if (m_nCurrentTag == t.link) {
        auto link = std::make_unique<CHtmlLink>();
        link->set(tag["href"], tag["rel"]);
        link->setAllAttribute(attributes.globalValues);
        node = std::move(link);
    } else {
        auto sound = std::make_unique<CHtmlBGSound>();
        sound->m_src = tag["src"] != nullptr ? tag["src"] : "";
        sound->m_nLoop = getInteger(tag["loop"], -1);
        node = std::move(sound);
    }
    node->m_nTagId = m_nCurrentTag;
    PushAndClose(doc, node.release());
}

void CHtmlPage::openTag(FennikDoc* doc, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes)
{
    m_nCurrentTag = tagId;
    const PageTags& t = Tags();
    const TagAttributes tag(attributes, rowId);
    if (openTablePart(doc, tagId, rowId, attributes) || openReadElement(doc, tagId, rowId, attributes)) {
        return;
    }
    if (tagId == t.a) {
        openHyperLink(doc, attributes);
    } else if (IsGlobalTextTag(tagId)) {
        processGTextAttr(doc, tagId, true, attributes.globalValues);
    } else if (tagId == t.address) {
        openItalic(tag["align"], attributes);
    } else if (tagId == t.font || tagId == t.basefont) {
        openFont(tag["color"], tag["face"], tag["size"], attributes);
    } else if (tagId == t.big || tagId == t.small || tagId == t.sub || tagId == t.sup) {
        openTextAttr(attributes);
    } else if (tagId >= t.h1 && tagId <= t.h6) {
        openHTag(doc, tag["align"], attributes);
    } else if (tagId == t.p) {
        openParagraph(attributes);
    } else if (tagId == t.br || tagId == t.link || tagId == t.bgsound) {
        openLeaf(doc, rowId, attributes);
    } else if (tagId == t.center) {
        Push(new CHtmlCenter, tagId, attributes);
    } else if (tagId == t.div || tagId == t.span) {
        openLayer(tagId == t.div ? tag["align"] : nullptr, tag["q:tab"], attributes);
    } else if (tagId == t.body) {
        setBody(attributes);
    } else if (tagId == t.meta) {
        setMeta(tag["content"]);
    } else if (tagId == t.title) {
        Push(new CHtmlTitle, tagId, attributes, false);
    } else if (tagId == t.style) {
        openStyle(doc);
    }
}

void CHtmlPage::closeTag(FennikDoc* doc, int32_t tagId)
{
    m_nCurrentTag = tagId;
    const PageTags& t = Tags();
    if (closeTablePart(doc, tagId) || closeReadElement(doc, tagId)) {
        return;
    }
    if (tagId == t.a) {
        auto* marker = new CHtmlHyper(false, m_hyperLinks.GetSize() - 1);
        marker->m_nTagId = tagId;
        PushAndClose(doc, marker);
    } else if (IsGlobalTextTag(tagId)) {
        processGTextAttr(doc, tagId, false, nullptr);
    } else if (tagId == t.address) {
        closeItalic(doc);
    } else if (tagId == t.font || tagId == t.basefont || tagId == t.big || tagId == t.small || tagId == t.sub ||
               tagId == t.sup || (tagId >= t.h1 && tagId <= t.h6)) {
        closeHtmlObject(doc, kHtmlTextAttr);
    } else if (tagId == t.p) {
        closeHtmlObject(doc, kHtmlParagraph);
    } else if (tagId == t.center) {
        closeHtmlObject(doc, kHtmlCenter);
    } else if (tagId == t.div || tagId == t.span) {
        closeHtmlObject(doc, kHtmlLayer);
    } else if (tagId == t.title) {
        closeHtmlObject(doc, kHtmlTitle);
    } else if (tagId == t.style) {
        closeStyle(doc);
    } else if (ClosesAtOnce(tagId) && tagId != t.embed) {
        openExtendObject(doc, nullptr, true, true);
    } else if (!ClosesAtOnce(tagId)) {
        if (const CHtmlObject* open = getStackLastElement();
            open != nullptr && open->getType() == kHtmlExtendObject && open->m_nTagId == tagId) {
            closeHtmlObject(doc, kHtmlExtendObject);
        }
    }
}

void CHtmlPage::openExtendObject(FennikDoc* doc, const uint16_t* rawTag, bool marker, bool endMarker)
{
    // Held here until the stack has it: a refused copy of the tag's text may unwind.
    auto node = std::make_unique<CHtmlExtendObject>();
    node->setTag(m_nCurrentTag);
    node->m_rawTag.addCWSTR(rawTag);
    node->SplitAttr(node->m_rawTag.getString());
    node->m_bMarker = marker ? 1 : 0;
    node->m_bEndMarker = marker && endMarker ? 1 : 0;
    if (addStack(node.release()) && ClosesAtOnce(m_nCurrentTag)) {
        closeHtmlObject(doc, kHtmlExtendObject);
    }
}

void CHtmlPage::setExtendObjectContent(const uint16_t* text)
{
    CHtmlObject* open = getStackLastElement();
    if (open != nullptr && open->getType() == kHtmlExtendObject) {
        static_cast<CHtmlExtendObject*>(open)->m_content.addCWSTR(text);
    }
}

int CHtmlPageAction::innermostKind() const
{
    const CHtmlObject* open = m_pPage->getStackLastElement();
    return open != nullptr ? open->getType() : -1;
}

void CHtmlPageAction::openTag(FennikDoc* doc, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes)
{
    m_pPage->openTag(doc, tagId, rowId, attributes);
}

void CHtmlPageAction::closeTag(FennikDoc* doc, int32_t tagId) { m_pPage->closeTag(doc, tagId); }

void CHtmlPageAction::openExtend(FennikDoc* doc, int32_t tagId, const uint16_t* raw, bool marker, bool endMarker)
{
    m_pPage->m_nCurrentTag = tagId;
    m_pPage->openExtendObject(doc, raw, marker, endMarker);
}
