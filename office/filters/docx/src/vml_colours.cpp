// VML colour texts: the named colours by their value, any other as "#rrggbb".
#include <cstdio>

#include "docx/vml_shape_writer.h"
#include "opc/xml_writer.h"

namespace {

struct VmlNamedColour {
    uint32_t rgb;  // RRGGBB
    const char* name;
};

constexpr VmlNamedColour kVmlColourNames[] = {
    {0x000000, "black"},
    {0x800000, "maroon"},
    {0x8B0000, "dkRed"},
    {0xFF0000, "red"},
    {0xFF4500, "orangeRed"},
    {0x006400, "dkGreen"},
    {0x008000, "green"},
    {0x808000, "olive"},
    {0xFF8C00, "dkOrange"},
    {0xFFD700, "gold"},
    {0x7CFC00, "lawnGreen"},
    {0x00FF00, "lime"},
    {0x7FFF00, "chartreuse"},
    {0xFFFF00, "yellow"},
    {0xB8860B, "dkGoldenrod"},
    {0x8B4513, "saddleBrown"},
    {0xD2691E, "chocolate"},
    {0xDAA520, "goldenrod"},
    {0xB22222, "firebrick"},
    {0x228B22, "forestGreen"},
    {0x6B8E23, "oliveDrab"},
    {0xA52A2A, "brown"},
    {0xA0522D, "sienna"},
    {0x556B2F, "dkOliveGreen"},
    {0xADFF2F, "greenYellow"},
    {0x32CD32, "limeGreen"},
    {0x9ACD32, "yellowGreen"},
    {0xDC143C, "crimson"},
    {0xCD853F, "peru"},
    {0xFF6347, "tomato"},
    {0x2F4F4F, "dkSlateGray"},
    {0xFF7F50, "coral"},
    {0x2E8B57, "seaGreen"},
    {0xCD5C5C, "indianRed"},
    {0xF4A460, "sandyBrown"},
    {0x696969, "dimGray"},
    {0xBDB76B, "dkKhaki"},
    {0x191970, "midnightBlue"},
    {0x3CB371, "medSeaGreen"},
    {0xFA8072, "salmon"},
    {0xFAFA78, "ltGoldenrodYellow"},
    {0xE9967A, "dkSalmon"},
    {0xFFA07A, "ltSalmon"},
    {0x00FF7F, "springGreen"},
    {0x000080, "navy"},
    {0x800080, "purple"},
    {0x008080, "teal"},
    {0x808080, "gray"},
    {0xF08080, "ltCoral"},
    {0x4B0082, "indigo"},
    {0xC71585, "medVioletRed"},
    {0xDEB887, "burlyWood"},
    {0x00008B, "dkBlue"},
    {0x8B008B, "dkMagenta"},
    {0x483D8B, "dkSlateBlue"},
    {0x008B8B, "dkCyan"},
    {0x8FBC8B, "dkSeaGreen"},
    {0xD2B48C, "tan"},
    {0xF0E68C, "khaki"},
    {0xBC8F8F, "rosyBrown"},
    {0x708090, "slateGray"},
    {0x90EE90, "ltGreen"},
    {0xFF1493, "deepPink"},
    {0xDB7093, "paleVioletRed"},
    {0x98FB98, "paleGreen"},
    {0x778899, "ltSlateGray"},
    {0x00FA9A, "medSpringGreen"},
    {0x5F9EA0, "cadetBlue"},
    {0xA9A9A9, "dkGray"},
    {0x20B2AA, "ltSeaGreen"},
    {0x66CDAA, "medAquamarine"},
    {0xEEE8AA, "paleGoldenrod"},
    {0xFFDEAD, "navajoWhite"},
    {0xF5DEB3, "wheat"},
    {0xFF69B4, "hotPink"},
    {0x4682B4, "steelBlue"},
    {0xFFE4B5, "moccasin"},
    {0xFFDAB9, "peachPuff"},
    {0xC0C0C0, "silver"},
    {0xFFB6C1, "ltPink"},
    {0xFFE4C4, "bisque"},
    {0xFFC0CB, "pink"},
    {0x9932CC, "dkOrchid"},
    {0x48D1CC, "medTurquoise"},
    {0x0000CD, "medBlue"},
    {0x6A5ACD, "slateBlue"},
    {0xFFEBCD, "blanchedAlmond"},
    {0xFFFACD, "lemonChiffon"},
    {0x40E0D0, "turquoise"},
    {0x00CED1, "dkTurquoise"},
    {0x9400D3, "dkViolet"},
    {0xBA55D3, "medOrchid"},
    {0xD3D3D3, "ltGray"},
    {0x7FFFD4, "aquamarine"},
    {0xFFEFD5, "papayaWhip"},
    {0xDA70D6, "orchid"},
    {0xFAEBD7, "antiqueWhite"},
    {0xD8BFD8, "thistle"},
    {0x9370DB, "medPurple"},
    {0xDCDCDC, "gainsboro"},
    {0xF5F5DC, "beige"},
    {0xFFF8DC, "cornsilk"},
    {0xDDA0DD, "plum"},
    {0xB0C4DE, "ltSteelBlue"},
    {0xFFFFE0, "ltYellow"},
    {0x4169E1, "royalBlue"},
    {0xFFE4E1, "mistyRose"},
    {0x8A2BE2, "blueViolet"},
    {0xADD8E6, "ltBlue"},
    {0xB0E0E6, "powderBlue"},
    {0xFAF0E6, "linen"},
    {0xFDF5E6, "oldLace"},
    {0x87CEEB, "skyBlue"},
    {0x6495ED, "cornflowerBlue"},
    {0x7B68EE, "medSlateBlue"},
    {0xEE82EE, "violet"},
    {0xAFEEEE, "paleTurquoise"},
    {0xFFF5EE, "seaShell"},
    {0xFFFAF0, "floralWhite"},
    {0xF0FFF0, "honeydew"},
    {0xFFFFF0, "ivory"},
    {0xFFF0F5, "lavenderBlush"},
    {0xF5F5F5, "whiteSmoke"},
    {0x87CEFA, "ltSkyBlue"},
    {0xE6E6FA, "lavender"},
    {0xFFFAFA, "snow"},
    {0xF5FFFA, "mintCream"},
    {0x0000FF, "blue"},
    {0xFF00FF, "magenta"},
    {0x1E90FF, "dodgerBlue"},
    {0x00BFFF, "deepSkyBlue"},
    {0xF0F8FF, "aliceBlue"},
    {0xF8F8FF, "ghostWhite"},
    {0x00FFFF, "cyan"},
    {0xE0FFFF, "ltCyan"},
    {0xF0FFFF, "azure"},
    {0xFFFFFF, "white"},
};
static_assert(sizeof(kVmlColourNames) / sizeof(kVmlColourNames[0]) == 137);

}  // namespace

void CTqVMLShapeWriter::setColorText(CTqXmlAttNode* node, int32_t colour)
{
    if (node == nullptr) {
        return;
    }
    const auto value = static_cast<uint32_t>(colour);
    const uint32_t rgb = (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
    for (const VmlNamedColour& named : kVmlColourNames) {
        if (named.rgb == rgb) {
            node->setText(named.name);
            return;
        }
    }
    char text[8];
    std::snprintf(text, sizeof(text), "#%06x", static_cast<unsigned>(rgb));
    node->setText(text);
}
