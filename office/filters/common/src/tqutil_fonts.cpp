// The font groups of face names and their default line heights, and the line-spacing
// arithmetic the writers convert paragraphs with.
#include <cmath>
#include <iterator>
#include <string>
#include <unordered_map>

#include "fcommon/tqutil.h"

namespace TqUtil {

namespace {

struct FaceGroup {
    int flag;
    const char16_t* face;
};

// Group 90 has no faces: it is the default of faces outside Latin.
constexpr FaceGroup kFaceGroups[] = {
    {0, u"Arial Unicode MS"},
    {1, u"맑은 고딕"},
    {2, u"Viner Hand ITC"},
    {3, u"Scrivel"},
    {4, u"Lucida Sans Unicode"},
    {5, u"Jokerman"},
    {5, u"휴먼편지체"},
    {5, u"윤디자인고딕"},
    {6, u"Bauhaus 93"},
    {7, u"휴먼아미체"},
    {8, u"Arial Black"},
    {8, u"윤디자인명조"},
    {9, u"Comic Sans MS"},
    {10, u"휴먼옛체"},
    {11, u"Lucida Handwriting"},
    {12, u"Palatino Linotype"},
    {12, u"Vineta BT"},
    {12, u"Angsana New"},
    {13, u"Kristen ITC"},
    {14, u"휴먼둥근헤드라인"},
    {14, u"Fences"},
    {14, u"Forte"},
    {14, u"Lucida Calligraphy"},
    {15, u"Goudy Stout"},
    {16, u"Curlz MT"},
    {16, u"Segoe UI"},
    {16, u"Ravie"},
    {16, u"Matura MT Script Capitals"},
    {16, u"훈민일본어sJIS"},
    {17, u"Algerian"},
    {17, u"OldDreadfulNo7 BT"},
    {18, u"MT Extra"},
    {18, u"Tempus Sans ITC"},
    {18, u"MingLiU"},
    {18, u"MS Gothic"},
    {18, u"MS Mincho"},
    {18, u"MS PGothic"},
    {18, u"MS PMincho"},
    {18, u"MS UI Gothic"},
    {18, u"NSimSun"},
    {18, u"PMingLiU"},
    {18, u"SimSun"},
    {18, u"SimHei"},
    {18, u"宋体"},
    {18, u"新細明體"},
    {19, u"Pristina"},
    {20, u"Sylfaen"},
    {21, u"Blackadder ITC"},
    {21, u"Elephant"},
    {21, u"Umbra BT"},
    {22, u"Snap ITC"},
    {23, u"Bradley Hand ITC"},
    {23, u"Gill Sans Ultra Bold"},
    {24, u"Rage Italic"},
    {25, u"Harlow Solid Italic"},
    {26, u"Snell BT"},
    {26, u"Bookshelf Symbol 4"},
    {27, u"Bookshelf Symbol 3"},
    {27, u"Bookshelf Symbol 6"},
    {27, u"Brush Script MT"},
    {27, u"Century Gothic"},
    {27, u"Symbol"},
    {27, u"VAGRounded BT"},
    {27, u"UnivrstyRoman BT"},
    {27, u"MS Reference Specialty"},
    {28, u"Wide Latin"},
    {29, u"Freehand591 BT"},
    {29, u"Geometr231 BT"},
    {29, u"Showcard Gothic"},
    {30, u"Book Antiqua"},
    {30, u"BrushScript BT"},
    {30, u"ZapfCalligr BT"},
    {30, u"Palatino Bold"},
    {31, u"Gill Sans Ultra Bold Condensed"},
    {32, u"CentSchbook BT"},
    {32, u"Century"},
    {32, u"Century Schoolbook"},
    {32, u"Geometr231 Hv BT"},
    {32, u"Gill Sans MT Condensed"},
    {32, u"Script MT Bold"},
    {32, u"Stencil BT"},
    {33, u"Blippo Blk BT"},
    {33, u"Dutch801 XBd BT"},
    {33, u"Castellar"},
    {33, u"Nina"},
    {33, u"Palatino"},
    {33, u"ParkAvenue BT"},
    {34, u"Magneto"},
    {34, u"Vladimir Script"},
    {34, u"Tahoma"},
    {35, u"Verdana"},
    {35, u"MS Reference Sans Serif"},
    {36, u"Dutch801 Rm BT"},
    {36, u"Impact"},
    {36, u"Mistral"},
    {36, u"Old English Text MT"},
    {36, u"SnowCap BT"},
    {36, u"Vivaldi"},
    {37, u"Calibri"},
    {37, u"Candara"},
    {37, u"Constantia"},
    {37, u"Cooper Blk BT"},
    {37, u"Cooper BlkIt BT"},
    {37, u"Corbel"},
    {38, u"Agency FB"},
    {38, u"Freefrm721 BT"},
    {38, u"Stencil"},
    {38, u"Perpetua Titling MT"},
    {39, u"Bernard MT Condensed"},
    {39, u"HolidayPi BT"},
    {39, u"Juice ITC"},
    {40, u"NewspaperPi BT"},
    {40, u"PTBarnum BT"},
    {41, u"Gill Sans MT Ext Condensed Bold"},
    {41, u"NewsGoth BT"},
    {41, u"Shotgun BT"},
    {42, u"Bodoni MT"},
    {42, u"BroadwayEngraved BT"},
    {42, u"FuturaBlack BT"},
    {42, u"GeoSlab703 Md BT"},
    {42, u"GeoSlab703 XBd BT"},
    {42, u"GoudyHandtooled BT"},
    {42, u"Goudy Old Style"},
    {42, u"Incised901 Ct BT"},
    {42, u"Informal Roman"},
    {42, u"Informal011 BT"},
    {42, u"Maiandra GD"},
    {42, u"Swis721 Blk BT"},
    {42, u"Swis721 BT"},
    {42, u"Swis721 Lt BT"},
    {42, u"WeddingText BT"},
    {43, u"Engravers MT"},
    {43, u"Gloucester MT Extra Condensed"},
    {43, u"High Tower Text"},
    {43, u"Trebuchet MS"},
    {44, u"Bodoni MT Black"},
    {44, u"Felix Titling"},
    {45, u"Bodoni MT Condensed"},
    {45, u"Bookman Old Style"},
    {45, u"Cambria"},
    {45, u"Cambria Math"},
    {45, u"Consolas"},
    {45, u"Harrington"},
    {45, u"Exotc350 DmBd BT"},
    {45, u"Rockwell Condensed"},
    {45, u"Lucida Sans Typewriter"},
    {45, u"Rockwell"},
    {45, u"Rockwell Extra Bold"},
    {46, u"Edwardian Script ITC"},
    {46, u"Freestyle Script"},
    {46, u"FormalScrp421 BT"},
    {46, u"Latha Bright"},
    {46, u"Lucida Bright"},
    {46, u"Imprint MT Shadow"},
    {46, u"Lucida Fax"},
    {46, u"Lucida Sans"},
    {46, u"Staccato555 BT"},
    {47, u"Balloon XBd BT"},
    {48, u"Arial Narrow"},
    {48, u"Bodoni MT Poster Compressed"},
    {48, u"Cooper Black"},
    {48, u"Perpetua"},
    {48, u"Onyx"},
    {49, u"Arial"},
    {49, u"Eras Demi ITC"},
    {49, u"Estrangelo Edessa"},
    {49, u"Euro Batang"},
    {49, u"Euro Dotum"},
    {49, u"Euro Gulim"},
    {49, u"Euro Gungso"},
    {49, u"Gautami"},
    {49, u"Helvetica"},
    {49, u"Bookshelf Symbol 1"},
    {49, u"Bookshelf Symbol 2"},
    {49, u"Shruti"},
    {49, u"Latha"},
    {49, u"Times New Roman"},
    {49, u"Mangal"},
    {49, u"MV Boli"},
    {49, u"Raavi"},
    {49, u"Tunga"},
    {50, u"Chiller"},
    {50, u"Calisto MT"},
    {51, u"Americana BT"},
    {51, u"Arial Rounded MT Bold"},
    {51, u"Courier10 BT"},
    {52, u"Eras Bold ITC"},
    {52, u"Gill Sans MT"},
    {52, u"Orbit-B BT"},
    {52, u"Ribbon131 Bd BT"},
    {53, u"Garamond"},
    {54, u"Poor Richard"},
    {55, u"Berlin Sans FB Demi"},
    {56, u"Broadway"},
    {56, u"Courier New"},
    {56, u"Microsoft Sans Serif"},
    {57, u"Eras Light ITC"},
    {57, u"Franklin Gothic Book"},
    {57, u"Franklin Gothic Demi"},
    {57, u"Franlin Gothic Demi Cond"},
    {57, u"Franklin Gothic Medium"},
    {57, u"Franklin Gothic Medium Cond"},
    {57, u"Franklin Gothic Heavy"},
    {58, u"Californian FB"},
    {58, u"Georgia"},
    {58, u"Impuls BT"},
    {59, u"Centaur"},
    {59, u"French Script MT"},
    {59, u"Wingdings 3"},
    {60, u"Eras Medium ITC"},
    {60, u"Baskerville Old Face"},
    {61, u"Britannic Bold"},
    {62, u"Wingdings"},
    {63, u"Bell MT"},
    {64, u"Copperplate Gothic Bold"},
    {65, u"Bookshelf Symbol 5"},
    {66, u"Monotype Corsiva"},
    {67, u"Tw Cen MT"},
    {68, u"Kunstler Script"},
    {69, u"H_MULTI2"},
    {70, u"Berlin Sans FB"},
    {70, u"Copperplate Gothic Light"},
    {71, u"Niagara Engraved"},
    {71, u"Niagara Solid"},
    {72, u"H_PROSYM"},
    {73, u"H_MULTI1"},
    {74, u"Tw Cen MT Condensed Extra Bold"},
    {75, u"Footlight MT Light"},
    {76, u"Wingdings 2"},
    {76, u"Colonna MT"},
    {77, u"H_ESPERANTO"},
    {78, u"Haettenschweiler"},
    {79, u"Parchment"},
    {80, u"Tw Cen MT Condensed"},
    {81, u"Modern No. 20"},
    {82, u"CopprplGoth BT"},
    {83, u"BankGothic Md BT"},
    {84, u"OCR A Extended"},
    {85, u"MS Outlook"},
    {86, u"Playbill"},
    {87, u"Vrinda"},
    {88, u"Bookshelf Symbol 7"},
    {88, u"H_CIRNUM"},
    {88, u"H_EQSYM1"},
    {88, u"H_EQSYM2"},
    {88, u"H_KEYBD"},
    {88, u"Webdings"},
    {88, u"VisualUI"},
    {88, u"Marlett"},
    {88, u"MaritimeReversed BT"},
    {88, u"Lucida Console"},
    {88, u"H_HEBREW"},
    {88, u"Kartika"},
    {88, u"신명조확장하나"},
    {88, u"신명조확장둘"},
    {88, u"신명조확장셋"},
    {88, u"약물"},
    {88, u""},
    {88, u"영문꾸미기(나)"},
    {88, u"영문꾸미기(다)"},
    {88, u"쪽자"},
    {88, u"화살표"},
    {88, u"훈민고어명조"},
    {88, u"훈민일어중고딕"},
    {89, u"Palace Script MT"},
    {91, u"윤디자인웹고딕"},
    {91, u"윤디자인웹명조"},
    {92, u"한컴바탕확장"},
    {92, u"한양신명조"},
    {92, u"신명 디나루"},
    {93, u"휴먼모음T"},
    {93, u"휴먼엑스포"},
};

// By font group, in percent of the font size.
constexpr double kDefaultLineHeights[] = {
    175.5, 175,    162.3, 158.5, 155,    152,    147.3, 141,   141.5, 139.45, 137.9,  138.7,  135.7,  136.7,
    136,   136.9,  133.5, 132.5, 130.4,  131.5,  132,   128.5, 128.7, 124.75, 125.7,  126.23, 126.6,  122.75,
    123,   123.5,  124,   124.5, 120.25, 120.5,  121,   121.3, 121.7, 122,    118.25, 118.73, 119,    119.5,
    120,   116.25, 116.7, 117.2, 117.5,  118,    114.3, 114.7, 115,   115.2,  115.7,  112.25, 112.35, 112.4,
    112.6, 112.8,  113.2, 113.7, 114,    110.25, 110.7, 111,   111.2, 111.7,  112,    108.25, 108.7,  109.2,
    109.7, 106.75, 107,   107.3, 107.7,  115,    105.3, 105.6, 105.8, 106,    106.25, 106.5,  103.7,  104,
    102.7, 103.1,  100.3, 101.2, 99,     91.5,   131,   213.3, 167.8, 145.5};
constexpr double kUnknownGroupLineHeight = 115;

// A face as it is compared: a unit from U+0100 up as two bytes, high first; one below U+0080
// as itself; one between as a space.
template <typename Unit>
std::string FaceKey(const Unit* face)
{
    std::string key;
    for (const Unit* at = face; *at != 0; ++at) {
        const auto unit = static_cast<uint16_t>(*at);
        if (unit >= 0x100) {
            key += static_cast<char>(unit >> 8);
            key += static_cast<char>(unit & 0xFF);
        } else {
            key += unit < 0x80 ? static_cast<char>(unit) : ' ';
        }
    }
    return key;
}

const std::unordered_map<std::string, int>& FaceGroupsByKey()
{
    static const std::unordered_map<std::string, int> groups = [] {
        std::unordered_map<std::string, int> byKey;
        for (const FaceGroup& entry : kFaceGroups) {
            byKey.emplace(FaceKey(entry.face), entry.flag);
        }
        return byKey;
    }();
    return groups;
}

}  // namespace

int getFontFlag(const uint16_t* face, int defaultFlag)
{
    if (face == nullptr) {
        return defaultFlag;
    }
    const auto& groups = FaceGroupsByKey();
    const auto found = groups.find(FaceKey(face));
    return found != groups.end() ? found->second : defaultFlag;
}

double getDefaultLineSp(int flag)
{
    return flag >= 0 && flag < static_cast<int>(std::size(kDefaultLineHeights)) ? kDefaultLineHeights[flag]
                                                                                : kUnknownGroupLineHeight;
}

int getLineSpace(uint8_t rule, double value, int height)
{
    constexpr uint8_t kAtLeast = 0;
    constexpr uint8_t kMultiple = 1;
    constexpr uint8_t kExact = 2;
    if (rule == kMultiple) {
        return static_cast<int>(std::trunc(height * value / 100 + 0.5 - height));
    }
    if (rule == kExact || (rule == kAtLeast && value > height)) {
        return static_cast<int>(value - height);
    }
    return 0;
}

}  // namespace TqUtil
