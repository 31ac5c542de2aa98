#include <string>

#include "wordproc/frame.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class Layout : public WordDoc {};

TEST_F(Layout, AParagraphBreaksIntoLinesOfTheFrameAndKeepsEveryCharacter)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i) {
        text += u"lorem ipsum dolor ";
    }
    uint16_t att = Att(u"Times New Roman", 240);
    AddParagraph(text, att);
    Arrange();
    std::vector<LaidLine> lines = Lines();
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(BodyText(), text + u"\n");
    for (const LaidLine& l : lines) {
        EXPECT_FALSE(l.dirty);
        EXPECT_EQ(l.positions.size(), l.text.size() + 1);
        EXPECT_LE(l.positions.back(), BodyFrame()->width() + 40);
    }
    EXPECT_EQ(lines[1].base - lines[0].base, 360);
}

}  // namespace
}  // namespace wordproc_testing
