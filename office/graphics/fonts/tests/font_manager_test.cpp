// The font manager's faces and names: which faces load, how names become faces and width
// families, symbol faces, unit systems and the C API's name rules.
#include <cstring>
#include <sstream>

#include "font_fixture.h"
#include "fonts/font_data.h"
#include "fonts/symbol_characters.h"
#include "rt/mem_pool.h"

namespace fonts_testing {
namespace {

class Manager : public FontEngine {};

TEST_F(Manager, LoadsTheBuiltInFacesThenThePlatformFonts)
{
    Start(PlatformFontFolder());
    EXPECT_EQ(font().baseFaceIndex, 0);
    EXPECT_EQ(font().symbolFaceIndex, 1);
    EXPECT_EQ(font().dingbatFaceIndex, 2);
    EXPECT_EQ(font().builtinFaceCount, 3);
    EXPECT_EQ(font().faceCount, 3 + static_cast<int>(PlatformFontFolder().size()));
    EXPECT_STREQ(font().faces[0]->family_name, "NanumGothic");
    EXPECT_STREQ(font().faces[1]->family_name, "HYSymbol");
    EXPECT_STREQ(font().faces[2]->family_name, "HYWingding");
    EXPECT_STREQ(font().fontFilePath, PlatformFontFolder()[0].c_str());
    // The family faces, most of the built-in files, wait for the first family asked for;
    // then all eight and the serif styles are there.
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(font().familyFaces[slot], nullptr) << slot;
    }
    font().SetEmFamilyFontIndex(3);
    EXPECT_EQ(font().familySlot, 0);
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_NE(font().familyFaces[slot], nullptr) << slot;
    }
    for (FT_Face style : font().serifStyleFaces) {
        EXPECT_NE(style, nullptr);
    }
    font().ClearEmFamilyFont();
    EXPECT_EQ(font().baseFamily, 0) << "NanumGothic names no width family";
    EXPECT_EQ(font().size, 20);
    EXPECT_EQ(createFontManager(), manager) << "a second call returns the same record";
}

TEST_F(Manager, NamesSelectFacesAndWidthFamilies)
{
    Start(PlatformFontFolder());
    // Each row follows the previous one: the family a name keeps depends on it.
    struct Row {
        std::u16string name;
        int32_t family;
        const char* matchedFamilyName;  // null: no face matched
        int8_t slot;
    };
    const Row rows[] = {
        {u"ABCDEF+Arial", 4, nullptr, 1},
        {u"Liberation Sans", 4, "Liberation Sans", 1},  // no row: the family stays
        {u"Batang", 1, nullptr, 7},
        {u"BATANG", 1, nullptr, 7},  // capitals: no row, the previous family stays
        {u"bodoni", 13, nullptr, -1},
        {u"Calibri", 27, nullptr, -1},
        {u"Centaur", 27, nullptr, -1},  // after Calibri it stays 27
        {u"arial", 4, nullptr, 1},
        {u"centaur", 32, nullptr, -1},
        {u"\uB9D1\uC740 \uACE0\uB515 Semilight", 15, nullptr, -1},
        {u"Courier New", 100, nullptr, 3},
        {u"NanumMyeongjo", 100, "NanumMyeongjo", 3},
        {u"Times New Roman", 3, nullptr, 0},
        {u"", 0, nullptr, -1},  // an empty name clears the slot
        {u"Webdings", 108, nullptr, -1},
        {u"SimSun", 108, nullptr, -1},  // only while the current face is Book Antiqua
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name.begin(), r.name.end()));
        EXPECT_EQ(SetName(r.name), r.family);
        EXPECT_EQ(font().family, r.family);
        EXPECT_EQ(font().familySlot, r.slot);
        if (r.matchedFamilyName != nullptr) {
            ASSERT_GE(font().matchedFace, 0);
            EXPECT_STREQ(font().faces[font().matchedFace]->family_name, r.matchedFamilyName);
        } else {
            EXPECT_EQ(font().matchedFace, -1);
        }
    }
}

TEST_F(Manager, MatchedFamilyNamesAreThoseFontToolsReads)
{
    Start(PlatformFontFolder());
    std::ostringstream program;
    program << "from fontTools.ttLib import TTFont\n";
    for (const std::string& path : PlatformFontFolder()) {
        program << "print(TTFont('" << path << "')['name'].getDebugName(1))\n";
    }
    std::istringstream names(RunPython(program.str()));
    std::string line;
    int seen = 0;
    while (std::getline(names, line)) {
        SCOPED_TRACE(line);
        std::u16string name(line.begin(), line.end());
        SetName(u"");
        SetName(name);
        ASSERT_GE(font().matchedFace, 0);
        EXPECT_EQ(font().faces[font().matchedFace]->family_name, line);
        ++seen;
    }
    EXPECT_EQ(seen, static_cast<int>(PlatformFontFolder().size()));
}

TEST_F(Manager, ANameGivenTwiceKeepsItsSearch)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    int32_t matched = font().matchedFace;
    ASSERT_GE(matched, 0);
    font().currentFace = 0;  // a second search would set it again
    EXPECT_EQ(SetName(u"DejaVu Sans"), 0);
    EXPECT_EQ(font().matchedFace, matched);
    EXPECT_EQ(font().currentFace, 0);
    std::u16string tooLong(257, u'a');
    EXPECT_EQ(SetName(tooLong), 0);
    EXPECT_EQ(font().matchedFace, -1) << "a name over 256 characters only clears the match";
    // Given again after an ignored, an empty or a prefix-only name, the name has its face
    // again: the shortcut restores the face the name's own search found, not the -1 the
    // call between left.
    for (const char16_t* between : {u"", u"ABCDEF+"}) {
        SCOPED_TRACE(testing::Message() << "after '" << std::u16string(between).size() << " units'");
        for (const std::u16string& gap : {tooLong, std::u16string(between)}) {
            SetName(u"DejaVu Sans");
            SetName(gap);
            EXPECT_EQ(font().matchedFace, -1);
            SetName(u"DejaVu Sans");
            EXPECT_EQ(font().matchedFace, matched);
            SetName(gap);
            SetName(gap);
            EXPECT_EQ(font().matchedFace, -1) << "the gap twice still matches nothing";
        }
    }
}

// 256 Hangul syllables take 512 bytes in the device's code page: all of nameCP but its
// terminator, and the search sees them all.
TEST_F(Manager, TheLongestNameReachesTheSearchWhole)
{
    Start();
    SetName(std::u16string(256, u'\uAC00'));
    std::string expected;
    for (int i = 0; i < 256; ++i) {
        expected += "\xB0\xA1";
    }
    EXPECT_EQ(std::string(font().nameCP), expected);
}

TEST_F(Manager, SymbolTextLoadsThePrivateUseGlyphs)
{
    Start();
    SetName(u"Symbol");
    ASSERT_EQ(font().GetSpecialFontFlag(), 1);
    FT_Face symbol = font().faces[font().symbolFaceIndex];
    for (uint32_t c = 33; c <= 254; ++c) {
        int32_t index = -1;
        FT_Face face = font().GetFontFace(c, false, &index, nullptr);
        ASSERT_EQ(index, font().symbolFaceIndex) << c;
        // Codes 127 to 159 show nothing in the symbol set; the printable ASCII codes all show.
        const bool shown = FT_Get_Char_Index(symbol, 0xF000 | c) != 0;
        EXPECT_TRUE(shown || c >= 127) << c;
        ASSERT_EQ(font().FTLoadChar(face, c, FT_LOAD_NO_HINTING, index), shown ? 0 : -1) << c;
        if (shown) {
            EXPECT_EQ(face->glyph->glyph_index, FT_Get_Char_Index(symbol, 0xF000 | c)) << c;
        }
    }
    const char16_t wingdings[] = u"Wingdings";
    EXPECT_EQ(font().IsFontFace(reinterpret_cast<const uint16_t*>(wingdings), 9, 0x6C), 1);
    EXPECT_EQ(font().IsFontFace(reinterpret_cast<const uint16_t*>(u"NanumGothic"), 11, 0xAC00), 1);
    EXPECT_EQ(font().IsFontFace(reinterpret_cast<const uint16_t*>(u"NanumGothic"), 11, 0x2701), 0);
}

// A code of the symbol or dingbat face draws the character that face shows there, as DejaVu
// Sans draws it (the engine's faces are made of its glyphs): a Symbol bullet is a bullet.
// (Codes 33 to 127 are fitted to the name's width row, and drawn so.)
TEST_F(Manager, SymbolAndDingbatCodesDrawTheirCharacters)
{
    Start(PlatformFontFolder());
    const struct Row {
        const char16_t* name;
        uint32_t code;
        char16_t shown;
    } rows[] = {
        {u"Symbol", 0xB7, u'\u2022'},    {u"Symbol", 0xF0B7, u'\u2022'},    {u"Symbol", 0xE5, u'\u2211'},
        {u"Symbol", 0xA7, u'\u2663'},    {u"Symbol", 0xD8, u'\u00AC'},      {u"Symbol", 0xF061, u'\u03B1'},
        {u"Wingdings", 0xA7, u'\u25AA'}, {u"Wingdings", 0xF0D8, u'\u27A2'}, {u"Wingdings", 0x76, u'\u2756'},
        {u"Wingdings", 0xFC, u'\u2713'}, {u"Wingdings", 0x6E, u'\u25A0'},   {u"Wingdings", 0x71, u'\u2751'},
        {u"Wingdings", 0xA8, u'\u25FB'}, {u"Wingdings", 0x9F, u'\u2022'},
    };
    SetFontSize_UTF(manager, 40, 1000);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.code);
        RecordingTarget ours;
        SetName(r.name);
        DrawChar_UTF(manager, &ours, 0, 0, r.code);
        RecordingTarget dejavu;
        SetName(u"DejaVu Sans");
        DrawChar_UTF(manager, &dejavu, 0, 0, r.shown);
        ASSERT_EQ(ours.drawn.size(), 1u);
        ASSERT_EQ(dejavu.drawn.size(), 1u);
        EXPECT_EQ(ours.drawn[0].bits, dejavu.drawn[0].bits);
        EXPECT_EQ(ours.drawn[0].width, dejavu.drawn[0].width);
        EXPECT_EQ(ours.drawn[0].top, dejavu.drawn[0].top);
    }
    SetName(u"");
    RecordingTarget fallback;
    DrawChar_UTF(manager, &fallback, 0, 0, 0x2756);
    ASSERT_EQ(fallback.drawn.size(), 1u) << "a dingbat of a text face's run is found in the dingbat face";
}

// A bullet in a symbol face becomes the character that face shows (to be drawn in the text's
// face); a code it shows nothing at, or any code of another face, keeps the glyph the face has
// there: the private area's low byte.
TEST(SymbolBullet, TextIsTheFacesCharacters)
{
    const struct Row {
        const char16_t* face;
        std::u16string_view text;
        std::u16string_view shown;
        bool mapped;
    } rows[] = {
        {u"Symbol", u"\uF0B7", u"\u2022", true},
        {u"Wingdings", u"\uF0A7\uF0D8", u"\u25AA\u27A2", true},
        {u"Symbol", u"\u00B7", u"\u2022", true},
        {u"Symbol", u"\uF07F", u"\u007F", false},  // a code the face shows nothing at
        {u"Symbol", u"\uF0B7\uF07F", u"\u2022\u007F", true},
        {u"Courier New", u"\uF0B7", u"\u00B7", false},
        {u"Courier New", u"o", u"o", false},
        {nullptr, u"\uF0A7", u"\u00A7", false},
        {u"Symbol", u"\u2013", u"\u2013", false},  // past the face's codes
        {u"Symbol", u"", u"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "row " << &r - rows);
        bool mapped = !r.mapped;
        EXPECT_EQ(SymbolBulletText(r.face, r.text, &mapped), r.shown);
        EXPECT_EQ(mapped, r.mapped);
    }
}

TEST_F(Manager, UnitSystemsSizeTheGlyphs)
{
    Start();
    struct Case {
        uint8_t type;
        int32_t size;
        int32_t pixels;
    };
    const Case cases[] = {{0, 17, 17}, {1, 200, 10}, {1, 210, 11}, {2, 240, 16}, {2, 1440, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        SetFontCoordinateType_UTF(manager, c.type, 100, 96, 96);
        SetFontSize_UTF(manager, c.size, 500);
        EXPECT_EQ(font().size, c.size) << "the plain size governs";
        EXPECT_EQ(font().pixelHeight, c.pixels);
        EXPECT_EQ(font().faces[0]->size->metrics.y_ppem, c.pixels);
    }
}

TEST_F(Manager, RotationAndStyleSwitches)
{
    Start();
    const int32_t angles[][2] = {{90, 270}, {0, 0}, {30, 330}, {360, 0}};
    for (const auto& a : angles) {
        font().SetRotateAngle(a[0]);
        EXPECT_EQ(font().rotation, a[1]) << a[0];
    }
    font().SetOutline(2);
    EXPECT_EQ(font().outline, 0);
    font().SetOutline(1);
    EXPECT_EQ(font().outline, 1);
    font().SetFontWidthbyRatio(0);
    EXPECT_EQ(font().widthRatio, 100);
}

TEST_F(Manager, CApiNameRules)
{
    Start(PlatformFontFolder());
    const char16_t arial[] = u"Arial\0xxxx";
    EXPECT_EQ(SetFontName_UTF(manager, reinterpret_cast<const uint16_t*>(arial), 8), 4) << "up to the NUL";
    std::u16string forty(40, u'x');
    EXPECT_EQ(SetFontName_UTF(manager, reinterpret_cast<const uint16_t*>(forty.data()), 40), 4) << "ignored";
    EXPECT_EQ(SetFontName_UTF(manager, BString("Verdana")), 5);
    EXPECT_EQ(SetFontName_UTF(manager, BString("")), 5) << "an empty BString changes nothing";
    BString noText;
    EXPECT_EQ(GetFontStringWidth_UTF(manager, &noText, 0), 0);
    EXPECT_EQ(GetFontStringWidth_UTF(manager, nullptr, 3), 0);
    BString ab("AB");
    EXPECT_EQ(GetFontStringWidth_UTF(manager, &ab, 50), GetFontStringWidth_UTF(manager, &ab, 2))
        << "a count past the string is clamped to it";
}

TEST_F(Manager, FamilyNamesAndFontList)
{
    Start(PlatformFontFolder());
    EXPECT_EQ(GetFontFamilyCount_UTF(manager), 8);
    char buffers[8][64] = {};
    char* names[8];
    for (int i = 0; i < 8; ++i) {
        names[i] = buffers[i];
    }
    EXPECT_EQ(GetFamilyFontNames_UTF(manager, names), 1);
    EXPECT_STREQ(buffers[0], "Times New Roman");
    EXPECT_STREQ(buffers[7], "Batang");
    EXPECT_EQ(GetFamilyFontNames_UTF(manager, nullptr), 0);
    uint16_t* list[40] = {};
    int count = 0;
    font().GetFontList(list, 40, &count);
    EXPECT_EQ(count, 8 + 6) << "the eight families and each platform face";
    for (int i = 0; i < count; ++i) {
        TqFree(list[i]);
    }
    int32_t size = -1;
    int kind = -1;
    EXPECT_EQ(GetEmFontData_UTF(manager, 4, 0, &size, 0, &kind), pEF_Symbol.data);
    EXPECT_EQ(size, pEF_Symbol.size);
    EXPECT_EQ(GetEmFontData_UTF(manager, 3, 0, &size, 2, &kind), arrEFTPool[1].data);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(GetEmFontData_UTF(manager, 9, 0, &size, 0, &kind), nullptr);
    EXPECT_EQ(size, 0);
}

}  // namespace
}  // namespace fonts_testing
