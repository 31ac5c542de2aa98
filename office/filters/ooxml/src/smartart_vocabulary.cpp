// The words of the layout definition as the codes the layout keeps: categories, point types,
// constraint types, axes, relationships, shapes, branch styles, algorithms and their
// parameters. Most words are told apart by a letter or two, as the tables say; the rest of
// the word does not matter.
#include <cstring>
#include <initializer_list>

#include "ooxml/smartart_layout.h"
#include "ooxml_reading.h"

namespace {

// The letter at 1-based position `at`, NUL past the end (or for no value).
char LetterAt(const char* value, size_t at)
{
    if (value == nullptr) {
        return '\0';
    }
    for (size_t i = 0; i + 1 < at; ++i) {
        if (value[i] == '\0') {
            return '\0';
        }
    }
    return value[at - 1];
}

struct LetterCode {
    char letter;
    uint8_t code;
};

// How one parameter's value is read.
enum class Read : uint8_t {
    kFirstLetter,   // a letter table on the first letter
    kSecondLetter,  // on the second
    kThirdLetter,   // on the third
    kFifthLetter,   // on the fifth
    kWhole,         // the whole value in a word table
    kInteger,
    kDouble,
    kString,
    kConnectionPoints,
};

struct ParameterRule {
    const char* name;
    uint8_t id;
    Read read;
    std::initializer_list<LetterCode> letters;
    std::initializer_list<ooxml_read::NamedCode> words;
};

const ParameterRule kParameters[] = {
    {"alignTx", 1, Read::kFirstLetter, {{'l', 1}, {'r', 2}}, {}},
    {"ar", 2, Read::kDouble, {}, {}},
    {"autoTxRot", 3, Read::kFirstLetter, {{'g', 1}, {'u', 2}}, {}},
    {"begPts", 4, Read::kConnectionPoints, {}, {}},
    {"begSty", 5, Read::kSecondLetter, {{'o', 2}, {'u', 1}}, {}},
    {"endPts", 6, Read::kConnectionPoints, {}, {}},
    {"endSty", 7, Read::kSecondLetter, {{'o', 2}, {'u', 1}}, {}},
    {"chAlign", 8, Read::kFirstLetter, {{'b', 1}, {'l', 2}, {'r', 3}, {'t', 4}}, {}},
    {"secLinDir", 9, Read::kFirstLetter, {{'v', 1}}, {}},
    {"connRout", 10, Read::kFirstLetter, {{'b', 0}, {'c', 1}, {'l', 2}, {'s', 3}}, {}},
    {"contDir", 11, Read::kFirstLetter, {{'r', 1}}, {}},
    {"ctrShpMap", 12, Read::kFirstLetter, {{'f', 1}}, {}},
    {"dim", 13, Read::kFirstLetter, {{'1', 1}, {'2', 2}}, {}},
    {"dstNode", 14, Read::kString, {}, {}},
    {"fallback", 15, Read::kFirstLetter, {{'2', 1}}, {}},
    {"flowDir", 16, Read::kFirstLetter, {{'c', 1}}, {}},
    {"grDir", 17, Read::kWhole, {}, {{"tR", 1}, {"bL", 2}, {"bR", 3}}},
    {"hierAlign",
     18,
     Read::kWhole,
     {},
     {{"bCtrDes", 1},
      {"bL", 2},
      {"bR", 3},
      {"lB", 4},
      {"lCtrCh", 5},
      {"lCtrDes", 6},
      {"lT", 7},
      {"rB", 8},
      {"rCtrCh", 9},
      {"rCtrDes", 10},
      {"rT", 11},
      {"tCtrCh", 12},
      {"tCtrDes", 13},
      {"tL", 14},
      {"tR", 15}}},
    {"horzAlign", 19, Read::kFirstLetter, {{'c', 1}, {'l', 2}, {'r', 3}}, {}},
    {"linDir", 20, Read::kFifthLetter, {{'B', 1}, {'L', 2}, {'R', 3}, {'T', 4}}, {}},
    {"lnSpAfChP", 21, Read::kInteger, {}, {}},
    {"lnSpAfParP", 22, Read::kInteger, {}, {}},
    {"lnSpCh", 23, Read::kInteger, {}, {}},
    {"lnSpPar", 24, Read::kInteger, {}, {}},
    {"nodeHorzAlign", 25, Read::kFirstLetter, {{'c', 1}, {'l', 2}, {'r', 3}}, {}},
    {"nodeVertAlign", 26, Read::kFirstLetter, {{'b', 1}, {'m', 2}, {'t', 3}}, {}},
    {"off", 27, Read::kWhole, {}, {{"off", 1}}},
    {"parTxLTRAlign", 28, Read::kFirstLetter, {{'l', 1}, {'r', 2}}, {}},
    {"parTxRTLAlign", 29, Read::kFirstLetter, {{'l', 1}, {'r', 2}}, {}},
    {"pyraAcctBkgdNode", 30, Read::kInteger, {}, {}},
    {"pyraAcctPos", 31, Read::kFirstLetter, {{'b', 1}}, {}},
    {"pyraAcctTxMar", 32, Read::kThirdLetter, {{'e', 1}}, {}},
    {"pyraAcctTxNode", 33, Read::kString, {}, {}},
    {"pyraLvlNode", 34, Read::kString, {}, {}},
    {"rotPath", 35, Read::kFirstLetter, {{'a', 1}}, {}},
    {"rtShortDist", 36, Read::kInteger, {}, {}},
    {"secChAlign", 37, Read::kFirstLetter, {{'b', 1}, {'l', 2}, {'r', 3}, {'t', 4}}, {}},
    {"chDir", 38, Read::kFirstLetter, {{'v', 1}}, {}},
    {"shpTxLTRAlignCh", 39, Read::kFirstLetter, {{'l', 1}, {'r', 2}}, {}},
    {"shpTxRTLAlignCh", 40, Read::kFirstLetter, {{'l', 1}, {'r', 2}}, {}},
    {"spanAng", 41, Read::kInteger, {}, {}},
    {"srcNode", 42, Read::kString, {}, {}},
    {"stAng", 43, Read::kInteger, {}, {}},
    {"stBulletLvl", 44, Read::kInteger, {}, {}},
    {"stElem", 45, Read::kFirstLetter, {{'t', 1}}, {}},
    {"txAnchorHorz", 46, Read::kFirstLetter, {{'c', 1}}, {}},
    {"txAnchorHorzCh", 47, Read::kFirstLetter, {{'c', 1}}, {}},
    {"txAnchorVert", 48, Read::kFirstLetter, {{'t', 2}, {'m', 1}}, {}},
    {"txAnchorVertCh", 49, Read::kFirstLetter, {{'t', 2}, {'m', 1}}, {}},
    {"txBlDir", 50, Read::kFirstLetter, {{'v', 1}}, {}},
    {"txDir", 51, Read::kFifthLetter, {{'T', 1}}, {}},
    {"vertAlign", 52, Read::kFirstLetter, {{'b', 1}, {'m', 2}, {'t', 3}}, {}},
};

uint8_t ByLetter(char letter, std::initializer_list<LetterCode> table)
{
    for (const LetterCode& entry : table) {
        if (letter == entry.letter) {
            return entry.code;
        }
    }
    return 0;
}

// `begPts` and `endPts`: a word for the whole set, or a list of connection points.
int32_t ConnectionPoints(const char* value)
{
    switch (value[0]) {
        case 'a': return 0;
        case 'c': return 8;
        case 'r': return 64;
        default: break;
    }
    int32_t mask = 0;
    const char* word = value;
    while (*word != '\0') {
        while (*word == ' ') {
            ++word;
        }
        if (*word == '\0') {
            break;
        }
        const char second = word[1];
        const char fourth = second != '\0' && word[2] != '\0' ? word[3] : '\0';
        switch (word[0]) {
            case 'b': mask |= second == 'C' ? 1 : second == 'L' ? 2 : 4; break;
            case 'm': mask |= fourth == 'L' ? 16 : 32; break;
            case 't': mask |= second == 'C' ? 128 : second == 'L' ? 256 : 512; break;
            default: break;
        }
        while (*word != '\0' && *word != ' ') {
            ++word;
        }
    }
    return mask;
}

}  // namespace

int16_t OfficeX_SetDMCatType(const char* value, int16_t unchanged)
{
    switch (LetterAt(value, 1)) {
        case 'l': return smartart_category::kList;
        case 'p': return LetterAt(value, 2) == 'r' ? smartart_category::kProcess : smartart_category::kPyramid;
        case 'c': return LetterAt(value, 2) == 'y' ? smartart_category::kCycle : smartart_category::kOther;
        case 'h': return smartart_category::kHierarchy;
        case 'r': return smartart_category::kRelationship;
        case 'm': return smartart_category::kMatrix;
        default: return unchanged;
    }
}

uint8_t OfficeX_SetElementType(const char* value)
{
    switch (LetterAt(value, 1)) {
        case 'a': return LetterAt(value, 2) == 'l' ? smartart_point::kAll : smartart_point::kAssistant;
        case 'd': return smartart_point::kDocument;
        case 'n':
            return ByLetter(LetterAt(value, 4), {{'N', smartart_point::kNonNormal},
                                                 {'m', smartart_point::kNormal},
                                                 {'A', smartart_point::kNonAssistant}});
        case 'p': return LetterAt(value, 4) == 'T' ? smartart_point::kParentTransition : smartart_point::kPresentation;
        case 's': return smartart_point::kSiblingTransition;
        default: return smartart_point::kNode;
    }
}

uint8_t OfficeX_SetConstraintType(const char* value)
{
    static const char* const kNames[] = {"none",    "alignOff",  "b",        "begMarg",   "begPad",     "bendDist",
                                         "bMarg",   "bOff",      "connDist", "ctrX",      "ctrXOff",    "ctrY",
                                         "ctrYOff", "diam",      "endMarg",  "endPad",    "h",          "hArH",
                                         "hOff",    "l",         "lMarg",    "lOff",      "primFontSz", "pyraAcctRatio",
                                         "r",       "rMarg",     "rOff",     "secFontSz", "secSibSp",   "sibSp",
                                         "sp",      "stemThick", "t",        "tMarg",     "tOff"};
    if (value == nullptr) {
        return 0;
    }
    for (size_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
        if (std::strcmp(value, kNames[i]) == 0) {
            return static_cast<uint8_t>(i);
        }
    }
    if (std::strncmp(value, "user", 4) == 0 && value[4] >= 'A' && value[4] <= 'Z' && value[5] == '\0') {
        return static_cast<uint8_t>(value[4] - 30);
    }
    static const ooxml_read::NamedCode kLast[] = {{"w", 61}, {"wArH", 62}, {"wOff", 63}};
    return ooxml_read::CodeOf(value, kLast, 0);
}

uint8_t OfficeX_SetAxisType(const char* value)
{
    switch (LetterAt(value, 1)) {
        case 'a': return LetterAt(value, 6) != '\0' ? 2 : 1;
        case 'c': return 3;
        case 'd': return LetterAt(value, 4) != '\0' ? 5 : 4;
        case 'f': return LetterAt(value, 7) != '\0' ? 7 : 6;
        case 'p':
            if (LetterAt(value, 7) != '\0') {
                return 10;
            }
            if (LetterAt(value, 6) != '\0') {
                return 13;
            }
            return LetterAt(value, 4) != '\0' ? 0 : 8;
        case 'r': return 11;
        case 's': return 12;
        default: return 0;
    }
}

uint8_t OfficeX_SetConstRShipValue(const char* value) { return ByLetter(LetterAt(value, 1), {{'d', 1}, {'s', 2}}); }

uint8_t OfficeX_GetHierBranchType(const char* value)
{
    return ByLetter(LetterAt(value, 1), {{'h', 1}, {'i', 2}, {'l', 3}, {'r', 4}, {'s', 5}});
}

int16_t OfficeX_GetShpeType(const char* value)
{
    // Tab and double circular arrow presets draw nothing in a diagram.
    for (const char* nothing : {"cornerTabs", "plaqueTabs", "squareTabs", "leftRightCircularArrow"}) {
        if (value != nullptr && std::strcmp(value, nothing) == 0) {
            return -1;
        }
    }
    return FennikOfficeXPresetShapeNumber(value != nullptr ? value : "");
}

uint8_t OfficeX_GetAlgorithmType(const char* value)
{
    switch (LetterAt(value, 1)) {
        case 'c':
            return ByLetter(LetterAt(value, 3), {{'m', smartart_algorithm::kComposite},
                                                 {'n', smartart_algorithm::kConnector},
                                                 {'c', smartart_algorithm::kCycle}});
        case 'h': return LetterAt(value, 5) == 'R' ? smartart_algorithm::kHierRoot : smartart_algorithm::kHierChild;
        case 'l': return smartart_algorithm::kLinear;
        case 'p': return smartart_algorithm::kPyramid;
        case 's': return LetterAt(value, 2) == 'p' ? smartart_algorithm::kSpace : smartart_algorithm::kSnake;
        case 't': return smartart_algorithm::kText;
        default: return smartart_algorithm::kNone;
    }
}

bool OfficeX_SetPresentationValue(_tagXPRESENT& selection, const char* name, const char* value)
{
    using ooxml_read::Is;
    if (Is(name, "axis")) {
        selection.axis = OfficeX_SetAxisType(value);
    } else if (Is(name, "ptType")) {
        selection.ptType = OfficeX_SetElementType(value);
    } else if (Is(name, "cnt")) {
        selection.cnt = TqAtoi(value);
    } else if (Is(name, "st")) {
        selection.st = TqAtoi(value);
    } else if (Is(name, "step")) {
        selection.step = TqAtoi(value);
    } else if (Is(name, "hideLastTrans")) {
        selection.hideLastTrans = TqAtoi(value) != 0;
    } else {
        return false;
    }
    return true;
}

void OfficeX_AddAlgorithmParameter(BCOfficeXAlgPara& params, const char* type, const char* value)
{
    if (type == nullptr || value == nullptr) {
        return;
    }
    for (const ParameterRule& rule : kParameters) {
        if (std::strcmp(type, rule.name) != 0) {
            continue;
        }
        _tagXALGPARA entry{rule.id, _tagXALGPARA::kWord, 0};
        switch (rule.read) {
            case Read::kFirstLetter: entry.value = ByLetter(LetterAt(value, 1), rule.letters); break;
            case Read::kSecondLetter: entry.value = ByLetter(LetterAt(value, 2), rule.letters); break;
            case Read::kThirdLetter: entry.value = ByLetter(LetterAt(value, 3), rule.letters); break;
            case Read::kFifthLetter: entry.value = ByLetter(LetterAt(value, 5), rule.letters); break;
            case Read::kWhole:
                for (const ooxml_read::NamedCode& word : rule.words) {
                    if (std::strcmp(value, word.name) == 0) {
                        entry.value = word.code;
                    }
                }
                break;
            case Read::kInteger:
                entry.kind = _tagXALGPARA::kInteger;
                entry.value = TqAtoi(value);
                break;
            case Read::kConnectionPoints:
                entry.kind = _tagXALGPARA::kInteger;
                entry.value = ConnectionPoints(value);
                break;
            case Read::kDouble:
                entry.kind = _tagXALGPARA::kDouble;
                entry.value = static_cast<int32_t>(params.doubles.size());
                params.doubles.push_back(TqAtof(value));
                break;
            case Read::kString:
                entry.kind = _tagXALGPARA::kString;
                entry.value = static_cast<int32_t>(params.strings.size());
                params.strings.emplace_back(value);
                break;
        }
        params.entries.push_back(entry);
        return;
    }
}
