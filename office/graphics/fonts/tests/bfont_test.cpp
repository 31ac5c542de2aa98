// BFont: attributes reach the font manager in full when another font was used last and only
// when changed when it was this one; CJK and Hangul widths without the manager; names cut
// at 32 characters; units.
#include "font_fixture.h"
#include "fonts/bfont.h"

namespace fonts_testing {
namespace {

class Font : public FontEngine {};

// Counts the names the manager is given through the font object's cached UTF-16 name.
bool ManagerNameIs(FennikFont& f, const std::u16string& name)
{
    return f.nameUTF16 != nullptr && f.nameUTF16Length == static_cast<int32_t>(name.size()) &&
           std::u16string(reinterpret_cast<const char16_t*>(f.nameUTF16), name.size()) == name;
}

TEST_F(Font, AppliesInFullOnlyAfterAnotherFont)
{
    Start(PlatformFontFolder());
    BFont a;
    BFont b;
    a.setFontName(reinterpret_cast<const uint16_t*>(u"Arial"), 5);
    a.setFontSize(30, 1000);
    b.setFontName(reinterpret_cast<const uint16_t*>(u"Verdana"), 7);
    b.setFontSize(44, 1000);
    b.setBold(1);

    a.getCharWidth('A');
    EXPECT_EQ(manager->currentFont, &a);
    EXPECT_TRUE(ManagerNameIs(font(), u"Arial"));
    EXPECT_EQ(font().size, 30);
    EXPECT_EQ(a.dirty, 0u);

    b.getCharWidth('A');
    EXPECT_TRUE(ManagerNameIs(font(), u"Verdana"));
    EXPECT_EQ(font().bold, 1);

    a.getCharWidth('A');  // a again: every attribute, bold included, is sent
    EXPECT_TRUE(ManagerNameIs(font(), u"Arial"));
    EXPECT_EQ(font().bold, 0);
    EXPECT_EQ(font().size, 30);

    // The same font twice: nothing is sent until a setter changes it.
    font().SetBold(true);
    a.getCharWidth('A');
    EXPECT_EQ(font().bold, 1) << "not applied again";
    a.setItalic(1);
    a.getCharWidth('A');
    EXPECT_EQ(font().italic, 1);
    EXPECT_EQ(font().bold, 1) << "only the changed attributes are sent";
    EXPECT_EQ(font().size, 30) << "the size always is";

    {
        BFont passing;
        passing.setFontSize(12, 1000);
    }
    EXPECT_EQ(manager->currentFont, nullptr) << "a destroyed font makes the manager forget";
    a.getCharWidth('A');
    EXPECT_EQ(font().bold, 0) << "so a is applied in full again";
}

TEST_F(Font, CjkAndHangulWidthsNeedNoManager)
{
    Start();
    BFont f;
    f.setFontSize(10, 1000);
    f.setFontWidthRatio(150);
    struct Case {
        uint16_t c;
        bool fixed;
    };
    const Case cases[] = {{0xAC00, true},  {0x1100, true},  {0x11F9, true},  {0x3131, true}, {0x318E, true},
                          {0x3400, true},  {0x4E00, true},  {0x9FAF, true},  {0xF900, true}, {0xD7A3, true},
                          {0x3130, false}, {0x33FF, false}, {0x318F, false}, {0x11FA, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        manager->currentFont = nullptr;
        int32_t w = f.getBCharWidth(c.c);
        if (c.fixed) {
            EXPECT_EQ(w, 15);
            EXPECT_EQ(manager->currentFont, nullptr) << "the manager was not asked";
            EXPECT_EQ(f.getBCharWidthExactEx(c.c), 15);
        } else {
            EXPECT_EQ(manager->currentFont, &f) << "measured by the manager";
        }
    }
    f.setFontWidthRatio(0);
    EXPECT_EQ(f.widthRatio, 100);
    BString hangul(reinterpret_cast<const BChar*>(u"\uAC00\uAC01"), 2);
    EXPECT_EQ(f.getStringWidth(&hangul), 20);
    EXPECT_EQ(f.getStringWidth(static_cast<const BString*>(nullptr)), 0);
    EXPECT_EQ(f.getBCharsWidthExact(nullptr, 0, 3), 0);
}

TEST_F(Font, SettersAndTheirDirtyBits)
{
    Start();
    BFont f;
    EXPECT_EQ(f.size, 10);
    EXPECT_EQ(f.horizScale, 1000);
    EXPECT_EQ(f.shadow, -1);
    struct Case {
        const char* name;
        void (*set)(BFont&);
        uint32_t dirty;
        bool resetsMatrix;
    };
    const Case cases[] = {
        {"name", [](BFont& x) { x.setFontName(reinterpret_cast<const uint16_t*>(u"Gulim"), 5); }, 0x1, true},
        {"info", [](BFont& x) { x.setFontInfo(0, 1, 1, 1, 1, 3, 10, 1); }, 0x1FE, true},
        {"attribute", [](BFont& x) { x.setFontAttribute(12, 1, 0, 1, 2, 3, 900); }, 0x306, true},
        {"size", [](BFont& x) { x.setFontSize(12, 1000); }, 0x100, true},
        {"units", [](BFont& x) { x.setFontCoordinateType(2, 100, 96, 96); }, 0x400, true},
        {"ratio", [](BFont& x) { x.setFontWidthRatio(80); }, 0x1000, false},
        {"background", [](BFont& x) { x.setFontBackground(1, 2, 3); }, 0x800, false},
        {"emboss", [](BFont& x) { x.setFontEmboss(1); }, 0x4000, false},
        {"engrave", [](BFont& x) { x.setFontEngrave(1); }, 0x8000, false},
        {"scale", [](BFont& x) { x.setFontHorizScaling(500); }, 0x2000, false},
        {"colour", [](BFont& x) { x.setFontColor(0x030201u); }, 0x200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BFont x;
        x.matrixMode = 5;
        c.set(x);
        EXPECT_EQ(x.dirty, c.dirty);
        EXPECT_EQ(x.matrixMode, c.resetsMatrix ? 0 : 5);
    }
    BFont info;
    info.setFontInfo(-4, 0, 0, 0, 0, -1, 0, 0);
    EXPECT_EQ(info.size, 1) << "a size of 0 or less becomes 1";
    EXPECT_EQ(f.setFontColor(1, 2, 3), 0u);
    EXPECT_EQ(f.setFontColor(0), 0x030201u);
    EXPECT_EQ(f.setFontSize(33, 1000), 10);

    std::u16string forty(40, u'x');
    f.setFontName(reinterpret_cast<const uint16_t*>(forty.data()), 40);
    EXPECT_EQ(f.nameLen, 32) << "a longer name keeps its first 32 characters";

    BFont r;
    EXPECT_EQ(r.setFontRotate(0), 0);
    EXPECT_EQ(r.dirty, 0u) << "no angle before and none now: nothing happens";
    EXPECT_EQ(r.setFontRotate(90), 0);
    EXPECT_EQ(font().rotation, 270) << "sent at once";
    EXPECT_EQ(r.setFontRotate(-30), 90);
    EXPECT_EQ(r.getRotateAngle(), -30);
}

// The size, sent every time, puts the manager upright: a rotated font keeps its angle through
// any later change of another attribute.
TEST_F(Font, ARotatedFontStaysRotatedAfterOtherChanges)
{
    Start();
    BFont f;
    f.setFontSize(30, 1000);
    f.setFontRotate(90);
    f.getCharWidth('A');
    ASSERT_EQ(font().rotation, 270);
    const std::pair<const char*, void (*)(BFont&)> changes[] = {
        {"colour", [](BFont& x) { x.setFontColor(0x0000FFu); }},
        {"size", [](BFont& x) { x.setFontSize(31, 1000); }},
        {"bold", [](BFont& x) { x.setBold(1); }},
    };
    for (const auto& [why, change] : changes) {
        SCOPED_TRACE(why);
        change(f);
        f.getCharWidth('A');
        EXPECT_EQ(font().rotation, 270);
    }
    f.setFontRotate(0);
    f.getCharWidth('A');
    EXPECT_EQ(font().rotation, 0);
}

TEST_F(Font, CoordinateConversions)
{
    Start();
    struct Case {
        uint8_t type;
        int32_t value;
        int32_t toDevice;
        int32_t toTwips;
    };
    const Case cases[] = {
        {0, 77, 77, 77}, {1, 200, 10, 4000}, {1, 210, 11, 4200}, {2, 1440, 96, 21600}, {2, 15, 1, 225}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        BFont f;
        f.setFontCoordinateType(c.type, 100, 96, 96);
        EXPECT_EQ(f.GetCoordinateX(c.value, false), c.toDevice);
        EXPECT_EQ(f.GetCoordinateY(c.value, false), c.toDevice);
        EXPECT_EQ(f.GetCoordinateX(c.value, true), c.toTwips);
    }
}

}  // namespace
}  // namespace fonts_testing
