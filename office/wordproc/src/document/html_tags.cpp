// The HTML reader's tag and entity tables, the tag splitter and URL decoding.
#include "wordproc/html_tags.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

#include "html_entities.inc"
#include "html_tag_attributes.inc"

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

template <size_t N>
const CHtmlEntity* LowerBound(const CHtmlEntity (&table)[N], const std::string& name)
{
    return std::lower_bound(table, table + N, name, [](const CHtmlEntity& entity, const std::string& key) {
        return std::strcmp(entity.name, key.c_str()) < 0;
    });
}

template <size_t N>
const CHtmlEntity* Exact(const CHtmlEntity (&table)[N], const std::string& name)
{
    const CHtmlEntity* found = LowerBound(table, name);
    return found != table + N && name == found->name ? found : nullptr;
}

template <size_t N>
bool BeginsOne(const CHtmlEntity (&table)[N], const std::string& name)
{
    const CHtmlEntity* found = LowerBound(table, name);
    return found != table + N && std::strncmp(found->name, name.c_str(), name.size()) == 0;
}

}  // namespace

const CHtmlTagRow CHtmlTagTable::g_HtmlTag_TagStruct[kTagCount] = {
#include "html_tag_rows.inc"
};

const char* const CHtmlTagTable::g_HtmlTag_all_attr[kGlobalAttributeCount] = {"class", "dir",   "id",
                                                                              "lang",  "style", "title"};

// "vertival-align" is spelled as pages of the time wrote it; it has no effect.
const char* const CHtmlTagTable::g_HtmlTag_style_attr[kStylePropertyCount] = {
    "background",
    "background-color",
    "border",
    "border-bottom",
    "border-bottom-color",
    "border-bottom-style",
    "border-bottom-width",
    "border-color",
    "border-left",
    "border-left-color",
    "border-left-style",
    "border-left-width",
    "border-right",
    "border-right-color",
    "border-right-style",
    "border-right-width",
    "border-style",
    "border-top",
    "border-top-color",
    "border-top-style",
    "border-top-width",
    "border-width",
    "color",
    "direction",
    "display",
    "float",
    "font",
    "font-family",
    "font-size",
    "font-style",
    "font-weight",
    "height",
    "left",
    "letter-spacing",
    "line-height",
    "margin",
    "margin-bottom",
    "margin-left",
    "margin-right",
    "margin-top",
    "mso-hansi-font-family",
    "padding",
    "padding-bottom",
    "padding-left",
    "padding-right",
    "padding-top",
    "position",
    "text-align",
    "text-decoration",
    "text-indent",
    "top",
    "underbasic",
    "valign",
    "vertival-align",
    "visibility",
    "width",
    "word-spacing",
    "z-index",
};

int32_t CHtmlTagTable::Search_Tag(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    int low = 0;
    int high = kTagCount;
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order = strcasecmp(name, g_HtmlTag_TagStruct[middle].name);
        if (order == 0) {
            return middle;
        }
        if (order < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}

int32_t CHtmlTagTable::Search_Tag(const uint16_t* name)
{
    if (name == nullptr) {
        return -1;
    }
    // Tag names are ASCII: a unit beyond it matches no row.
    std::string ascii;
    for (const uint16_t* p = name; *p != 0; ++p) {
        if (*p >= 0x80 || ascii.size() > 32) {
            return -1;
        }
        ascii += static_cast<char>(*p);
    }
    return Search_Tag(ascii.c_str());
}

CHtmlTagSet::CHtmlTagSet(std::initializer_list<const char*> names)
{
    ids_.reserve(names.size());
    for (const char* name : names) {
        ids_.push_back(CHtmlTagTable::Search_Tag(name));
    }
}

bool CHtmlTagSet::contains(int32_t id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

int CHtmlTagTable::bsearch_String(const char* name, const char* const* list, int count)
{
    // Linear: some lists put their "q:" names out of byte order, which halving would miss.
    for (int i = 0; name != nullptr && i < count; ++i) {
        if (strcasecmp(name, list[i]) == 0) {
            return i;
        }
    }
    return -1;
}

uint16_t CHtmlTagTable::getEntityChar(const uint16_t* units, int length, int& kind)
{
    kind = 0;
    std::string name;
    for (int i = 0; i < length; ++i) {
        if (units[i] >= 0x80) {
            return 0;
        }
        name += static_cast<char>(units[i]);
    }
    if (!name.empty() && name.back() == ';') {
        name.pop_back();
        const CHtmlEntity* found = Exact(kSymbolEntities, name);
        found = found != nullptr ? found : Exact(kLatinEntities, name);
        kind = found != nullptr ? 3 : 0;
        return found != nullptr ? found->value : 0;
    }
    if (name.empty() || BeginsOne(kSymbolEntities, name)) {
        kind = name.empty() ? 0 : 1;
        return 0;
    }
    if (const CHtmlEntity* found = Exact(kLatinEntities, name)) {
        kind = 2;
        return found->value;
    }
    kind = BeginsOne(kLatinEntities, name) ? 1 : 0;
    return 0;
}

CHString CHtmlTagTable::getEntityString(uint16_t ch)
{
    const CHtmlEntity* end = kEntityNames + sizeof(kEntityNames) / sizeof(kEntityNames[0]);
    const CHtmlEntity* found =
        std::lower_bound(kEntityNames, end, ch, [](const CHtmlEntity& entity, uint16_t c) { return entity.value < c; });
    return found != end && found->value == ch ? CHString(found->name) : CHString();
}

CHtmlTagSpliter::CHtmlTagSpliter(const char* tagText)
{
    std::string text = tagText != nullptr ? tagText : "";
    if (text.size() >= 2 && text.front() == '<' && text.back() == '>') {
        text = text.substr(1, text.size() - 2);
    }
    if (text.empty() || IsBlank(text[0])) {
        return;
    }
    std::string token;
    bool afterEquals = false;
    const auto flush = [&] {
        if (!token.empty()) {
            tokens_.emplace_back(token.c_str());
            token.clear();
            afterEquals = false;
        }
    };
    size_t i = 0;
    while (i < text.size() && !IsBlank(text[i])) {
        token += text[i++];
    }
    flush();
    while (i < text.size()) {
        const char c = text[i++];
        if (IsBlank(c)) {
            flush();
        } else if (c == '<' || c == '>') {
            continue;
        } else if (c == '=' && !(afterEquals && !token.empty())) {
            flush();
            tokens_.emplace_back("=");
            afterEquals = true;
        } else if ((c == '"' || c == '\'') && token.empty()) {
            const size_t close = text.find(c, i);
            if (close == std::string::npos) {
                return;  // an unclosed quote drops the rest
            }
            tokens_.emplace_back(text.substr(i, close - i).c_str());
            afterEquals = false;
            i = close + 1;
        } else {
            token += c;
        }
    }
    flush();
}

CHString CHtmlTagSpliter::getAttribute(const char* name) const
{
    for (size_t i = 1; i + 2 < tokens_.size(); ++i) {
        if (tokens_[i].CompareNoCase(name) == 0 && tokens_[i + 1].Compare("=") == 0) {
            return tokens_[i + 2];
        }
    }
    return CHString();
}

// A byte of 128 or more is the lead of a double-byte character and must be followed at once
// by another such escaped byte; text in between, while escapes follow, means the link was
// never escaped that way and is kept as written.
CHString CHtmlUtil::ConvertUrlFrom7bit(const char* url)
{
    if (url == nullptr) {
        return CHString();
    }
    std::string decoded;
    int lead = -1;
    for (const char* p = url; *p != 0; ++p) {
        const int high = p[0] == '%' ? HexDigit(p[1]) : -1;
        const int low = high >= 0 ? HexDigit(p[2]) : -1;
        const bool wide = p[0] == '%' && (p[1] == 'u' || p[1] == 'U') && HexDigit(p[2]) >= 0 && HexDigit(p[3]) >= 0 &&
                          HexDigit(p[4]) >= 0 && HexDigit(p[5]) >= 0;
        if (wide) {
            // Written as engine text rather than as its two raw bytes.
            const uint16_t unit[2] = {static_cast<uint16_t>(HexDigit(p[2]) << 12 | HexDigit(p[3]) << 8 |
                                                            HexDigit(p[4]) << 4 | HexDigit(p[5])),
                                      0};
            decoded += static_cast<const char*>(CHString(unit));
            p += 5;
            continue;
        }
        if (low < 0) {
            if (lead >= 0 && std::strchr(p, '%') != nullptr) {
                return CHString(url);
            }
            decoded += *p;
            continue;
        }
        const int byte = high * 16 + low;
        p += 2;
        if (lead >= 0) {
            if (byte < 128) {
                return CHString(url);
            }
            decoded += static_cast<char>(lead);
            decoded += static_cast<char>(byte);
            lead = -1;
        } else if (byte >= 128) {
            lead = byte;
        } else {
            decoded += static_cast<char>(byte);
        }
    }
    return CHString(decoded.c_str());
}
