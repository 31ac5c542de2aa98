// What the CSS value readers share: unit codes of getValueUnit, tokens of a value and the
// spread of one to four values over the sides of a box.
#pragma once

#include <string>
#include <vector>

enum : int {
    kCssUnitNumber = 0,
    kCssUnitPoint = 1,
    kCssUnitPica = 2,
    kCssUnitPixel = 3,
    kCssUnitMillimetre = 4,
    kCssUnitCentimetre = 5,
    kCssUnitInch = 6,
    kCssUnitEm = 7,
    kCssUnitEx = 8,
    kCssUnitPercent = 9,
    kCssUnitOther = 11,
    kCssUnitNone = 12,
};

namespace css_values {

// A length in twips as an int: truncated (nudged so that 2.54cm gives 1440, not 1439),
// kept within 2^30 either way so that a page's "1e300px" and the sums and products of a few
// such lengths stay in range; not a number gives 0.
inline int ClampedInt(double value)
{
    constexpr double kLimit = 1073741824.0;
    if (!(value == value)) {
        return 0;
    }
    value = value > kLimit ? kLimit : value < -kLimit ? -kLimit : value;
    return static_cast<int>(value + (value < 0 ? -1e-7 : 1e-7));
}

// 1,584 points: past it a line's height, a paragraph's space before or after or an indent
// overflows the layout's measures, and the page holding it is never laid out.
constexpr int kMostSpace = 31680;

// The non-empty pieces of a text between any of the separators.
inline std::vector<std::string> Tokens(const std::string& text, const char* separators)
{
    std::vector<std::string> tokens;
    size_t at = 0;
    while ((at = text.find_first_not_of(separators, at)) != std::string::npos) {
        const size_t end = text.find_first_of(separators, at);
        tokens.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end;
    }
    return tokens;
}

// For n values (1 to 4), the value each side takes, in the order top, right, bottom, left.
inline const int* SideSpread(int n)
{
    static const int kSpread[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    return kSpread[(n < 1 ? 1 : n > 4 ? 4 : n) - 1];
}

}  // namespace css_values
