// The font and box shorthands cut into their parts, the merge of two document styles and
// the page's cache of combined styles.
#include <cstring>
#include <utility>
#include <string>
#include <strings.h>
#include <vector>

#include "html/html_element_style.h"
#include "html/html_object.h"
#include "html_style_values.h"

namespace {

bool IsFontStyleWord(const std::string& token) { return token == "italic" || token == "oblique"; }

bool IsWeightWord(const std::string& token)
{
    static const char* const kWeights[] = {"normal", "bold", "bolder", "lighter", "100", "200", "300",
                                           "400",    "500",  "600",    "700",     "800", "900"};
    for (const char* word : kWeights) {
        if (strcasecmp(token.c_str(), word) == 0) {
            return true;
        }
    }
    return false;
}

bool CanBeSize(const std::string& token)
{
    static const char* const kSizes[] = {"xx-small", "x-small",  "small",  "medium", "large",
                                         "x-large",  "xx-large", "larger", "smaller"};
    for (const char* word : kSizes) {
        if (strncasecmp(token.c_str(), word, std::strlen(word)) == 0) {
            return true;
        }
    }
    return token.find('/') != std::string::npos || CHtmlStyleSheet::getLengthOfFont(token.c_str()) != 0;
}

}  // namespace

int CHtmlStyleSheet::analyzeFont(const char* value, CHString& style, CHString& variant, CHString& weight,
                                 CHString& size, CHString& lineHeight, CHString& family)
{
    style = variant = weight = size = lineHeight = family = "";
    const std::vector<std::string> tokens = css_values::Tokens(value != nullptr ? value : "", " \t\r\n");
    size_t i = 0;
    for (; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (IsFontStyleWord(token)) {
            style = token.c_str();
        } else if (strcasecmp(token.c_str(), "small-caps") == 0) {
            variant = token.c_str();
        } else if (IsWeightWord(token)) {
            weight = token.c_str();
        } else {
            break;
        }
    }
    if (i == tokens.size()) {
        return 1;
    }
    if (!CanBeSize(tokens[i])) {
        return 0;
    }
    const std::string& sizeToken = tokens[i++];
    const size_t slash = sizeToken.find('/');
    if (slash == 0) {
        return 0;
    }
    if (slash != std::string::npos) {
        size = sizeToken.substr(0, slash).c_str();
        lineHeight = sizeToken.substr(slash + 1).c_str();
    } else {
        size = sizeToken.c_str();
        if (i < tokens.size() && tokens[i][0] == '/') {
            if (tokens[i].size() > 1) {
                lineHeight = tokens[i].substr(1).c_str();
            } else if (i + 1 < tokens.size()) {
                lineHeight = tokens[++i].c_str();
            }
            ++i;
        }
    }
    std::string families;
    for (; i < tokens.size(); ++i) {
        if (tokens[i].find('/') != std::string::npos) {
            return 0;
        }
        families += tokens[i];
    }
    family = families.c_str();
    return 1;
}

int CHtmlStyleSheet::getStyleMargin(const char* text, int& top, int& right, int& bottom, int& left)
{
    struct Value {
        double number;
        int unit;
    };
    std::vector<std::string> tokens = css_values::Tokens(std::string(text != nullptr ? text : "") + " ", " \t\n\r");
    if (tokens.size() > 10) {
        tokens.resize(10);
    }
    Value values[4] = {};
    int n = 0;
    bool badStop = false;
    bool afterBareNumber = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        bool hasNumber = false;
        bool exact = false;
        int unit = 0;
        const double number = getValueUnit(tokens[i].c_str(), hasNumber, unit, exact);
        if (afterBareNumber && !hasNumber) {
            values[n - 1].unit = unit;
            afterBareNumber = false;
            continue;
        }
        if (n == 4) {
            break;
        }
        if (i == 0 && !hasNumber) {
            badStop = true;
            break;
        }
        values[n++] = {hasNumber ? number : 0, unit};
        afterBareNumber = hasNumber && unit == kCssUnitNumber;
        if (!exact && !afterBareNumber) {
            badStop = true;
            break;
        }
    }
    int twips[4] = {};
    for (int k = 0; k < n; ++k) {
        twips[k] = getTwipFromUnit(values[k].number, values[k].unit);
    }
    const int* spread = css_values::SideSpread(n);
    top = n > 0 ? twips[spread[0]] : 0;
    right = n > 0 ? twips[spread[1]] : 0;
    bottom = n > 0 ? twips[spread[2]] : 0;
    left = n > 0 ? twips[spread[3]] : 0;
    if (badStop && n == 1) {
        bottom = 0;
    }
    if (badStop && n == 2) {
        left = 0;
    }
    return n;
}

int CHtmlStyleSheet::MergeStyle(FennikDoc*, CStyleAttArray*, const CStyleAtt& first, const CStyleAtt& second,
                                CStyleAtt& out)
{
    CStyleAtt onlySecond = second;
    onlySecond.text.mask &= ~first.text.mask;
    onlySecond.para.mask &= ~first.para.mask;
    out = first;
    out.mergeStyleAtt(&onlySecond);
    return 1;
}

CHtmlStyleAttArray::~CHtmlStyleAttArray()
{
    for (int i = 0; i < GetSize(); ++i) {
        delete GetAt(i);
    }
}

CHString CHtmlStyleAttArray::getName(const char* a, const char* b, const char* c)
{
    CHString name = c != nullptr ? c : "";
    if (b != nullptr && *b != '\0') {
        name += ".";
        name += b;
    }
    if (a != nullptr && *a != '\0') {
        name += "#";
        name += a;
    }
    return name;
}

CHString CHtmlStyleAttArray::getName(int a, int b, int c) const
{
    CHString name;
    for (const auto& [index, separator] : {std::pair<int, const char*>{c, ""}, {b, "."}, {a, "#"}}) {
        const CHtmlStyleAtt* entry = GetAt(index);
        if (entry == nullptr) {
            continue;
        }
        if (!name.IsEmpty()) {
            name += separator;
        }
        name += entry->m_name;
    }
    return name;
}

int CHtmlStyleAttArray::getIndex(int kind, const char* name) const
{
    for (int i = 0; i < GetSize(); ++i) {
        if (GetAt(i)->m_kind == kind && GetAt(i)->m_name.CompareNoCase(name != nullptr ? name : "") == 0) {
            return i;
        }
    }
    return -1;
}

int CHtmlStyleAttArray::getIndex(const char* name) const
{
    for (int i = 0; i < GetSize(); ++i) {
        if (GetAt(i)->m_name.CompareNoCase(name != nullptr ? name : "") == 0) {
            return i;
        }
    }
    return -1;
}
