// The view switched between its pages and the web page: the text goes over and comes back
// laid out as before, the caret kept; the view starts at page 1 or swaps with the saved one.
#include <string>
#include <vector>

#include "typing_fixture.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

class PageModeSwitch : public Typing {
protected:
    void SetUp() override
    {
        Typing::SetUp();
        engine().dpiX = engine().dpiY = 96;
        Start(std::vector<std::u16string>(90, u"a paragraph long enough to fill lines of the page"));
        ASSERT_GE(doc->getEditingTotalPage(), 2);
    }
};

TEST_F(PageModeSwitch, TheTextGoesToTheWebPageAndComesBackAsItWas)
{
    const std::string before = Dump() + LayoutDump();
    CaretAt(2000);
    const int caretAt = MovingEnd();
    struct Case {
        const char* name;
        int reset;
        int switchView;
    } cases[] = {{"view kept", 0, 0}, {"view reset", 1, 1}, {"view swapped", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(engine().changeEditPageMode(1, c.reset, c.switchView), 1);
        EXPECT_TRUE(doc->isWebLayout());
        EXPECT_EQ(doc->getEditingTotalPage(), 1) << "one web page";
        EXPECT_EQ(doc->getFirstLine()->getPage(), doc->webPages.getPage(1));
        EXPECT_EQ(MovingEnd(), caretAt);
        EXPECT_EQ(engine().changeEditPageMode(1, 0, 0), 1) << "already there: nothing moves";
        EXPECT_EQ(doc->getFirstLine()->getPage(), doc->webPages.getPage(1));
        ASSERT_EQ(engine().changeEditPageMode(0, c.reset, c.switchView), 1);
        EXPECT_FALSE(doc->isWebLayout());
        EXPECT_EQ(Dump() + LayoutDump(), before);
        EXPECT_EQ(MovingEnd(), caretAt);
        EXPECT_EQ(AppStatic().bulkInsertion, 0);
    }
}

TEST_F(PageModeSwitch, TheViewStartsAtPageOneOrSwapsWithTheSavedOne)
{
    CCmdEngine& e = engine();
    e.startPage = 2;
    e.endPage = 3;
    e.scrOrgDx = 40;
    e.scrOrgDy = 900;
    e.scrOffsetX = 7;
    e.scrOffsetY = 8;
    ASSERT_EQ(e.changeEditPageMode(1, 1, 1), 1);
    EXPECT_EQ(e.startPage, 1);
    EXPECT_EQ(e.endPage, 1);
    EXPECT_EQ(e.scrOrgDx, 0);
    EXPECT_EQ(e.scrOrgDy, 0);
    EXPECT_EQ(e.scrOffsetX, 0);
    EXPECT_EQ(e.scrOffsetY, 0);
    EXPECT_EQ(e.curPage, 1);

    e.zoom = 150;
    e.savedZoom = 80;
    e.startPage = 1;
    e.savedStartPage = 2;
    e.savedEndPage = 3;
    e.scrOrgDy = 0;
    e.savedScrOrgDy = 700;
    ASSERT_EQ(e.changeEditPageMode(0, 0, 1), 1);
    EXPECT_EQ(e.zoom, 80);
    EXPECT_EQ(e.savedZoom, 150);
    EXPECT_EQ(e.startPage, 2);
    EXPECT_EQ(e.endPage, 3);
    EXPECT_EQ(e.savedStartPage, 1);
    EXPECT_EQ(e.scrOrgDy, 700);
    EXPECT_EQ(e.savedScrOrgDy, 0);
    EXPECT_EQ(e.curPage, 2) << "the first page shown";
    ASSERT_EQ(e.changeEditPageMode(0, 0, 1), 1);
    EXPECT_EQ(e.zoom, 150) << "swapped back";

    CCmdEngine unbound;
    EXPECT_EQ(unbound.changeEditPageMode(1, 0, 0), 0) << "no document";
}

}  // namespace
}  // namespace wordproc_testing
