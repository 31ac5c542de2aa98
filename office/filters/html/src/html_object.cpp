#include "html/html_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "html/html_element_style.h"
#include "html/html_references.h"
#include "wordproc/char_set.h"
#include "wordproc/html_tags.h"
#include "wordproc/line.h"

namespace {

struct ColorName {
    const char* name;
    int32_t rgb;
};

constexpr ColorName g_HtmlTag_color_string[] = {
#include "color_names.inc"
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

bool IsNoCase(const char* value, const char* word) { return value != nullptr && strcasecmp(value, word) == 0; }

// Deletes a subtree without recursion: children are moved onto a work list.
void DeleteTree(std::vector<CHtmlObject*> pending)
{
    while (!pending.empty()) {
        CHtmlObject* node = pending.back();
        pending.pop_back();
        if (node == nullptr) {
            continue;  // a child handed over to another parent
        }
        for (int i = node->getSize() - 1; i >= 0; --i) {
            pending.push_back(node->GetChild(i));
        }
        node->m_children.RemoveAll();
        delete node;
    }
}

int32_t tagId(const char* name) { return CHtmlTagTable::Search_Tag(name); }

// A raw tag's style value as written ("style=..." in the tag text), lower-cased.
std::string RawStyle(CHtmlTextPool& raw)
{
    std::string tag;
    for (int i = 0; i < raw.GetLengthW(); ++i) {
        const uint16_t c = raw.GetWChar(i);
        tag += c < 0x80 ? static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c) : '?';
    }
    const CHtmlTagSpliter splitter(("<x " + tag + ">").c_str());
    return static_cast<const char*>(splitter.getAttribute("style"));
}

std::string Unspaced(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            out += c;
        }
    }
    return out;
}

bool HidesRows(const std::string& style)
{
    const std::string css = Unspaced(style);
    return css.find("display:none") != std::string::npos || css.find("visibility:hidden") != std::string::npos;
}

bool ContentHas(CHtmlExtendObject& node, const char* text) { return node.m_content.getString().Find(text) >= 0; }

}  // namespace

CHtmlObject::~CHtmlObject()
{
    clear();
    delete m_pElementStyle;
}

CHtmlElementStyle& CHtmlObject::elementStyle()
{
    if (m_pElementStyle == nullptr) {
        m_pElementStyle = new CHtmlElementStyle;
    }
    return *m_pElementStyle;
}

int CHtmlObject::addContents(CHtmlObject* child)
{
    if (child == nullptr || m_children.Add(child) < 0) {
        return 0;
    }
    child->m_pParent = this;
    return 1;
}

CHtmlObject* CHtmlObject::removeAt(int index)
{
    CHtmlObject* child = GetChild(index);
    if (child != nullptr) {
        m_children.RemoveAt(index);
        child->m_pParent = nullptr;
    }
    return child;
}

void CHtmlObject::clear()
{
    if (getSize() > 0) {
        clear(getSize());
    }
    m_children.RemoveAll();
}

void CHtmlObject::clear(int n)
{
    if (n <= 0 || getSize() < n) {
        return;
    }
    std::vector<CHtmlObject*> children;
    for (int i = 0; i < n; ++i) {
        children.push_back(GetChild(i));
    }
    m_children.RemoveAt(0, n);
    DeleteTree(std::move(children));
}

void CHtmlObject::setAllAttribute(const char* const* globals)
{
    if (globals == nullptr) {
        return;
    }
    CHString* fields[] = {&m_class, &m_dir, &m_id, &m_lang, &m_style, &m_title};
    for (int i = 0; i < 6; ++i) {
        *fields[i] = globals[i] != nullptr ? globals[i] : "";
    }
    m_nDirection = IsNoCase(globals[1], "RTL") ? 2 : IsNoCase(globals[1], "LTR") ? 1 : m_nDirection;
}

void CHtmlObject::setHyperLinkMode(CHtmlHyperLink* link)
{
    if (link != nullptr) {
        m_bInLink = 1;
        m_pHyperLink = link;
    }
}

int CHtmlObject::getHorizAlign(const char* value, int fallback)
{
    if (IsNoCase(value, "LEFT")) {
        return 0;
    }
    if (IsNoCase(value, "RIGHT")) {
        return 1;
    }
    if (IsNoCase(value, "CENTER") || IsNoCase(value, "MIDDLE")) {
        return 2;
    }
    if (IsNoCase(value, "JUSTIFY") || IsNoCase(value, "ADJUST") || IsNoCase(value, "absmiddle")) {
        return 3;
    }
    return fallback;
}

int CHtmlObject::getVertAlign(const char* value)
{
    return IsNoCase(value, "TOP") ? 0 : IsNoCase(value, "BOTTOM") ? 2 : 1;
}

bool CHtmlObject::isNewLineStart(const CLine* line)
{
    if (line == nullptr || line->m_pCharSets == nullptr) {
        return false;
    }
    const int n = line->getCharNum();
    if (n < 2) {
        const CLine* prev = line->getPrev();
        if (prev == nullptr || prev->getCharNum() < 2) {
            return true;
        }
        return prev->getLastLink()->isCROrSoftEnterLink();
    }
    bool blanks = true;
    for (int i = 0; i + 1 < n && blanks; ++i) {
        blanks = line->getCharSet(i)->code == ' ';
    }
    // Only blanks before the line's end count as nothing written on it yet.
    return blanks || line->getCharSet(n - 2)->isCRLink();
}

int CHtmlObject::getInteger(const char* value, int fallback)
{
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    const size_t n = std::strlen(value);
    if (value[n - 1] == '%') {
        // Saturated as the lengths below: "2147483648%" is no overflow when negated.
        const long long percent = std::clamp(std::strtoll(value, nullptr, 10), -100000000LL, 100000000LL);
        return -static_cast<int>(percent);
    }
    if (n > 2 && strcasecmp(value + n - 2, "mm") == 0) {
        return doubleToInt(std::atof(value) * 3.78);
    }
    if (value[0] < '0' || value[0] > '9') {
        return fallback;
    }
    // Saturated: "99999999999px" stays a large length, not an overflow.
    long long number = 0;
    for (const char* p = value; *p >= '0' && *p <= '9'; ++p) {
        number = number > 100000000 ? number : number * 10 + (*p - '0');
    }
    return static_cast<int>(number);
}

int32_t CHtmlObject::getColor(const char* value)
{
    if (value == nullptr || *value == '\0') {
        return -1;
    }
    if (value[0] == '#') {
        const size_t n = std::strlen(value + 1);
        int digits[6] = {};
        if (n != 3 && n != 6) {
            return -1;
        }
        for (size_t i = 0; i < n; ++i) {
            digits[i] = HexValue(value[1 + i]);
            if (digits[i] < 0) {
                return -1;
            }
        }
        const auto channel = [&](int k) { return n == 3 ? digits[k] * 17 : digits[2 * k] * 16 + digits[2 * k + 1]; };
        return channel(0) | channel(1) << 8 | channel(2) << 16;
    }
    if (IsNoCase(value, "windowtext")) {
        return 0;
    }
    return getNamedColor(value);
}

int32_t CHtmlObject::getNamedColor(const char* value)
{
    if (value == nullptr) {
        return -1;
    }
    size_t low = 0;
    size_t high = sizeof(g_HtmlTag_color_string) / sizeof(g_HtmlTag_color_string[0]);
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const int order = strcasecmp(value, g_HtmlTag_color_string[middle].name);
        if (order == 0) {
            return g_HtmlTag_color_string[middle].rgb;
        }
        (order < 0 ? high : low) = order < 0 ? middle : middle + 1;
    }
    return -1;
}

int CHtmlObject::doubleToInt(double value)
{
    // Kept in range: a page's "1e300px" rounds to the largest length, not to undefined.
    constexpr double kLimit = 1073741824.0;
    const double rounded = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
    return !(rounded == rounded) ? 0
                                 : static_cast<int>(rounded > kLimit    ? kLimit
                                                    : rounded < -kLimit ? -kLimit
                                                                        : rounded);
}

int CHtmlObject::getOldLineType(const char* name)
{
    if (name == nullptr || *name == '\0') {
        return -1;
    }
    const std::pair<const char*, int> names[] = {
        {"none", 0}, {"solid", 1}, {"dashed", 2}, {"dotted", 3}, {"double", 6}};
    for (const auto& [word, code] : names) {
        if (IsNoCase(name, word)) {
            return code;
        }
    }
    return 1;
}

int CHtmlObject::getNewLineType(int code)
{
    static const int kValues[] = {256, 257, 260, 258, 261, 265, 513, 769, 1025, 1281, 266, 267, 268};
    if (code == -1) {
        return 256;
    }
    return code >= 0 && code <= 12 ? kValues[code] : 256;
}

int CHtmlObject::getOldLineType(int lineValue)
{
    const int pen = lineValue & 0xFF;
    const int lines = lineValue >> 8 & 0xFF;
    if (pen > 12) {
        return 0;
    }
    if (pen == 1 && lines >= 2 && lines <= 5) {
        return lines + 4;
    }
    static const int kCodes[] = {0, 1, 3, 3, 2, 4, 2, 4, 5, 5, 0, 11, 0};
    return kCodes[pen];
}

CHString CHtmlObject::getNewLineTypeString(int lineValue)
{
    const int pen = lineValue & 0xFF;
    const int lines = lineValue >> 8 & 0xFF;
    switch (pen) {
        case 0:
        case 12: return CHString("none");
        case 1: return CHString(lines != 1 ? "double" : "solid");
        case 2:
        case 3: return CHString("dotted");
        case 4:
        case 5:
        case 6:
        case 7: return CHString("dashed");
        case 8:
        case 9: return CHString("dot-dot-dash");
        case 11: return CHString("hidden");
        default: return CHString();
    }
}

void CHtmlObject::DeleteDisplayNone()
{
    static const int32_t kTbody = tagId("tbody");
    static const int32_t kScript = tagId("script");
    std::vector<CHtmlObject*> pending{this};
    while (!pending.empty()) {
        CHtmlObject* node = pending.back();
        pending.pop_back();
        bool hiding = false;
        for (int i = 0; i < node->getSize(); ++i) {
            CHtmlObject* child = node->GetChild(i);
            if (child->getType() == kHtmlExtendObject && child->m_nTagId == kTbody) {
                auto* marker = static_cast<CHtmlExtendObject*>(child);
                if (marker->m_bEndMarker != 0) {
                    hiding = false;
                } else if (HidesRows(RawStyle(marker->m_rawTag))) {
                    hiding = true;
                }
            }
            if (child->getType() == kHtmlExtendObject && child->m_nTagId == kScript &&
                ContentHas(*static_cast<CHtmlExtendObject*>(child), "write_doviz_dummy_area")) {
                child->m_bDelete = 1;
            }
            child->m_bDelete = child->m_bDelete != 0 || hiding ? 1 : 0;
        }
        for (int i = node->getSize() - 1; i >= 0; --i) {
            if (node->GetChild(i)->m_bDelete != 0) {
                delete node->removeAt(i);
            }
        }
        for (int i = node->getSize() - 1; i >= 0; --i) {
            pending.push_back(node->GetChild(i));
        }
    }
}

void CHtmlObject::SetEstimatedWidthHeight(int width, int height)
{
    struct Step {
        CHtmlObject* node;
        int width, height;
    };
    std::vector<Step> pending{{this, width, height}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        CHtmlObject* node = step.node;
        int w = step.width;
        int h = step.height;
        const HtmlObjectType type = node->getType();
        if (type == kHtmlTable || type == kHtmlCell || type == kHtmlLayer) {
            // In 64 bits and kept in range: a page's "99999999%" or "99999999" is no overflow.
            const auto sized = [](int declared, int given) {
                const int64_t twips = declared == kHtmlUnset ? given
                                      : declared < 0         ? int64_t{given} * -int64_t{declared} / 100
                                                             : int64_t{declared} * 15;
                return static_cast<int>(std::clamp<int64_t>(twips, -(1 << 30), 1 << 30));
            };
            w = sized(node->m_nDeclaredWidth, step.width);
            const bool underPage = node->m_pParent != nullptr && node->m_pParent->getType() == kHtmlPage;
            h = node->m_nDeclaredHeight == kHtmlUnset && underPage ? 240 : sized(node->m_nDeclaredHeight, step.height);
            node->m_nEstimatedWidth = w;
            node->m_nEstimatedHeight = h;
        }
        for (int i = node->getSize() - 1; i >= 0; --i) {
            pending.push_back({node->GetChild(i), w, h});
        }
    }
}

void CHtmlText::convertEntity()
{
    auto* units = const_cast<uint16_t*>(m_text.getWSTR());
    m_text.SetCount(static_cast<unsigned>(html_references::Decode(units, m_text.GetLengthW())));
}

const int CHtmlTextAttr::m_FontSize[7] = {156, 200, 240, 288, 346, 480, 720};

void CHtmlTextAttr::set(const char* color, const char* face, const char* size, bool baseFont)
{
    m_nColor = getColor(color);
    m_face = face != nullptr ? face : "";
    setSize(size);
    m_bBaseFont = baseFont ? 1 : 0;
}

void CHtmlTextAttr::setSize(const char* value)
{
    int size = 3;
    if (value != nullptr && *value != '\0') {
        const int number = std::atoi(value + (value[0] == '+' || value[0] == '-' ? 1 : 0));
        const bool parsed = (value[0] >= '0' && value[0] <= '9') ||
                            ((value[0] == '+' || value[0] == '-') && value[1] >= '0' && value[1] <= '9');
        size = !parsed ? 3 : value[0] == '+' ? 3 + number : value[0] == '-' ? 3 - number : number;
    }
    m_nSize = size < 1 ? 1 : size > 7 ? 7 : size;
}

int CHtmlTextAttr::getFontSize(int size)
{
    // Size 7 reads as size 6: 720 twips was never given to text.
    return m_FontSize[size <= 1 ? 0 : size >= 6 ? 5 : size - 1];
}

void CHtmlHyperLink::set(const char* href, const char* name, const char*, const char*, const char* target,
                         const char* title)
{
    m_href = href != nullptr ? href : "";
    m_name = name != nullptr ? name : "";
    if (target != nullptr && *target != '\0') {
        m_target = target;
    }
    if (m_href.IsEmpty() && title != nullptr && title[0] == '[') {
        m_href = title;
        m_bBracket = 1;
    }
}

CHtmlHyperLinkArray::~CHtmlHyperLinkArray()
{
    for (int i = 0; i < m_links.GetSize(); ++i) {
        delete GetAt(i);
    }
}

void CHtmlParagraph::setAlign(const char* align)
{
    m_nAlign = getHorizAlign(align, -1);
    if (m_nAlign >= 0) {
        m_nHorizAlign = m_nAlign;
    }
}

void CHtmlParagraph::setFennikPara(const char* ls, const char* lsu, const char* sa, const char* sb, const char* oo,
                                   const char* bi, const char* bd, const char* bc)
{
    m_nLineSpace = getInteger(ls, 150);
    m_bLineSpaceGiven = ls != nullptr ? 1 : 0;
    m_nLineSpaceKind = getInteger(lsu, 1);
    m_nSpaceA = getInteger(sa, 0);
    m_nSpaceB = getInteger(sb, 0);
    m_nOutline = getInteger(oo, 0);
    m_nOutlineIndex = getInteger(bi, 0);
    m_nOutlineLevel = getInteger(bd, 0);
    m_nBulletLink = getInteger(bc, 0);
}

int CHtmlTitle::addContents(CHtmlObject* child)
{
    return child != nullptr && child->getType() == kHtmlText ? CHtmlObject::addContents(child) : 0;
}
