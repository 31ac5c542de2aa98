// Width fitting, rotation, hollow outlines and outline capture: the transforms the glyph
// loads get and where rotated glyphs land.
#include <cmath>
#include <string>
#include <vector>

#include "font_fixture.h"

namespace fonts_testing {
namespace {

class Styles : public FontEngine {
protected:
    FT_Matrix Transform()
    {
        FT_Matrix m = {};
        FT_Vector d = {};
        FT_Get_Transform(font().faces[0], &m, &d);
        return m;
    }
    // Every face the font has opened.
    std::vector<FT_Face> AllFaces()
    {
        std::vector<FT_Face> all(font().faces, font().faces + font().faceCount);
        all.insert(all.end(), font().hostFaces, font().hostFaces + font().hostFaceCount);
        all.insert(all.end(), std::begin(font().familyFaces), std::end(font().familyFaces));
        all.insert(all.end(), std::begin(font().serifStyleFaces), std::end(font().serifStyleFaces));
        std::erase(all, nullptr);
        return all;
    }
    // The width and rows of an H drawn at 60 units turned by `angle`, its style face chosen anew.
    std::pair<int32_t, int32_t> DrawnH(int angle)
    {
        SetFontSize_UTF(manager, 60, 1000);
        SetFontRotate_UTF(manager, angle);
        font().glyphCache->reset_MEMIDHash();
        RecordingTarget dc;
        BString text("H");
        DrawString_UTF(manager, &dc, 100, 100, &text, 1, nullptr);
        EXPECT_EQ(dc.drawn.size(), 1u);
        return dc.drawn.empty() ? std::make_pair(0, 0) : std::make_pair(dc.drawn[0].width, dc.drawn[0].rows);
    }
};

TEST_F(Styles, WidthFittingTransforms)
{
    Start();
    SetName(u"Futura");  // family 23: no family face, widths from its table
    SetFontSize_UTF(manager, 100, 1000);
    ASSERT_EQ(font().fixedPitchBase, 0);
    // The narrow glyphs' limit: the table width of a over its base width, bold or not.
    auto limit = [&] {
        return static_cast<double>(font().GetTableWidth('a', false)) / font().GetTableWidth('a', true);
    };
    struct Case {
        const char* why;
        uint32_t c;
        int32_t base;
        int32_t table;
        int32_t ratio;
        bool bold;
        int16_t zoom;
        double xx;  // expected, as a factor; for narrow letters before the limit
        bool narrow;
    };
    const Case cases[] = {
        {"equal widths", 'W', 50, 50, 100, false, 100, 1.0, false},
        {"ratio alone", 'W', 50, 50, 80, false, 100, 0.8, false},
        {"a wide letter", 'W', 50, 75, 100, false, 100, 1.5, false},
        {"a narrow letter at most the limit", 'i', 10, 40, 100, false, 100, 4.0, true},
        {"a narrow letter below the limit", 'i', 40, 10, 100, false, 100, 0.25, true},
        {"bold i at zoom 80 keeps the limit", 'i', 10, 40, 100, true, 80, 4.0, true},
        {"a wide bold letter at zoom 80", 'W', 50, 75, 100, true, 80, 0.9 * 1.5, false},
        {"a wide bold letter at zoom 100", 'W', 50, 75, 100, true, 100, 1.5, false},
        {"a narrowed bold letter at zoom 80", 'W', 75, 50, 100, true, 80, 50.0 / 75, false},
        {"a base width of 0 fits nothing", 'W', 0, 75, 100, false, 100, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        font().SetBold(c.bold);
        font().zoom = c.zoom;
        font().SetCorrectionWidth(c.c, c.base, c.table, c.ratio, 0, 0);
        FT_Matrix m = Transform();
        EXPECT_NEAR(m.xx / 65536.0, c.narrow ? std::min(c.xx, limit()) : c.xx, 1.0 / 65536 * 2);
        EXPECT_EQ(m.xy, 0);
        EXPECT_EQ(m.yy, 0x10000);
        font().SetCorrectionWidth(c.c, 0, 0, 100, 0, 0);
        EXPECT_EQ(Transform().xx, 0x10000) << "restored after the load";
    }
    font().SetItalic(true);
    font().SetCorrectionWidth('W', 50, 75, 100, 0, 0);
    EXPECT_EQ(Transform().xy, 0x4000) << "the italic shear stays with the fitting";
}

TEST_F(Styles, RotatedStringsTurnAroundTheirOrigin)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 40, 1000);
    RecordingTarget upright;
    BString text("HH");
    int32_t advance = DrawString_UTF(manager, &upright, 500, 500, &text, 2, nullptr);
    ASSERT_EQ(upright.drawn.size(), 2u);
    const int32_t first = upright.drawn[1].x - upright.drawn[0].x;

    SetFontRotate_UTF(manager, 90);
    EXPECT_EQ(font().rotation, 270);
    const int32_t cached = font().glyphCache->entryCount;
    RecordingTarget turned;
    const int32_t advances[2] = {first, first};
    EXPECT_EQ(DrawString_UTF(manager, &turned, 500, 500, &text, 2, advances), advance);
    ASSERT_EQ(turned.drawn.size(), 2u);
    EXPECT_EQ(turned.drawn[0].x, 500);
    EXPECT_EQ(turned.drawn[0].y, 500);
    // The pen moved `first` along x; turned by 90 degrees it moves along y.
    EXPECT_EQ(turned.drawn[1].x, 500);
    EXPECT_EQ(turned.drawn[1].y, 500 + first);
    EXPECT_EQ(font().glyphCache->entryCount, cached) << "rotated glyphs are rendered, not cached";
    FT_Matrix m = {};
    FT_Get_Transform(font().faces[0], &m, nullptr);
    EXPECT_EQ(m.xx, static_cast<FT_Fixed>(std::cos(270 * M_PI / 180) * 65536));
    EXPECT_EQ(m.yx, static_cast<FT_Fixed>(std::sin(270 * M_PI / 180) * 65536));

    RecordingTarget offTarget(400, 400);
    DrawString_UTF(manager, &offTarget, 500, 500, &text, 2, advances);
    EXPECT_TRUE(offTarget.drawn.empty()) << "glyphs right of or below the target are not drawn";
}

// Once the rotation is back at 0, by either way it can be cleared, glyphs are upright again:
// the rotation matrix a rotated string left on the faces must not render (and be cached as)
// an upright glyph.
TEST_F(Styles, ClearingTheRotationRestoresUprightGlyphs)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 40, 1000);
    const uint32_t probe = 0x00E8;  // not a table character: measured from its glyph
    const int32_t upright = GetFontBCharWidth_UTF(manager, BChar(static_cast<uint16_t>(probe)));
    ASSERT_GT(upright, 0);
    const std::pair<const char*, void (*)(_TqFontManager*)> clears[] = {
        {"rotation set to 0", [](_TqFontManager* m) { SetFontRotate_UTF(m, 0); }},
        {"a new size", [](_TqFontManager* m) { SetFontSize_UTF(m, 40, 1000); }},
    };
    BString text("Hj");
    for (const auto& [why, clear] : clears) {
        SCOPED_TRACE(why);
        SetFontRotate_UTF(manager, 90);
        RecordingTarget turned;
        DrawString_UTF(manager, &turned, 500, 500, &text, 2, nullptr);
        clear(manager);
        font().glyphCache->reset_MEMIDHash();
        EXPECT_EQ(GetFontBCharWidth_UTF(manager, BChar(static_cast<uint16_t>(probe))), upright);
        FT_Matrix m = {};
        FT_Get_Transform(font().faces[0], &m, nullptr);
        EXPECT_EQ(m.xx, 0x10000);
        EXPECT_EQ(m.yx, 0);
    }
}

// Italic set before a name that selects another family face slants that face's glyphs too.
TEST_F(Styles, ItalicReachesTheFamilyFaceANameSelects)
{
    Start();
    SetName(u"Verdana");
    SetFontSize_UTF(manager, 60, 1000);
    SetFontItalic_UTF(manager, 1);
    SetName(u"Arial");
    ASSERT_EQ(font().familySlot, 1);
    auto drawnH = [&] {
        font().glyphCache->reset_MEMIDHash();
        RecordingTarget dc;
        DrawChar_UTF(manager, &dc, 0, 100, 'H');
        EXPECT_EQ(dc.drawn.size(), 1u);
        return dc.drawn.empty() ? 0 : dc.drawn[0].width;
    };
    const int32_t slanted = drawnH();
    SetFontItalic_UTF(manager, 1);  // now said while the slot is in use
    EXPECT_EQ(slanted, drawnH());
    SetFontItalic_UTF(manager, 0);
    EXPECT_LT(drawnH(), slanted) << "an upright H is narrower";
}

// The bold and italic faces of the serif family are transformed like every face in use: a
// width ratio narrows their glyphs and a rotation turns them.
TEST_F(Styles, SerifStyleFacesTakeRatioAndRotation)
{
    Start();
    SetName(u"Times New Roman");
    SetFontSize_UTF(manager, 60, 1000);
    ASSERT_EQ(font().familySlot, 0);
    struct Style {
        const char* why;
        int bold;
        int italic;
    };
    const Style styles[] = {{"bold", 1, 0}, {"italic", 0, 1}, {"bold italic", 1, 1}};
    for (const Style& style : styles) {
        SCOPED_TRACE(style.why);
        SetFontBold_UTF(manager, style.bold);
        SetFontItalic_UTF(manager, style.italic);
        auto drawnH = [&](int ratio, int angle) {
            SetFontWidthRatio_UTF(manager, ratio);
            return DrawnH(angle);
        };
        const auto full = drawnH(100, 0);
        ASSERT_NE(font().GetFamilyFontFace(), font().familyFaces[0]) << "a style face draws";
        EXPECT_LT(drawnH(50, 0).first * 10, full.first * 7) << "narrowed";
        const auto turned = drawnH(100, 90);
        EXPECT_NEAR(turned.first, full.second, 2) << "turned: the upright height across";
        EXPECT_NEAR(turned.second, full.first, 2) << "and the upright width down";
        SetFontRotate_UTF(manager, 0);
        EXPECT_EQ(drawnH(100, 0), full) << "and upright again, slanted only as before";
    }
}

// A size is set on a face only when the face does not already have it: every face a string
// is drawn in has the size last asked for, whatever faces and sizes came between (size A,
// B, A; a size set while another face was in use; the serif family's bold face), as wide as
// the same face and size drawn with the size set after the name.
TEST_F(Styles, EveryFaceDrawsAtTheSizeLastAskedForWhateverCameBetween)
{
    Start(PlatformFontFolder());
    struct Face {
        const char16_t* name;
        int bold;
    };
    const Face faces[] = {{u"Verdana", 0}, {u"Arial", 0}, {u"Times New Roman", 1}, {u"Calibri", 0}, {u"Batang", 0}};
    auto inkWidth = [&](const Face& face, int32_t size, bool sizeFirst) {
        if (sizeFirst) {
            SetFontSize_UTF(manager, size, 1000);
        }
        SetName(face.name);
        SetFontBold_UTF(manager, face.bold);
        if (!sizeFirst) {
            SetFontSize_UTF(manager, size, 1000);
        }
        font().glyphCache->reset_MEMIDHash();
        RecordingTarget dc;
        DrawChar_UTF(manager, &dc, 0, 200, 'H');
        EXPECT_EQ(dc.drawn.size(), 1u);
        return dc.drawn.empty() ? 0 : dc.drawn[0].width;
    };
    constexpr int32_t kSmall = 40;
    constexpr int32_t kLarge = 120;
    for (const Face& face : faces) {
        SCOPED_TRACE(std::string(face.name, face.name + std::char_traits<char16_t>::length(face.name)));
        const int32_t small = inkWidth(face, kSmall, false);
        const int32_t large = inkWidth(face, kLarge, false);
        EXPECT_GT(large, small * 2) << "the size reaches the face";
        EXPECT_EQ(inkWidth(face, kSmall, false), small) << "size A, B, A";
        for (const Face& other : faces) {
            inkWidth(other, kLarge, false);
            EXPECT_EQ(inkWidth(face, kSmall, true), small) << "the size set while another face was in use";
            inkWidth(other, kSmall, true);
            EXPECT_EQ(inkWidth(face, kLarge, true), large);
        }
        // In twips at 96 dpi: the small size at three times the zoom is the large one, the
        // size asked for unchanged; and a face resized behind the font's back takes the size
        // asked for again.
        constexpr int32_t kSmallTwips = kSmall * 1440 / 96;
        font().SetCoordinateType(2, 300, 96, 96);
        EXPECT_EQ(inkWidth(face, kSmallTwips, false), large) << "the zoom changed";
        font().SetCoordinateType(2, 100, 96, 96);
        EXPECT_EQ(inkWidth(face, kSmallTwips, false), small) << "and back";
        font().SetCoordinateType(0, 100, 96, 96);
        for (FT_Face drawing : AllFaces()) {
            FT_Set_Pixel_Sizes(drawing, 7, 7);
        }
        EXPECT_EQ(inkWidth(face, kSmall, false), small) << "resized underneath";
    }
}

// A turned italic glyph is the upright italic glyph turned, in a face the host measures and
// in a name drawn by the base face alike: as wide and high by a half turn, the two swapped by
// a quarter turn either way.
TEST_F(Styles, TurnedItalicGlyphsKeepTheirSlantedShape)
{
    Start();
    SetFontItalic_UTF(manager, 1);
    const struct Case {
        const char16_t* name;
        int angle;
        bool swapped;
    } cases[] = {
        {u"Calibri", 90, true}, {u"Calibri", 180, false}, {u"Calibri", 270, true},
        {u"Futura", 90, true},  {u"Futura", 180, false},  {u"Futura", 270, true},
    };
    for (const Case& c : cases) {
        const std::u16string name(c.name);
        SCOPED_TRACE(testing::Message() << std::string(name.begin(), name.end()) << " turned " << c.angle);
        SetName(c.name);
        const auto upright = DrawnH(0);
        ASSERT_GT(upright.first, upright.second * 3 / 4) << "slanted: wider than upright";
        const auto turned = DrawnH(c.angle);
        EXPECT_NEAR(turned.first, c.swapped ? upright.second : upright.first, 2) << "across";
        EXPECT_NEAR(turned.second, c.swapped ? upright.first : upright.second, 2) << "down";
    }
}

TEST_F(Styles, HollowOutlinesKeepOnlyTheContour)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 80, 1000);
    auto centreCoverage = [&](int outline) {
        font().SetOutline(outline);
        int32_t index = 0;
        FT_Face face = font().GetFontFace(0x25A0, false, &index, nullptr);
        EXPECT_EQ(font().FTLoadChar(face, 0x25A0, font().loadFlags, index), 0);
        FENNIK_BITMAP_FONT* glyph = font().MakeFennikBitmap(face);
        EXPECT_NE(glyph, nullptr);
        int centre = glyph->bits[(glyph->rows / 2) * glyph->width + glyph->width / 2];
        // The weaker of the two edges, each its two outer columns.
        const uint8_t* row = glyph->bits + (glyph->rows / 2) * glyph->width;
        int edge = std::max(row[glyph->width - 1], row[glyph->width - 2]);
        edge = std::min<int>(edge, std::max(glyph->bits[(glyph->rows / 2) * glyph->width],
                                            glyph->bits[(glyph->rows / 2) * glyph->width + 1]));
        font().glyphCache->FreeRecord(glyph);
        return std::make_pair(centre, edge);
    };
    auto solid = centreCoverage(0);
    auto hollow = centreCoverage(1);
    EXPECT_EQ(solid.first, 255) << "a filled square";
    EXPECT_EQ(hollow.first, 0) << "its outline has no inside";
    EXPECT_GT(hollow.second, 128) << "but keeps both edges";
}

TEST_F(Styles, OutlineCaptureFillsTheRecord)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 50, 1000);
    int32_t points[2 * 256] = {};
    uint8_t tags[256] = {};
    _tTqOutlineInfo record = {points, tags, 0, 0, 256};
    EXPECT_GT(GetCharGlyphOutline_UTF(manager, &record, 'O'), 0);
    EXPECT_GT(record.count, 8);
    EXPECT_EQ(record.lineHeight, GetFontCharHeight_UTF(manager));
    _tTqOutlineInfo none = {points, tags, 0, 0, 256};
    EXPECT_EQ(GetCharGlyphOutline_UTF(manager, &none, ' '), 0);
    EXPECT_EQ(GetCharGlyphOutline_UTF(manager, &none, '\t'), 0);
    EXPECT_EQ(none.count, 0);
}

TEST_F(Styles, ASpaceAlwaysTakesItsTableWidth)
{
    Start(PlatformFontFolder());
    for (const std::u16string& name : {std::u16string(u"DejaVu Sans"), std::u16string(u"Arial")}) {
        SetName(name);
        SetFontSize_UTF(manager, 80, 1000);
        EXPECT_EQ(GetFontCharWidth_UTF(manager, ' '), font().GetTableWidth(32, false));
    }
    SetName(u"Courier New");
    EXPECT_EQ(font().family, 100);
    font().familySlot = -1;  // the fixed-pitch table, not the family face's glyphs
    EXPECT_EQ(GetFontBCharWidth_UTF(manager, 0xAC00), 80 * 200 / 200);
}

}  // namespace
}  // namespace fonts_testing
