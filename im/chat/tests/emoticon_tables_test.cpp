// The ten tables: their sizes, the invariants the scans rely on, and the rows users name.
#include <gtest/gtest.h>

#include "imchat/emoticon_tables.h"

namespace {

using Kwd::Base::String;

struct NetworkTables {
    int isp;
    std::size_t rows;
    const char* folder;
};

const NetworkTables kNetworks[] = {{0, 75, "msn"}, {1, 60, "yahoo"}, {2, 12, "GTalk"}, {3, 16, "aim"}, {4, 28, "icq"}};

TEST(ImEmoticonTables, EachNetworkHasItsRowCountAndTheTwoTablesShareCodesRowByRow)
{
    for (const NetworkTables& net : kNetworks) {
        SCOPED_TRACE(net.folder);
        const EmoticonTable* inline_ = InlineEmoticons(net.isp);
        ASSERT_NE(inline_, nullptr);
        const EmoticonTable& picker = PickerEmoticons(net.isp);
        ASSERT_EQ(inline_->size(), net.rows);
        ASSERT_EQ(picker.size(), net.rows);
        for (std::size_t row = 0; row < net.rows; ++row) {
            const EmoticonRow& a = (*inline_)[row];
            const EmoticonRow& b = picker[row];
            EXPECT_EQ(a.code, b.code);
            EXPECT_GE(a.code.GetLength(), 2);
            const std::string inlinePath = a.path.ToUtf8();
            const std::string pickerPath = b.path.ToUtf8();
            EXPECT_EQ(inlinePath.rfind(std::string(net.folder) + "/Emoticon/emo", 0), 0u) << inlinePath;
            EXPECT_EQ(pickerPath.rfind(std::string(net.folder) + "/Emoticon_List/emo", 0), 0u) << pickerPath;
            EXPECT_EQ(inlinePath.substr(inlinePath.size() - 9), pickerPath.substr(pickerPath.size() - 9));
        }
    }
}

TEST(ImEmoticonTables, NoCodeTwiceAndAContainingCodeStandsBeforeTheCodeItHolds)
{
    for (const NetworkTables& net : kNetworks) {
        SCOPED_TRACE(net.folder);
        const EmoticonTable& table = *InlineEmoticons(net.isp);
        for (std::size_t i = 0; i < table.size(); ++i) {
            for (std::size_t j = 0; j < table.size(); ++j) {
                if (i == j) {
                    continue;
                }
                String outer = table[i].code;
                String inner = table[j].code;
                if (EmoticonsIgnoreCase(net.isp)) {
                    table[i].code.ToUpper(outer);
                    table[j].code.ToUpper(inner);
                }
                EXPECT_NE(outer, inner) << "rows " << i << " and " << j;
                int at = -1;
                if (!IsFailed(outer.IndexOf(inner, 0, at)) && at >= 0) {
                    EXPECT_LT(i, j) << outer.ToUtf8() << " holds " << inner.ToUtf8();
                }
            }
        }
    }
}

TEST(ImEmoticonTables, RowsTheScreensName)
{
    struct Row {
        int isp;
        int row;
        const char* code;
        const char* path;
    };
    const Row rows[] = {
        {1, 53, ":)", "yahoo/Emoticon/emo01.png"},        {1, 24, "\\m/", "yahoo/Emoticon/emo30.png"},
        {1, 16, ":\">", "yahoo/Emoticon/emo22.png"},      {0, 69, "*-)", "msn/Emoticon/emo71.png"},
        {0, 68, "(bah)", "msn/Emoticon/emo69.png"},       {0, 74, "('.')", "msn/Emoticon/emo76.png"},
        {3, 10, "O:-)", "aim/Emoticon/emo12.png"},        {3, 11, ":-\\", "aim/Emoticon/emo13.png"},
        {4, 22, "*THUMBS UP*", "icq/Emoticon/emo24.png"}, {2, 10, "<3", "GTalk/Emoticon/emo11.png"},
    };
    for (const Row& r : rows) {
        const EmoticonRow& got = (*InlineEmoticons(r.isp))[static_cast<std::size_t>(r.row)];
        EXPECT_EQ(got.code.ToUtf8(), r.code);
        EXPECT_EQ(got.path.ToUtf8(), r.path);
    }
    for (const EmoticonRow& row : emoticon_msn) {
        EXPECT_EQ(row.path.ToUtf8().find("emo70"), std::string::npos);
    }
}

TEST(ImEmoticonTables, OtherNetworksHaveNoInlineTableAndThePickerFallsBackToIcq)
{
    EXPECT_EQ(InlineEmoticons(5), nullptr);
    EXPECT_EQ(InlineEmoticons(10), nullptr);
    EXPECT_EQ(InlineEmoticons(-1), nullptr);
    EXPECT_EQ(&PickerEmoticons(10), &emoticon_list_icq);
}

}  // namespace
