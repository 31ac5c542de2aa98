// The presentation part: lists, slide size, the default text style and the open of the
// package (encrypted, missing parts).
#include <gtest/gtest.h>

#include "ppt/qbimporter.h"
#include "pptx/pptx_importer.h"
#include "pptx_fixture.h"

namespace {

using pptx_testing::PptxTest;

class PresentationTest : public PptxTest {};

TEST_F(PresentationTest, ADocumentOfThePptxKindStartsWithoutErrors)
{
    QbDocumentX doc;
    EXPECT_EQ(doc.ErrorCode(), 1);
    EXPECT_TRUE(doc.IsPptx());
    ASSERT_NE(doc.Manager(), nullptr);
    EXPECT_EQ(doc.Manager()->pptManager, doc.Importer());
}

}  // namespace
