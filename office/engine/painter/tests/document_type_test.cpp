#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter_fixture.h"
#include "rt/engine_context.h"

namespace {

using painter_testing::PainterTest;

struct ExtensionCase {
    const char* path;
    int result;
    uint16_t filterMode;
    int extensionId;
    int errorCode;  // when refused
};

class DocumentType : public PainterTest {};

TEST_F(DocumentType, ExtensionMapDecidesFilterModeAndIdOrRefuses)
{
    const ExtensionCase cases[] = {
        {"/docs/report.DOC", 1, 1, 2, 0}, {"/docs/photo.JPEG", 1, 16, 22, 0},  {"/docs/page.mhtml", 1, 1, 10, 0},
        {"/docs/a.Kdw", 1, 0, 0, 0},      {"/docs/deck.pptx", 1, 4100, 19, 0}, {"/docs/book.xlsx", 1, 4098, 20, 0},
        {"/docs/table.csv", 1, 2, 40, 0}, {"/docs/notes.txt", 1, 32, 12, 0},   {"/docs/seven.abcdefg", 0, 0, 0, -3},
        {"/docs/nodot", 0, 0, 0, -3},     {"/docs/macro.xlsm", 0, 0, 0, -3},   {"/my.folder/file", 0, 0, 0, -3},
        {nullptr, 0, 0, 0, -4},
    };
    for (const ExtensionCase& c : cases) {
        SCOPED_TRACE(c.path != nullptr ? c.path : "null");
        painter_testing::ResetEngineState();
        EXPECT_EQ(checkDocumentFilename(c.path), c.result);
        if (c.result == 1) {
            EXPECT_STREQ(getDocFileName(), c.path);
            EXPECT_EQ(getFilterMode(), c.filterMode);
            EXPECT_EQ(getDocExt(), c.extensionId);
        } else {
            EXPECT_EQ(g_FennikThreadAtom.errorCode, c.errorCode);
            EXPECT_STREQ(getDocFileName(), "");
        }
    }
}

TEST_F(DocumentType, UnknownExtensionSetsOpenResultAndPicturesSetTheViewKind)
{
    EXPECT_EQ(checkDocumentFilename("/a.xlsm"), 0);
    EXPECT_EQ(g_FennikThreadAtom.loadResult, -3);
    EXPECT_EQ(checkDocumentFilename("/a.png"), 1);
    EXPECT_EQ(g_FennikThreadAtom.viewKind, 2);
}

TEST_F(DocumentType, PathPastTheFileNameFieldIsRefusedNeverCut)
{
    ASSERT_EQ(checkDocumentFilename("/kept.doc"), 1);
    for (size_t length : {size_t{1023}, size_t{1024}, size_t{5000}}) {
        std::string path(length - 4, 'a');
        path += ".doc";
        SCOPED_TRACE(length);
        g_FennikThreadAtom.errorCode = 1;
        const int result = checkDocumentFilename(path.c_str());
        if (length <= 1023) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(std::strlen(getDocFileName()), length);
            ASSERT_EQ(checkDocumentFilename("/kept.doc"), 1);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(g_FennikThreadAtom.errorCode, -4);
            EXPECT_STREQ(getDocFileName(), "/kept.doc");
        }
    }
}

TEST_F(DocumentType, BreakStrings)
{
    struct BreakCase {
        std::vector<uint16_t> text;
        int result;
    };
    const BreakCase cases[] = {
        {{}, 1},
        {{'-', ' ', '-', '-'}, 1},
        {{'a', '.'}, 0},
        {{' ', '\t'}, 0},
        {{0x0A, 0x0D, 0x0D0A, 0x0900, 0x5B00, 0x200C, 0x266B, 0xBB}, 1},
        {{0x266C}, 0},
        {{'0'}, 0},
    };
    for (const BreakCase& c : cases) {
        std::vector<uint16_t> text = c.text;
        text.push_back(0);
        EXPECT_EQ(IsBreakString(text.data()), c.result) << "first unit " << (c.text.empty() ? 0 : c.text[0]);
    }
}

TEST_F(DocumentType, FixedWidthViewOnlyForTheHtmlFamily)
{
    Tqcontext.viewer.fixedWidthHtml = 1;
    for (const char* path : {"/a.htm", "/a.html", "/a.mht", "/a.mhtml"}) {
        ASSERT_EQ(checkDocumentFilename(path), 1);
        EXPECT_EQ(IsFixedWidthView(&painter), 1) << path;
    }
    ASSERT_EQ(checkDocumentFilename("/a.sms"), 1);
    EXPECT_EQ(IsFixedWidthView(&painter), 0);
    ASSERT_EQ(checkDocumentFilename("/a.htm"), 1);
    Tqcontext.viewer.fixedWidthHtml = 0;
    EXPECT_EQ(IsFixedWidthView(&painter), 0);
}

}  // namespace
