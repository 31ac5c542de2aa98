// The editors' queries answer from the document itself: the caret's paragraph in points, the
// caret's place in its paragraph and in the text, the modified flag.
#include "painter/word_editor_queries.h"

#include <cstring>

#include "wordproc/app_static.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "editor_document.h"

namespace wordproc_testing {
namespace {

class WordEditorQueries : public EditorDocument {
protected:
    void SetUp() override
    {
        EditorDocument::SetUp();
        CParaAtt hanging;
        hanging.paraFlags = (hanging.paraFlags & 0xF0) | 1;  // centred
        hanging.leftIndent = 720;
        hanging.rightIndent = 410;
        hanging.firstIndent = -360;
        hanging.lineSpaceKind = CParaAtt::kPercent;
        hanging.lineSpace = 150;
        hanging.spaceBefore = 240;
        hanging.spaceAfter = 130;
        first = AddParagraph(u"First paragraph", serif);
        second = AddParagraph(u"Second one", serif, doc->paraAttArray.getAttrID(hanging));
        ArrangeMarkedLines();
    }
    void CaretAt(CLine* line, int column, uint8_t status = CCaret::kCaret)
    {
        CCaret& caret = doc->cmdEngine.caret;
        caret.status = status;
        caret.line = line;
        caret.anchorLine = line;
        caret.frame = line->getFrame();
        caret.column = column;
    }

    CLine* first = nullptr;
    CLine* second = nullptr;
};

// A hanging indent of -360 twips reads -18 points with the hanging flag; a percentage line
// spacing of 150 reads percent 1 and 150; the rest in points; the caret line's height.
TEST_F(WordEditorQueries, TheCaretsParagraphIsReadInPoints)
{
    CaretAt(second, 3);
    _tagGUISETPARAATTINFO info{};
    ASSERT_EQ(GetParaAttInfo_ZAD(&info), 1);
    EXPECT_EQ(info.alignment, 1);
    EXPECT_EQ(info.leftIndent, 36);
    EXPECT_EQ(info.rightIndent, 21) << "410 twips round to 21 points";
    EXPECT_EQ(info.hanging, 1);
    EXPECT_EQ(info.firstIndent, -18);
    EXPECT_EQ(info.spacingIsPercent, 1);
    EXPECT_EQ(info.lineSpacing, 150);
    EXPECT_EQ(info.spaceBefore, 12);
    EXPECT_EQ(info.spaceAfter, 7);
    EXPECT_EQ(info.lineHeight, second->getHeightWidthoutAnchor());
    // A selection reads its anchor's paragraph.
    CaretAt(first, 0, CCaret::kSelection);
    ASSERT_EQ(GetParaAttInfo_ZAD(&info), 1);
    EXPECT_EQ(info.hanging, 0);
    EXPECT_EQ(info.alignment, 0);
    // Without a caret nothing is answered.
    CaretAt(first, 0, CCaret::kNone);
    EXPECT_EQ(GetParaAttInfo_ZAD(&info), 0);
}

// The caret's paragraph and character; the very start and the very end of the text.
TEST_F(WordEditorQueries, TheCaretsPlaceInTheText)
{
    int32_t paragraph = -1;
    int32_t character = -1;
    CaretAt(second, 4);
    ASSERT_EQ(GetCharPos_ZAD(&paragraph, &character), 1);
    EXPECT_EQ(paragraph, 1);
    EXPECT_EQ(character, 4);
    EXPECT_EQ(GetCaretPos_ZAD(), 0);
    CaretAt(first, 0);
    EXPECT_EQ(GetCaretPos_ZAD(), 1);
    CaretAt(second, second->getCharNum() - 1);
    EXPECT_EQ(GetCaretPos_ZAD(), 2);
    CaretAt(first, first->getCharNum() - 1);
    EXPECT_EQ(GetCaretPos_ZAD(), 0) << "the end of a paragraph that is not the last";
    CaretAt(second, 4, CCaret::kSelection);
    EXPECT_EQ(GetCharPos_ZAD(&paragraph, &character), 0);
}

TEST_F(WordEditorQueries, TheModifiedFlagAndTheBookmarks)
{
    doc->setModifiedFlag(1);
    EXPECT_EQ(GetDocModified_ZAD(), 1);
    // The status says modified, nothing to undo or redo, no fiber in the way; the bits are
    // added to what the caller had.
    long status = 0x100;
    ASSERT_EQ(GetEditStauts_ZAD(&status), 1);
    EXPECT_EQ(status, 0x100 | kEditModified | kEditNoBackgroundFiber);
    doc->setModifiedFlag(0);
    EXPECT_EQ(GetDocModified_ZAD(), 0);
    EXPECT_EQ(GetBookMarkCnt_ZAD(), 0);
    EXPECT_EQ(GetProtectStatus_ZAD(), 0);
    doc->editProtected = 1;
    doc->readOnlyRecommended = 1;
    EXPECT_EQ(GetProtectStatus_ZAD(), 12);
    EXPECT_EQ(GetEditProtect_ZAD(), 1);
    doc->editProtected = 0;
    EXPECT_EQ(GetEditProtect_ZAD(), 0);
}

// What the editor can do now, read at the record's byte positions.
struct OpRecord {
    int32_t kind = 0;
    uint8_t copy = 0;
    uint8_t paste = 0;
    int32_t flags = 0;
    uint8_t clipboard = 0;
};

OpRecord ReadOpInfo(int expectedAnswer)
{
    uint8_t bytes[kOpInfoRecordBytes];
    std::memset(bytes, 0xAB, sizeof bytes);
    EXPECT_EQ(GetZADOpInfo_ZAD(bytes), expectedAnswer);
    OpRecord record;
    std::memcpy(&record.kind, bytes, sizeof record.kind);
    record.copy = bytes[4];
    record.paste = bytes[5];
    std::memcpy(&record.flags, bytes + 8, sizeof record.flags);
    record.clipboard = bytes[56];
    return record;
}

// A plain caret lets text be typed (the screens bring the keypad for kind 1); a selection lets
// it be copied; the clipboard's content lets it be pasted; no caret is kind -1 and nothing else.
TEST_F(WordEditorQueries, TheEditingStateFollowsTheCaretAndTheClipboard)
{
    CaretAt(second, 4);
    OpRecord op = ReadOpInfo(1);
    EXPECT_EQ(op.kind, kOpCaret);
    EXPECT_EQ(op.copy, 0);
    EXPECT_EQ(op.paste, 0);
    EXPECT_EQ(op.flags, kEditTextInput | kEditNoBackgroundFiber);
    EXPECT_EQ(op.clipboard, 0);

    CaretAt(first, 5, CCaret::kSelection);
    doc->cmdEngine.caret.anchorColumn = 0;
    AppStatic().clipboard.reset(doc->cmdEngine.getDataXferData());
    ASSERT_NE(AppStatic().clipboard, nullptr);
    op = ReadOpInfo(1);
    EXPECT_EQ(op.kind, kOpTextSelection);
    EXPECT_EQ(op.copy, 1);
    EXPECT_EQ(op.paste, 1);
    EXPECT_EQ(op.clipboard, 1);

    CaretAt(first, 0, CCaret::kNone);
    op = ReadOpInfo(1);
    EXPECT_EQ(op.kind, kOpObjectsOrPaste) << "only a paste possible";
    EXPECT_EQ(op.paste, 1);
    AppStatic().clipboard.reset();

    doc->cmdEngine.caret.line = nullptr;
    op = ReadOpInfo(0);
    EXPECT_EQ(op.kind, kOpNoCaret);
    EXPECT_EQ(op.flags, 0);
    EXPECT_EQ(GetZADOpInfo_ZAD(nullptr), 0);
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

// The font list leaves the symbol fonts out, whatever their case; the count keeps them all
// (beside the table's own default face).
TEST_F(WordEditorQueries, TheFontListLeavesSymbolFontsOut)
{
    doc->fontArray.init();
    for (const char* face : {"Symbol", "Arial", "WINGDINGS"}) {
        doc->fontArray.getFontID(face);
    }
    int16_t count = 0;
    ASSERT_EQ(GetUseFontCount_ZAD(nullptr, &count), 1);
    EXPECT_EQ(count, 4);
    char buffers[4][kFaceNameBytes] = {"x", "x", "untouched", "untouched"};
    char* names[4] = {buffers[0], buffers[1], buffers[2], buffers[3]};
    ASSERT_EQ(GetUseFontName_ZAD(nullptr, names), 1);
    EXPECT_STREQ(buffers[0], "Times New Roman");
    EXPECT_STREQ(buffers[1], "Arial");
    EXPECT_STREQ(buffers[2], "untouched");
}

// A bookmark's name comes back as UTF-8; an index outside the bookmarks answers 0.
TEST_F(WordEditorQueries, BookmarkNamesByIndex)
{
    CLocation start;
    start.setLocation(first, 0, -1);
    ASSERT_NE(doc->bookmarkArray.addItem(BString::fromLatin1("chapter"), start, start), nullptr);
    char name[kBookmarkNameBytes] = {};
    EXPECT_EQ(GetBookMarkCnt_ZAD(), 1);
    ASSERT_EQ(GetBookMarkInfo_ZAD(0, name), 1);
    EXPECT_STREQ(name, "chapter");
    EXPECT_EQ(GetBookMarkInfo_ZAD(1, name), 0);
    EXPECT_EQ(GetBookMarkInfo_ZAD(-1, name), 0);
}

}  // namespace
}  // namespace wordproc_testing
