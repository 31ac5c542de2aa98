// Measuring and drawing: glyph advances and line metrics against fontTools' reading of each
// face, measured, drawn and outline widths against freetype-py's advances, width tables
// against the stand-in faces' advances, width families with fitting and centring, width
// ratios, workbook italics, skipped and missing characters, dingbats and the drawing
// effects, all through a target that records each glyph drawn.
#include <filesystem>
#include <iomanip>
#include <sstream>

#include "../src/font_width_tables.h"
#include "font_fixture.h"
#include "fonts/font_seams.h"
#include "fonts/host_faces.h"
#include "rt/engine_hooks.h"
#include "scratch_folder.h"

namespace fonts_testing {
namespace {

class Measure : public FontEngine {
protected:
    void TearDown() override
    {
        gFennikEngineHooks.getDocType = nullptr;
        FontEngine::TearDown();
        if (!folder_.empty()) {
            ForgetEmbeddedFontData();
            SetFontFolders("", "");
            std::filesystem::remove_all(folder_);
        }
    }
    // The built-in roles read from a folder holding only the Nanum and DejaVu fonts: no
    // Liberation face, so Arial and Times have no family face.
    void StartWithoutLiberation()
    {
        folder_ = std::filesystem::temp_directory_path() / ("fonts-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::filesystem::create_directory_symlink(std::filesystem::absolute(DebianFont("nanum")), folder_ / "nanum");
        std::filesystem::create_directory_symlink(std::filesystem::absolute(DebianFont("dejavu")), folder_ / "dejavu");
        ForgetEmbeddedFontData();
        SetFontFolders(folder_.string(), "");
        Start();
        font().SetEmFamilyFontIndex(4);  // Arial's slot: the family faces are loaded by it
        ASSERT_EQ(font().familySlot, -1);
        ASSERT_EQ(font().familyFaces[1], nullptr);
    }
    int32_t Draw(RecordingTarget& dc, const std::u16string& text, const int32_t* advances = nullptr)
    {
        BString s(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size()));
        return DrawString_UTF(manager, &dc, 100, 100, &s, static_cast<int32_t>(text.size()), advances);
    }

    std::filesystem::path folder_;
};

int gDocType = 0;
int DocType() { return gDocType; }

TEST_F(Measure, GlyphAdvancesAndLineMetricsAgreeWithFontTools)
{
    const std::vector<std::string> faces = PlatformFontFolder();
    Start(faces);
    const std::u16string characters = u"AgW%m\u00E9\uAC00";
    const int sizes[] = {8, 13, 24, 40, 72};
    std::ostringstream program;
    program << "from fontTools.ttLib import TTFont\n"
               "for path in [";
    for (const std::string& f : faces) {
        program << "'" << f << "',";
    }
    program << "]:\n"
               "    font = TTFont(path)\n"
               "    upem = font['head'].unitsPerEm\n"
               "    cmap = font.getBestCmap()\n"
               "    glyf = font['glyf']\n"
               "    print(font['name'].getDebugName(1), upem, font['hhea'].ascent, font['hhea'].descent)\n"
               "    for c in [";
    for (char16_t c : characters) {
        program << static_cast<int>(c) << ",";
    }
    program << "]:\n"
               "        g = glyf[cmap[c]] if c in cmap else None\n"
               "        if g is not None and g.numberOfContours != 0:\n"
               "            g.recalcBounds(glyf)  # from the outline, not the stored header\n"
               "        print(c, g.xMin if g is not None and hasattr(g, 'xMax') else 'none',\n"
               "              g.xMax if g is not None and hasattr(g, 'xMax') else 'none',\n"
               "              font['hmtx'][cmap[c]][0] if c in cmap else 'none')\n";
    std::istringstream judged(RunPython(program.str()));
    for (size_t f = 0; f < faces.size(); ++f) {
        std::string familyName;
        std::string line;
        std::getline(judged, line);
        std::istringstream header(line);
        std::string word;
        double upem = 0, ascent = 0, descent = 0;
        std::vector<std::string> words;
        while (header >> word) {
            words.push_back(word);
        }
        ASSERT_GE(words.size(), 4u) << line;
        upem = std::stod(words[words.size() - 3]);
        ascent = std::stod(words[words.size() - 2]);
        descent = std::stod(words[words.size() - 1]);
        for (size_t w = 0; w + 3 < words.size(); ++w) {
            familyName += (w > 0 ? " " : "") + words[w];
        }
        SCOPED_TRACE(familyName);
        std::vector<std::pair<double, double>> extents;
        std::vector<double> advances;
        for (size_t i = 0; i < characters.size(); ++i) {
            std::getline(judged, line);
            std::istringstream row(line);
            int c;
            std::string lo, hi, advance;
            row >> c >> lo >> hi >> advance;
            extents.emplace_back(lo == "none" ? -1e9 : std::stod(lo), hi == "none" ? -1e9 : std::stod(hi));
            advances.push_back(advance == "none" ? -1e9 : std::stod(advance));
        }
        SetName(u"");
        SetName(std::u16string(familyName.begin(), familyName.end()));
        ASSERT_GE(font().matchedFace, 0);
        for (int px : sizes) {
            SCOPED_TRACE(px);
            SetFontSize_UTF(manager, px, 1000);
            EXPECT_NEAR(GetFontCharAscent_UTF(manager), ascent * px / upem, 1.0);
            EXPECT_NEAR(GetFontCharDescent_UTF(manager), -descent * px / upem, 1.0);
            for (size_t i = 0; i < characters.size(); ++i) {
                if (extents[i].second < -1e8 || font().GetCurrFace() == nullptr ||
                    FT_Get_Char_Index(font().GetCurrFace(), characters[i]) == 0) {
                    continue;
                }
                SCOPED_TRACE(static_cast<int>(characters[i]));
                // The advance, not the ink's right edge: the two differ by the right side bearing.
                double advance = advances[i] * px / upem;
                EXPECT_NEAR(GetFontBCharWidth_UTF(manager, characters[i]), advance, 1.0);
                EXPECT_NEAR(GetFontCharOutlineWidth_UTF(manager, characters[i]), advance, 1.0);
            }
        }
    }
}

// Every way of measuring a character gives freetype-py's unhinted advance, rounded to whole
// pixels: the measured width, the drawn character's and string's advances and the outline
// width. 'i', 'l' and '.' show the fault of taking the ink's extent, which lacks the right
// side bearing. The base face's space comes from the base table, made at 200 pixels.
TEST_F(Measure, WidthsAreFreetypeAdvances)
{
    struct Face {
        const char16_t* name;
        const char* file;
    };
    const Face faces[] = {{u"Liberation Sans", "liberation2/LiberationSans-Regular.ttf"},
                          {u"Liberation Serif", "liberation2/LiberationSerif-Regular.ttf"},
                          {u"DejaVu Sans", "dejavu/DejaVuSans.ttf"}};
    const int sizes[] = {9, 31, 200};
    const std::u16string characters = u"il.Wa\u00E9 ";
    std::vector<std::string> files;
    std::ostringstream program;
    program << "import freetype\n"
               "for path in [";
    for (const Face& f : faces) {
        files.push_back(DebianFont(f.file));
        program << "'" << files.back() << "',";
    }
    program << "]:\n"
               "    face = freetype.Face(path)\n"
               "    for px in [";
    for (int px : sizes) {
        program << px << ",";
    }
    program << "]:\n"
               "        face.set_pixel_sizes(0, px)\n"
               "        for c in [";
    for (char16_t c : characters) {
        program << static_cast<int>(c) << ",";
    }
    program << "]:\n"
               "            face.load_char(chr(c), freetype.FT_LOAD_NO_HINTING)\n"
               "            print((face.glyph.advance.x + 32) >> 6)\n";
    std::istringstream judged(RunPython(program.str()));
    Start(files);
    for (const Face& f : faces) {
        SetName(u"");
        SetName(f.name);
        ASSERT_GE(font().matchedFace, 0);
        if (&f == &faces[0]) {
            ASSERT_EQ(font().family, font().baseFamily) << "the first face is the base face";
        }
        for (int px : sizes) {
            SetFontSize_UTF(manager, px, 1000);
            int32_t total = 0;
            for (char16_t c : characters) {
                SCOPED_TRACE(testing::Message() << f.file << " at " << px << " px, character " << static_cast<int>(c));
                int32_t advance = -1;
                ASSERT_TRUE(judged >> advance);
                total += advance;
                RecordingTarget dc;
                const BChar unit[1] = {static_cast<BChar>(c)};
                BString one(unit, 1);
                const int32_t measured[] = {GetFontBCharWidth_UTF(manager, c), DrawChar_UTF(manager, &dc, 100, 100, c),
                                            DrawString_UTF(manager, &dc, 100, 100, &one, 1, nullptr)};
                // A space too: these names have no width row, so their faces space by their
                // own space, not by the base face's.
                for (int32_t width : measured) {
                    EXPECT_EQ(width, advance);
                }
                if (c != u' ') {
                    EXPECT_EQ(GetFontCharOutlineWidth_UTF(manager, c), advance);
                }
            }
            if (&f == &faces[0]) {
                RecordingTarget dc;
                BString text(reinterpret_cast<const BChar*>(characters.data()),
                             static_cast<uint32_t>(characters.size()));
                EXPECT_NEAR(
                    DrawString_UTF(manager, &dc, 100, 100, &text, static_cast<int32_t>(characters.size()), nullptr),
                    total, 1)
                    << f.file << " at " << px << " px";
            }
        }
    }
}

// Synthetic bold grows a glyph rightwards by its strength and keeps the right side bearing
// (letters whose right edge is a stem or a serif, where the miter adds nothing):
// the advance is the emboldened outline's right edge (freetype-py's FT_Outline_Embolden at
// the same strength) plus the upright glyph's bearing, or bold ink runs into the next glyph.
// Turned, a glyph still advances by its upright advance, not by the turned vector's x.
TEST_F(Measure, BoldAndTurnedGlyphsKeepTheirAdvances)
{
    const std::string file = DebianFont("liberation2/LiberationSans-Regular.ttf");
    const int sizes[] = {13, 67, 200};
    const std::u16string characters = u"rWfm";
    std::ostringstream program;
    program << "import ctypes, freetype\n"
               "face = freetype.Face('"
            << file
            << "')\n"
               "for px in [13, 67, 200]:\n"
               "    face.set_pixel_sizes(0, px)\n"
               "    for c in 'rWfm':\n"
               "        face.load_char(c, freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP)\n"
               "        advance = face.glyph.advance.x\n"
               "        bearing = advance - face.glyph.outline.get_cbox().xMax\n"
               "        strength = face.size.x_ppem * 192 // 100\n"
               "        outline = ctypes.byref(face.glyph._FT_GlyphSlot.contents.outline)\n"
               "        freetype.raw.FT_Outline_Embolden(outline, strength)\n"
               "        right = face.glyph.outline.get_cbox().xMax\n"
               "        print((advance + 32) >> 6, (right + bearing + 32) >> 6)\n";
    std::istringstream judged(RunPython(program.str()));
    Start({file});
    SetName(u"Liberation Sans");
    ASSERT_GE(font().matchedFace, 0);
    for (int px : sizes) {
        SetFontSize_UTF(manager, px, 1000);
        for (char16_t c : characters) {
            SCOPED_TRACE(testing::Message() << px << " px, " << static_cast<char>(c));
            int32_t upright = 0;
            int32_t heavy = 0;
            ASSERT_TRUE(judged >> upright >> heavy);
            RecordingTarget dc;
            // Measured regular first, so that a cached regular glyph could stand in for the bold one.
            EXPECT_EQ(GetFontBCharWidth_UTF(manager, c), upright) << "regular, measured";
            SetFontBold_UTF(manager, 1);
            EXPECT_NEAR(GetFontBCharWidth_UTF(manager, c), heavy, 1) << "bold, measured";
            EXPECT_NEAR(DrawChar_UTF(manager, &dc, 100, 100, c), heavy, 1) << "bold, drawn";
            SetFontBold_UTF(manager, 0);
            for (int angle : {90, 180, 270}) {
                SetFontRotate_UTF(manager, angle);
                EXPECT_EQ(DrawChar_UTF(manager, &dc, 100, 100, c), upright) << "turned by " << angle;
                SetFontRotate_UTF(manager, 0);
                EXPECT_EQ(DrawChar_UTF(manager, &dc, 100, 100, c), upright) << "upright after a turn by " << angle;
            }
        }
    }
}

// Measured rows, from the face fc-match gives each name (Carlito for Calibri, Caladea for
// Cambria), and the bold rows of families whose regular rows are partly given: a bold row keeps the bold face's widths
// where that face is wider than the given regular ones. The rows are read as they stand: on
// this host those names measure by the faces themselves, and the rows serve a host without them.
TEST_F(Measure, MeasuredTableRowsAgreeWithTheStandInAdvances)
{
    struct Row {
        const char16_t* name;
        int family;
        const char* face;
        bool bold;
    };
    Start();
    for (const Row& r : {Row{u"Calibri", 27, "crosextra/Carlito-Regular.ttf", false},
                         Row{u"Cambria", 39, "crosextra/Caladea-Regular.ttf", false},
                         Row{u"Cambria", 39, "crosextra/Caladea-Bold.ttf", true},
                         Row{u"Times New Roman", 3, "liberation2/LiberationSerif-Bold.ttf", true},
                         Row{u"Arial", 4, "liberation2/LiberationSans-Bold.ttf", true}}) {
        SCOPED_TRACE(r.face);
        SetName(r.name);
        SetFontBold_UTF(manager, r.bold ? 1 : 0);
        ASSERT_EQ(font().family, r.family);
        ASSERT_EQ(font().matchedFace, -1);
        std::string program =
            "from fontTools.ttLib import TTFont\n"
            "font = TTFont('" +
            DebianFont(r.face) +
            "')\n"
            "cmap = font.getBestCmap()\n"
            "print(font['head'].unitsPerEm)\n"
            "for c in range(33, 127):\n"
            "    print(c, font['hmtx'][cmap[c]][0])\n";
        std::istringstream judged(RunPython(program));
        double upem = 0;
        judged >> upem;
        const int16_t* row = (r.bold ? arrBoldFontTable : arrFontTable)[r.family - 1];
        int c = 0;
        double advance = 0;
        while (judged >> c >> advance) {
            SCOPED_TRACE(c);
            // Tabulated at 200 to the em, rounded there.
            EXPECT_NEAR(row[c - 32], advance * 200 / upem, 0.5 + 1e-9);
        }
    }
}

// A name's width row is measured by the host's face only where that face is metric-compatible
// with the named one: a host face of another design, which sets lines of other lengths, keeps
// the row.
TEST_F(Measure, AHostFaceMeasuresANamesRowOnlyWhereItFitsTheRow)
{
    struct Row {
        const char* host;
        int family;  // the row's
        bool fits;
    };
    Start();
    for (const Row& r : {Row{"Liberation Serif", 3, true}, Row{"Liberation Sans", 4, true}, Row{"Carlito", 27, true},
                         Row{"Caladea", 39, true}, Row{"DejaVu Serif", 3, false}, Row{"DejaVu Sans", 4, false},
                         Row{"Liberation Sans", 3, false}, Row{"Liberation Mono", 4, false}}) {
        SCOPED_TRACE(std::string(r.host) + " against family " + std::to_string(r.family));
        const HostFaceMatch* match = HostFaceMatchOf(r.host, false, false);
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(HostFaceFitsRow(*match, arrFontTable[r.family - 1]), r.fits);
    }
}

// The base face's width tables, measured once at the start at 200 pixels to the em, are its
// unhinted advances as freetype-py loads them (a glyph's bold width grows by the emboldening
// strength, 1.92 % of the em in 26.6 units, where it has an outline), every row of them:
// measuring them without drawing the glyphs must not move one.
TEST_F(Measure, BaseWidthTablesAreTheBaseFacesAdvances)
{
    Start();
    const std::string program =
        "import freetype\n"
        "face = freetype.Face('" +
        DebianFont("nanum/NanumGothic.ttf") +
        "')\n"
        "face.set_pixel_sizes(0, 200)\n"
        "strength = 200 * 192 // 100\n"
        "for c in list(range(32, 128)) + [0x5343, 0xAC00]:\n"
        "    if face.get_char_index(c) == 0:\n"
        "        print(c, 0, 0)\n"
        "        continue\n"
        "    face.load_char(c, freetype.FT_LOAD_NO_HINTING | freetype.FT_LOAD_NO_BITMAP)\n"
        "    a = face.glyph.advance.x\n"
        "    b = a + strength if face.glyph.outline.n_points > 0 else a\n"
        "    print(c, (a + 32) >> 6, (b + 32) >> 6)\n";
    std::istringstream rows(RunPython(program));
    int c = 0, regular = 0, bold = 0, seen = 0;
    while (rows >> c >> regular >> bold) {
        SCOPED_TRACE(c);
        const int column = c == 0x5343 ? 96 : c == 0xAC00 ? 97 : c - 32;
        if (column >= 96) {  // the wide columns stand at 200 where the face has no glyph
            bold = regular == 0 ? 200 : bold;
            regular = regular == 0 ? 200 : regular;
        }
        EXPECT_EQ(font().arrBaseFontTable[column], regular);
        EXPECT_EQ(font().arrBaseBoldFontTable[column], bold);
        ++seen;
    }
    EXPECT_EQ(seen, 98);
}

// Trebuchet MS measures by Times New Roman's row, and this host draws the name in DejaVu Sans,
// whose widths are not the row's: the row, not that face, measures it, and with no family face
// loaded the base face's glyph is fitted to the row's width.
TEST_F(Measure, AnAbsentFamilyTakesItsTableWidthFittedAndCentred)
{
    StartWithoutLiberation();
    SetName(u"Trebuchet MS");
    ASSERT_EQ(font().family, 3);
    ASSERT_EQ(font().familySlot, -1);
    for (int32_t size : {20, 57, 200}) {
        SCOPED_TRACE(size);
        SetFontSize_UTF(manager, size, 1000);
        const int32_t table = size * arrFontTable[2]['A' - 32] / 200;
        EXPECT_EQ(GetFontCharWidth_UTF(manager, 'A'), table);
        EXPECT_EQ(GetFontCharWidth_UTF(manager, ' '), size * arrFontTable[2][0] / 200);
        RecordingTarget dc;
        int32_t advance = DrawChar_UTF(manager, &dc, 10, 10, 'A');
        ASSERT_EQ(dc.drawn.size(), 1u);
        const DrawnGlyph& g = dc.drawn[0];
        EXPECT_NEAR(advance, table, 1) << "the fitted glyph's advance";
        EXPECT_NEAR(g.left + g.width, table, 1 + size / 50) << "squeezed or stretched to the table width";
        if (g.width < table) {
            EXPECT_EQ(g.x, 10 + (table - g.width) / 2) << "centred";
        }
    }
}

// A row's entries (Trebuchet MS's, as above) and the glyphs drawn without one.
TEST_F(Measure, AWidthRatioScalesTablesAndGlyphs)
{
    StartWithoutLiberation();
    SetName(u"Trebuchet MS");
    SetFontSize_UTF(manager, 200, 1000);
    const int32_t plainCyrillic = GetFontBCharWidth_UTF(manager, 0x0416);
    ASSERT_GT(plainCyrillic, 0);
    SetFontWidthRatio_UTF(manager, 50);
    for (int c : {'A', 'W', 'i', ' '}) {
        SCOPED_TRACE(c);
        int16_t entry = 0;
        SetFontWidthRatio_UTF(manager, 100);
        entry = static_cast<int16_t>(GetFontCharWidth_UTF(manager, static_cast<uint8_t>(c)));
        SetFontWidthRatio_UTF(manager, 50);
        EXPECT_EQ(GetFontCharWidth_UTF(manager, static_cast<uint8_t>(c)), entry / 2);
    }
    EXPECT_NEAR(GetFontBCharWidth_UTF(manager, 0x0416), plainCyrillic / 2.0, 2.0) << "rendered at half width";
}

// The advances of `chars` at `px` pixels, in pixels, of the face fc-match gives `family`
// (`style` "Bold" for its bold face), as freetype-py reads them unhinted: one run of Python.
std::vector<double> HostAdvances(const std::string& family, const std::string& style, const std::string& chars, int px)
{
    const std::string program =
        "import subprocess, freetype\n"
        "file = subprocess.run(['fc-match', '-f', '%{file}', '" +
        family + ":style=" + style +
        "'], capture_output=True, text=True, check=True).stdout\n"
        "face = freetype.Face(file)\n"
        "face.set_pixel_sizes(0, " +
        std::to_string(px) +
        ")\n"
        "for c in '" +
        chars +
        "':\n"
        "    face.load_char(c, freetype.FT_LOAD_NO_HINTING)\n"
        "    print(face.glyph.advance.x)\n";
    std::istringstream lines(RunPython(program));
    std::vector<double> advances;
    for (std::string line; std::getline(lines, line);) {
        advances.push_back(std::stod(line) / 64);
    }
    return advances;
}

double HostAdvance(const std::string& family, const std::string& style, char c, int px)
{
    const std::vector<double> advances = HostAdvances(family, style, std::string(1, c), px);
    return advances.empty() ? 0 : advances[0];
}

// A space takes its width family's table entry, except where the name matched a loaded
// face and no width row: that face's own space, at the width ratio, also when the name
// keeps the row of the name before it. A face without a space glyph falls back to the
// table; a name that matched no face and has no row spaces as the face the host draws it
// with, whatever row it keeps; a kept row with a family face, whose letters that face
// draws, spaces by its row.
TEST_F(Measure, SpacesOfFacesWithoutAWidthRow)
{
    Start(PlatformFontFolder());
    const int32_t px = 60;
    const double advance = HostAdvance("DejaVu Sans", "Book", ' ', px);
    SetFontSize_UTF(manager, px, 1000);
    const int32_t baseSpace = px * font().arrBaseFontTable[0] / 200;
    const int32_t own = static_cast<int32_t>(std::lround(advance));
    const int32_t host = static_cast<int32_t>(
        std::lround(px * std::lround(HostAdvance("Nonesuch Sans", "Book", ' ', kHostRowUnitsPerEm)) /
                    static_cast<double>(kHostRowUnitsPerEm)));
    const struct Row {
        const char16_t* before;
        const char16_t* name;
        int ratio;
        int32_t space;
        uint16_t family;
    } rows[] = {
        {u"", u"DejaVu Sans", 100, own, 0},
        {u"", u"DejaVu Sans", 50, static_cast<int32_t>(std::lround(advance / 2)), 0},
        {u"", u"Nonesuch Sans", 100, host, 0},
        {u"", u"HYSymbol", 100, baseSpace, 0},
        {u"Bodoni", u"DejaVu Sans", 100, own, 13},                    // Bodoni's row spaces 28/200
        {u"Times New Roman", u"DejaVu Sans", 100, px * 50 / 200, 3},  // a family face draws
        {u"Bodoni", u"Nonesuch Sans", 100, host, 13},                 // not Bodoni's 28/200
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::string(r.name, r.name + std::char_traits<char16_t>::length(r.name))
                                        << " after " << std::char_traits<char16_t>::length(r.before) << " units, ratio "
                                        << r.ratio);
        SetName(u"");
        SetName(r.before);
        SetName(r.name);
        SetFontWidthRatio_UTF(manager, r.ratio);
        ASSERT_EQ(font().family, r.family);
        RecordingTarget dc;
        EXPECT_NEAR(GetFontBCharWidth_UTF(manager, ' '), r.space, r.ratio == 100 ? 0 : 1);
        EXPECT_NEAR(DrawChar_UTF(manager, &dc, 0, 0, ' '), r.space, r.ratio == 100 ? 0 : 1);
        EXPECT_NEAR(Draw(dc, u"\u3000"), r.space, r.ratio == 100 ? 0 : 1) << "U+3000 advances by the space";
        EXPECT_TRUE(dc.drawn.empty());
        SetFontWidthRatio_UTF(manager, 100);
    }
}

// A name without a width row that matched no loaded face measures its letters as the face
// the host draws it with, bold as its bold face, whatever row the name before it left; so do
// Times New Roman and Arial, whose faces this host has in metric-compatible form; a name
// with a row the host's face does not fit keeps the row.
TEST_F(Measure, LettersOfNamesWithoutAWidthRowAreTheHostFaces)
{
    StartWithoutLiberation();
    SetFontSize_UTF(manager, 200, 1000);
    const struct Row {
        const char16_t* before;
        const char16_t* name;
        const char* family;  // fc-match's name; null: the row of `name` itself
        bool bold;
    } rows[] = {
        {u"", u"Liberation Serif", "Liberation Serif", false},
        {u"Arial", u"Liberation Serif", "Liberation Serif", false},  // not Arial's row
        {u"Bodoni", u"Liberation Serif", "Liberation Serif", true},
        {u"", u"DejaVu Serif", "DejaVu Serif", false},
        {u"", u"Nonesuch Sans", "Nonesuch Sans", false},  // what fontconfig gives instead
        {u"", u"Times New Roman", "Times New Roman", false},
        {u"Bodoni", u"Arial", "Arial", true},
        {u"", u"Trebuchet MS", nullptr, false},
    };
    for (const Row& r : rows) {
        const std::u16string name(r.name);
        SCOPED_TRACE(testing::Message() << std::string(name.begin(), name.end()) << (r.bold ? " bold" : ""));
        SetName(u"");
        SetName(r.before);
        SetName(r.name);
        SetFontBold_UTF(manager, r.bold ? 1 : 0);
        const std::string chars = "aWm.7";
        const std::vector<double> host =
            r.family != nullptr ? HostAdvances(r.family, r.bold ? "Bold" : "Book", chars, 200) : std::vector<double>{};
        ASSERT_EQ(host.size(), r.family != nullptr ? chars.size() : 0);
        for (size_t i = 0; i < chars.size(); ++i) {
            const char c = chars[i];
            SCOPED_TRACE(c);
            const int32_t expected =
                r.family != nullptr ? static_cast<int32_t>(std::lround(host[i])) : arrFontTable[2][c - 32];
            EXPECT_EQ(GetFontCharWidth_UTF(manager, static_cast<uint8_t>(c)), expected);
        }
        SetFontBold_UTF(manager, 0);
    }
}

// Each character of a name the host's face measures is as wide as that face sets it, to the
// nearest whole unit, at the sizes a document's text takes in twips (9 to 14 points): the
// host rows hold advances in 1/2000 em and the width is rounded, not cut. A cut width, or one
// held in 1/200 em, made a line of some ninety characters a word longer than the face's own.
TEST_F(Measure, CharactersMeasureAsTheirFaceSetsThem)
{
    StartWithoutLiberation();
    const std::string chars = "abcdefghijklmnopqrstuvwxyzAEMW .,;7";
    const struct Row {
        const char16_t* name;
        const char* family;
        bool bold;
    } rows[] = {
        {u"Calibri", "Calibri", false},           {u"Calibri", "Calibri", true},
        {u"Cambria", "Cambria", false},           {u"Cambria", "Cambria", true},
        {u"DejaVu Serif", "DejaVu Serif", false}, {u"Nonesuch Sans", "Nonesuch Sans", false},
    };
    for (const Row& r : rows) {
        const std::u16string name(r.name);
        SCOPED_TRACE(testing::Message() << std::string(name.begin(), name.end()) << (r.bold ? " bold" : ""));
        SetName(u"");
        SetName(r.name);
        SetFontBold_UTF(manager, r.bold ? 1 : 0);
        const std::vector<double> em = HostAdvances(r.family, r.bold ? "Bold" : "Book", chars, kHostRowUnitsPerEm);
        ASSERT_EQ(em.size(), chars.size());
        for (int32_t size : {180, 190, 220, 230, 280}) {
            SCOPED_TRACE(size);
            SetFontSize_UTF(manager, size, 1000);
            for (size_t i = 0; i < chars.size(); ++i) {
                SCOPED_TRACE(chars[i]);
                const double exact = em[i] * size / kHostRowUnitsPerEm;
                // Half a unit of rounding, and the row's own half unit scaled to the size.
                EXPECT_NEAR(GetFontCharWidth_UTF(manager, static_cast<uint8_t>(chars[i])), exact,
                            0.5 + 0.5 * size / kHostRowUnitsPerEm + 1e-9);
            }
        }
        SetFontBold_UTF(manager, 0);
    }
}

// A name without a width row draws in the face its widths were measured from: each glyph
// as freetype-py renders the face fc-match gives the name (its bold, italic or bold-italic
// face for the style), unhinted, bit for bit, and the pen moved by that face's advance; an
// italic face is drawn as designed, not slanted again.
TEST_F(Measure, NamesWithoutAWidthRowDrawInTheHostFace)
{
    if (base_testing::EngineFilesOnDevice()) {
        GTEST_SKIP() << "a device reads only its own files, and the host's faces are none of them";
    }
    StartWithoutLiberation();
    const int px = 37;
    const std::u16string text = u"Quartz figs, 7 Jacks! \u00E9\u00DF";
    const struct Row {
        const char16_t* name;
        const char* family;
        bool bold;
        bool italic;
    } rows[] = {
        {u"DejaVu Serif", "DejaVu Serif", false, false},
        {u"Carlito", "Carlito", false, false},
        {u"Carlito", "Carlito", true, false},
        {u"Caladea", "Caladea", false, false},
        {u"Caladea", "Caladea", true, false},
        {u"Carlito", "Carlito", false, true},
        {u"Nonesuch Sans", "Nonesuch Sans", false, false},
        // Rows measured from the faces the host gives these names: drawn in them too.
        {u"Calibri", "Calibri", false, false},
        {u"Calibri", "Calibri", true, false},
        {u"Cambria", "Cambria", false, false},
        {u"Cambria", "Cambria", true, true},
        {u"Times New Roman", "Times New Roman", false, true},
        {u"Arial", "Arial", true, true},
    };
    for (const Row& r : rows) {
        const std::u16string name(r.name);
        SCOPED_TRACE(testing::Message() << std::string(name.begin(), name.end()) << (r.bold ? " bold" : "")
                                        << (r.italic ? " italic" : ""));
        SetName(u"");
        SetName(u"Arial");  // a row before it, which the host face's widths replace
        SetName(r.name);
        SetFontBold_UTF(manager, r.bold ? 1 : 0);
        SetFontItalic_UTF(manager, r.italic ? 1 : 0);
        SetFontSize_UTF(manager, px, 1000);
        RecordingTarget dc;
        Draw(dc, text);
        std::ostringstream program;
        program << "import subprocess, freetype\n"
                   "file = subprocess.run(['fc-match', '-f', '%{file}', '"
                << r.family << ":style="
                << (r.bold && r.italic ? "Bold Italic"
                    : r.bold           ? "Bold"
                    : r.italic         ? "Italic"
                                       : "Regular")
                << "'], capture_output=True, text=True, check=True).stdout\n"
                   "face = freetype.Face(file)\n"
                   "face.set_pixel_sizes(0, "
                << px << ")\n";
        program << "for c in [";
        for (char16_t c : text) {
            program << static_cast<int>(c) << ",";
        }
        program
            << "]:\n"
               "    face.load_char(chr(c), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_NO_HINTING)\n"
               "    g = face.glyph\n"
               "    b = g.bitmap\n"
               "    rows = [bytes(b.buffer[i * b.pitch:i * b.pitch + b.width]).hex() for i in range(b.rows)]\n"
               "    print(c, g.advance.x / 64, g.bitmap_left, g.bitmap_top, b.width, b.rows, ':'.join(rows) or '-')\n";
        std::istringstream lines(RunPython(program.str()));
        size_t drawnIndex = 0;
        // The peer's pen since the glyph before, and the blanks passed: each width is held in
        // 1/2000 em and rounded to whole pixels, a pixel and a little off at most.
        double moved = 0;
        int blanks = 0;
        int32_t lastX = 100;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            int c = 0;
            double advance = 0;
            int left = 0, top = 0, width = 0, height = 0;
            std::string bits;
            fields >> c >> advance >> left >> top >> width >> height >> bits;
            SCOPED_TRACE(c);
            if (c == ' ') {
                moved += advance;
                ++blanks;
                continue;
            }
            ASSERT_LT(drawnIndex, dc.drawn.size());
            const DrawnGlyph& g = dc.drawn[drawnIndex++];
            EXPECT_NEAR(g.x - lastX, moved, 1.1 * (1 + blanks)) << "the pen moves by the face's advances";
            lastX = g.x;
            moved = 0;
            blanks = 0;
            EXPECT_EQ(g.left, left);
            EXPECT_EQ(g.top, px - top);
            ASSERT_EQ(g.width, width);
            ASSERT_EQ(g.rows, height);
            std::ostringstream ours;
            const size_t rowBytes = g.rows > 0 ? g.bits.size() / static_cast<size_t>(g.rows) : 0;
            for (int y = 0; y < g.rows; ++y) {
                ours << (y > 0 ? ":" : "");
                for (int x = 0; x < g.width; ++x) {
                    ours << std::hex << std::setw(2) << std::setfill('0')
                         << static_cast<int>(g.bits[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x)]);
                }
            }
            EXPECT_EQ(ours.str(), bits) << "the face's own glyph, not another fitted to its width";
            moved = advance;
        }
        EXPECT_EQ(drawnIndex, dc.drawn.size());
        SetFontBold_UTF(manager, 0);
        SetFontItalic_UTF(manager, 0);
    }
}

TEST_F(Measure, SkippedCharactersMeasureAndDrawNothing)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 30, 1000);
    for (char16_t c : {u'\t', u'\n', u'\r', u'\u00A0'}) {
        SCOPED_TRACE(static_cast<int>(c));
        RecordingTarget dc;
        EXPECT_EQ(GetFontBCharWidth_UTF(manager, c), 0);
        EXPECT_EQ(font().GetCharWidthExact(c), 0);
        EXPECT_EQ(GetFontCharWidthForString(manager, c), 0);
        EXPECT_EQ(DrawChar_UTF(manager, &dc, 0, 0, c), 0);
        EXPECT_EQ(Draw(dc, std::u16string(1, c)), 0);
        EXPECT_TRUE(dc.drawn.empty());
    }
    RecordingTarget dc;
    EXPECT_EQ(Draw(dc, u"\u3000"), font().GetTableWidth(32, font().fixedPitchBase != 0));
    EXPECT_TRUE(dc.drawn.empty()) << "U+3000 advances by a space and draws nothing";
    EXPECT_EQ(Draw(dc, u"\uE5E5"), 0);
    EXPECT_TRUE(dc.drawn.empty());
}

TEST_F(Measure, ACharacterNoFaceHasDrawsTheReplacementGlyph)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 40, 1000);
    RecordingTarget box;
    int32_t boxAdvance = DrawChar_UTF(manager, &box, 0, 0, 0x25A1);
    ASSERT_EQ(box.drawn.size(), 1u);
    RecordingTarget dc;
    EXPECT_EQ(DrawChar_UTF(manager, &dc, 0, 0, 0xFDD0), boxAdvance);
    ASSERT_EQ(dc.drawn.size(), 1u);
    EXPECT_EQ(dc.drawn[0].width, box.drawn[0].width);
    EXPECT_EQ(dc.drawn[0].rows, box.drawn[0].rows);
    EXPECT_EQ(GetFontBCharWidth_UTF(manager, 0xFDD0), boxAdvance) << "U+25A1's own glyph, not U+2030's";

    RecordingTarget line;
    const int32_t a = GetFontCharWidth_UTF(manager, 'A');
    const int32_t space = font().GetTableWidth(32, font().fixedPitchBase != 0);
    EXPECT_EQ(Draw(line, u"A\uFDD0A"), 2 * a + space);
    ASSERT_EQ(line.drawn.size(), 2u) << "the missing character is not drawn";
    EXPECT_EQ(line.drawn[1].x, 100 + a + space);
}

TEST_F(Measure, DrawingStopsAtTheStringsEnd)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 30, 1000);
    BString ab("AB");
    RecordingTarget whole;
    const int32_t width = DrawString_UTF(manager, &whole, 0, 30, &ab, 2, nullptr);
    // A count past the string and advances for it: only the string's two characters are
    // drawn and only their two advances read.
    const int32_t advances[2] = {0, 0};
    RecordingTarget dc;
    EXPECT_EQ(DrawString_UTF(manager, &dc, 0, 30, &ab, 500, advances), width);
    EXPECT_EQ(dc.drawn.size(), 2u);
    BString none;
    EXPECT_EQ(DrawString_UTF(manager, &dc, 0, 30, &none, 3, nullptr), 0);
    EXPECT_EQ(DrawString_UTF(manager, &dc, 0, 30, nullptr, 3, nullptr), 0);
}

TEST_F(Measure, WorkbookItalicsAdvanceByUprightWidths)
{
    Start(PlatformFontFolder());
    gFennikEngineHooks.getDocType = DocType;
    auto positions = [&](const std::u16string& text, int docType, bool italic) {
        gDocType = docType;
        SetFontItalic_UTF(manager, italic);
        RecordingTarget dc;
        Draw(dc, text);
        std::vector<int32_t> xs;
        for (const DrawnGlyph& g : dc.drawn) {
            xs.push_back(g.x);
        }
        return xs;
    };
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 48, 1000);
    const std::u16string text = u"AVfWj";
    EXPECT_EQ(positions(text, 10, true), positions(text, 10, false)) << "a workbook keeps upright advances";
    // The italic shear leaves a glyph's advance as it was: elsewhere the glyphs advance by
    // their own advances, which are the upright ones.
    EXPECT_EQ(positions(text, 0, true), positions(text, 0, false)) << "the shear moves no pen";
    gDocType = 10;
    SetFontItalic_UTF(manager, true);
    EXPECT_EQ(GetFontCharWidthForString(manager, 'W'),
              (SetFontItalic_UTF(manager, false), GetFontCharWidthForString(manager, 'W')));

    // Where the two paths part: a name no face has and no family face stands for takes its
    // width row, and its glyphs are fitted to it, narrow letters no wider than the family's
    // limit. Elsewhere an italic table character advances by its row's width; in a workbook
    // by the fitted glyph's upright width, which the limit keeps narrower.
    SetName(u"Bodoni");
    ASSERT_EQ(font().family, 13);
    ASSERT_EQ(font().matchedFace, -1);
    ASSERT_EQ(font().familySlot, -1);
    const int32_t px = 96;
    SetFontSize_UTF(manager, px, 1000);
    const std::u16string narrow = u"iiii";
    const std::vector<int32_t> elsewhere = positions(narrow, 0, true);
    const std::vector<int32_t> workbook = positions(narrow, 10, true);
    ASSERT_EQ(elsewhere.size(), narrow.size());
    ASSERT_EQ(workbook.size(), narrow.size());
    const int32_t row = px * 32 / 200;  // Bodoni's i
    SetFontItalic_UTF(manager, false);
    const int32_t fitted = GetFontCharWidthForString(manager, 'i');
    ASSERT_LT(fitted, row - 1) << "the limit narrows the fitted i";
    for (size_t k = 1; k < narrow.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(elsewhere[k] - elsewhere[k - 1], row) << "elsewhere: the row's width";
        EXPECT_EQ(workbook[k] - workbook[k - 1], fitted) << "a workbook: the upright fitted width";
    }
    EXPECT_EQ(workbook, positions(narrow, 10, false)) << "upright in a workbook advances alike";
}

// The workbook's upright pre-pass switches italic off and on again; the glyphs drawn after
// it are still turned by the rotation.
TEST_F(Measure, RotatedWorkbookItalicsStayRotated)
{
    Start(PlatformFontFolder());
    gFennikEngineHooks.getDocType = DocType;
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 48, 1000);
    SetFontItalic_UTF(manager, true);
    auto shapes = [&](int docType) {
        gDocType = docType;
        RecordingTarget dc;
        Draw(dc, u"Hj");
        std::vector<std::pair<int32_t, int32_t>> sizes;
        for (const DrawnGlyph& g : dc.drawn) {
            sizes.emplace_back(g.width, g.rows);
        }
        return sizes;
    };
    const auto upright = shapes(0);
    ASSERT_EQ(upright.size(), 2u);
    ASSERT_NE(upright[0].first, upright[0].second) << "a slanted H is not square";
    SetFontRotate_UTF(manager, 90);
    const auto elsewhere = shapes(0);
    ASSERT_EQ(elsewhere.size(), 2u);
    EXPECT_NEAR(elsewhere[0].first, upright[0].second, 1) << "a turned H is as wide as the upright one is tall";
    EXPECT_NEAR(elsewhere[0].second, upright[0].first, 1);
    EXPECT_EQ(shapes(10), elsewhere);
}

// The symbol set measures as U+2030 unless the name is Japanese; a table character among it
// (U+4EDD, an ideograph) keeps its table width while no face matched the name.
TEST_F(Measure, SymbolSetCharactersMeasureAsPerMille)
{
    Start(PlatformFontFolder());
    SetFontSize_UTF(manager, 60, 1000);
    const uint16_t symbols[] = {0x2010, 0x2116, 0x2500, 0x25A0, 0x3001, 0x301F, 0xFF01, 0xFFE6};
    SetName(u"DejaVu Sans");
    const int32_t perMille = GetFontBCharWidth_UTF(manager, 0x2030);
    ASSERT_GT(perMille, 0);
    for (uint16_t c : symbols) {
        EXPECT_EQ(GetFontBCharWidth_UTF(manager, c), perMille) << std::hex << c;
        EXPECT_EQ(GetFontCharWidthForString(manager, c), GetFontCharWidthForString(manager, 0x2030)) << std::hex << c;
    }
    SetName(u"MS PMincho");
    int own = 0;
    for (uint16_t c : symbols) {
        own += GetFontBCharWidth_UTF(manager, c) != perMille ? 1 : 0;
    }
    EXPECT_GT(own, 0) << "a Japanese name measures each character's own glyph";

    SetName(u"Futura");  // no face of that name: ideographs take the table's width
    ASSERT_EQ(font().matchedFace, -1);
    EXPECT_EQ(GetFontBCharWidth_UTF(manager, 0x4EDD), font().GetTableWidth(0x4E00, false));
    EXPECT_EQ(GetFontBCharWidthExact_UTF(manager, 0x4EDD), font().GetTableWidth(0x4E00, false));
}

TEST_F(Measure, DingbatNamesSubstituteTheirCharacters)
{
    Start();
    SetName(u"Webdings");
    SetFontSize_UTF(manager, 30, 1000);
    RecordingTarget any;
    Draw(any, u"ab\u00E9");
    RecordingTarget ell;
    Draw(ell, u"lll");
    ASSERT_EQ(any.drawn.size(), 3u);
    ASSERT_EQ(ell.drawn.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(any.drawn[i].width, ell.drawn[i].width);
        EXPECT_EQ(any.drawn[i].rows, ell.drawn[i].rows);
        EXPECT_EQ(any.drawn[i].x, ell.drawn[i].x);
    }
    // U+00E9 under Symbol is the symbol face's glyph at U+F0E9; under a name without a face
    // it is the base face's letter, not the cached symbol (both measure from the glyph).
    SetName(u"Symbol");
    RecordingTarget symbol;
    Draw(symbol, u"\u00E9");
    SetName(u"Futura");
    RecordingTarget letter;
    Draw(letter, u"\u00E9");
    RecordingTarget base;
    font().glyphCache->reset_MEMIDHash();
    Draw(base, u"\u00E9");
    ASSERT_EQ(letter.drawn.size(), 1u);
    ASSERT_EQ(base.drawn.size(), 1u);
    EXPECT_EQ(letter.drawn[0].width, base.drawn[0].width);
    EXPECT_EQ(letter.drawn[0].rows, base.drawn[0].rows);
    ASSERT_EQ(symbol.drawn.size(), 1u);
    EXPECT_NE(symbol.drawn[0].rows * 1000 + symbol.drawn[0].width, base.drawn[0].rows * 1000 + base.drawn[0].width);

    SetName(u"Wingdings 2");
    EXPECT_EQ(font().GetWingdingMatchTable(164), 112u);
    EXPECT_EQ(font().GetWingdingMatchTable(165), 165u);
}

TEST_F(Measure, EffectsLandAtTheirOffsets)
{
    Start(PlatformFontFolder());
    SetName(u"DejaVu Sans");
    SetFontSize_UTF(manager, 60, 1000);
    SetFontColor_UTF(manager, 0x10, 0x20, 0x30);
    const uint32_t text = 0x302010;
    const uint32_t white = 0xFFFFFF;
    const uint32_t red = 0x0000FF;
    const int32_t d = 60 / 30 + 1;
    struct Copy {
        int32_t dx;  // from the glyph in the text colour
        int32_t dy;
        uint32_t colour;
    };
    struct Case {
        int emboss;
        int engrave;
        int32_t shadow;
        std::vector<Copy> drawn;  // in drawing order
    };
    const Case cases[] = {
        {0, 0, -1, {{0, 0, text}}},
        {1, 0, -1, {{0, 0, text}, {-1, -1, white}}},
        {0, 1, -1, {{0, 0, text}, {1, 1, white}}},
        {1, 1, -1, {{0, 0, text}, {-1, -1, white}}},  // emboss wins
        {0, 0, static_cast<int32_t>(red), {{d, d, red}, {0, 0, text}}},
        {1, 0, static_cast<int32_t>(red), {{d, d, red}, {0, 0, text}, {-1, -1, white}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.emboss << c.engrave << c.shadow);
        SetFontEmboss_UTF(manager, c.emboss);
        SetFontEngrave_UTF(manager, c.engrave);
        SetFontShadow_UTF(manager, c.shadow);
        RecordingTarget dc;
        Draw(dc, u"A");
        ASSERT_EQ(dc.drawn.size(), c.drawn.size());
        const DrawnGlyph* main = nullptr;
        for (const DrawnGlyph& g : dc.drawn) {
            main = g.colour == text ? &g : main;
        }
        ASSERT_NE(main, nullptr);
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            EXPECT_EQ(dc.drawn[i].x - main->x, c.drawn[i].dx) << i;
            EXPECT_EQ(dc.drawn[i].y - main->y, c.drawn[i].dy) << i;
            EXPECT_EQ(dc.drawn[i].colour, c.drawn[i].colour) << i;
        }
        EXPECT_EQ(main->colour16, (0x10 >> 3) << 11 | (0x20 >> 2) << 5 | (0x30 >> 3));
    }
}

TEST_F(Measure, RatioByWidthAnswers100WhereNoRatioExists)
{
    Start();
    struct Case {
        std::u16string name;
        int32_t width;
        int32_t target;
        int32_t ratio;
    };
    const Case cases[] = {
        {u"", 10, 20, 100},                 // family 0
        {u"Arial", 0, 20, 100},             // zero width
        {u"Garamond", 10, 20, 100},         // no average for family 12
        {u"Arial", 88, 88, 227},            // (88 / 88) / (88 / 200) x 100
        {u"Times New Roman", 80, 40, 125},  // (40 / 80) / (80 / 200) x 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        SetName(c.name);
        EXPECT_EQ(GetRatiobyWidth_UTF(manager, c.width, c.target), c.ratio);
    }
}

}  // namespace
}  // namespace fonts_testing
