// Text put in at the caret takes the attribute the caret took where it landed: that of the
// character before it, at a paragraph's start that of the one after, and after white space
// that of the word that follows. Over a selection that is where its moving end landed.
#include <string>

#include "typing_fixture.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

class TypingAttribute : public Typing {
protected:
    static constexpr uint16_t kSmall = 200;
    static constexpr uint16_t kLarge = 300;
    // "aaaa bbbb cccc" / "dddd": the codes 5 to 9 ("bbbb ") and the second paragraph large.
    void StartSized()
    {
        Start({u"aaaa bbbb cccc", u"dddd"});
        BodyCopy copy = Copy();
        for (auto& paragraph : copy.attributes) {
            for (CTextAtt& a : paragraph) {
                a.engSize = a.hanSize = kSmall;
            }
        }
        for (CTextAtt& mark : copy.marks) {
            mark.engSize = mark.hanSize = kSmall;
        }
        for (int i = 5; i <= 9; ++i) {
            copy.attributes[0][static_cast<size_t>(i)].engSize = kLarge;
            copy.attributes[0][static_cast<size_t>(i)].hanSize = kLarge;
        }
        for (CTextAtt& a : copy.attributes[1]) {
            a.engSize = a.hanSize = kLarge;
        }
        Rebuild(copy);
    }
    // The caret put where a tap puts it, at `to`; a selection from `from` when they differ.
    void Place(int from, int to)
    {
        const CLocation at = At(to);
        caret().update(at.line, at.index, CCaret::kCaret, 1, 0);
        if (from != to) {
            const CLocation anchor = At(from);
            caret().updateMS(anchor.line, anchor.index, -1);
            caret().setCaretStatus(CCaret::kSelection);
        }
    }
    uint16_t SizeAt(int offset)
    {
        const CLocation at = At(offset);
        return doc->textAttArray.getAttr(at.line->getCharSet(at.index)->attrId)->engSize;
    }
};

TEST_F(TypingAttribute, TypedTextTakesWhatTheCaretTookWhereItLanded)
{
    const struct {
        const char* name;
        int from;
        int to;
        uint16_t size;
    } rows[] = {
        {"after a word, before white space", 9, 9, kLarge},
        {"after white space, before a word", 5, 5, kLarge},
        {"after large white space, before a small word", 10, 10, kSmall},
        {"inside a word", 7, 7, kLarge},
        {"at a paragraph's start, after a small mark", 15, 15, kLarge},
        {"at the text's start", 0, 0, kSmall},
        {"over a selection whose moving end is its last character", 2, 7, kLarge},
        {"over a selection whose moving end is its first character", 7, 2, kSmall},
        {"over a selection ending after white space, before a small word", 6, 10, kSmall},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StartSized();
        Place(row.from, row.to);
        engine().doInsertString(reinterpret_cast<const uint16_t*>(u"xy"), 2, 1, 1, 0, 0);
        const int at = std::min(row.from, row.to);
        ASSERT_EQ(BodyText().substr(static_cast<size_t>(at), 2), u"xy");
        EXPECT_EQ(SizeAt(at), row.size);
        EXPECT_EQ(SizeAt(at + 1), row.size);
    }
}

}  // namespace
}  // namespace wordproc_testing
