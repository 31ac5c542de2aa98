// Byte text at the caret: double-byte codes kept whole, a lone line feed appending a
// paragraph line, the slow road without a caret, and Enter inside a read block.
#include <string>

#include "typing_fixture.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

class ByteInsertion : public Typing {};

TEST_F(ByteInsertion, DoubleByteCodesStayWholeOnBothRoads)
{
    Start({u"ab"});
    CaretAt(2);
    engine().doInsertCSTR("x\xB0\xA1", 3, 0, 0, 0);
    EXPECT_EQ(BodyText(), (std::u16string{u'a', u'b', u'x', 0xB0A1, u'\n'}));
    EXPECT_EQ(caret().column, 4);

    Start({u"ab"});
    caret().setCaretStatus(CCaret::kNone);
    EXPECT_EQ(engine().doSimpleInsertCSTR("q", 1), 0) << "the simple form needs a caret";
    engine().doInsertCSTR("q\xB0\xA1r", 4, 0, 1, 0);
    EXPECT_EQ(BodyText(), (std::u16string{u'a', u'b', u'q', 0xB0A1, u'r', u'\n'})) << "at the text's end";
}

TEST_F(ByteInsertion, ALoneLineFeedAppendsAParagraphLine)
{
    Start({u"ab"});
    CaretAt(2);
    CLine* first = doc->getFirstLine();
    ASSERT_EQ(engine().doSimpleInsertCSTR("\n", 1), 1);
    ASSERT_NE(first->getNext(), nullptr);
    EXPECT_EQ(caret().line, first->getNext());
    EXPECT_EQ(caret().column, 0);
    EXPECT_EQ(first->getNext()->getStatus(CLine::kParaPosition), 3);
    EXPECT_TRUE(first->isParaEnd());
    EXPECT_EQ(BodyText(), u"ab\n\n");
}

TEST_F(ByteInsertion, EnterInABlockOpensAParagraphOnlyAfterContent)
{
    Start({u"ab"});
    CaretAt(1);
    ASSERT_EQ(engine().doInsertEnter_for_HtmlBlock(), 1);
    EXPECT_EQ(BodyText(), u"ab\n\n");
    CLine* added = caret().line;
    ASSERT_NE(added, doc->getFirstLine());
    EXPECT_EQ(added->getStatus(CLine::kParaPosition), 3);

    EXPECT_EQ(engine().doInsertEnter_for_HtmlBlock(), 0) << "an empty line gets no second one";
    EXPECT_EQ(BodyText(), u"ab\n\n");
    EXPECT_EQ(doc->getFirstLine()->getStatus(CLine::kParaPosition), 3);
    EXPECT_EQ(added->getStatus(CLine::kParaPosition), 3);
}

}  // namespace
}  // namespace wordproc_testing
