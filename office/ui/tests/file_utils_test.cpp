// The file screens' utilities: sizes as text, paths joined within their buffer, types by
// extension, name checks, the listing's order and the navigator's listing of the card.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/tqVoidList.h"
#include "file_ops_fixture.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileUtils.h"

namespace {

class FileUtils : public FileOpsTest {};

TEST_F(FileUtils, SizesReadInTheirUnitWithTheDigitsTheyHave)
{
    const struct {
        uint32_t size;
        const char* text;
    } rows[] = {
        {1000, "1000Bytes"},
        {1536, "1.51KB"},
        {25u * 1024 * 1024 + 1024, "25.0MB"},
        // One decimal is the tenths, not the hundredths cut to one digit (it read 25.5MB).
        {25u * 1024 * 1024 + 52224, "25.0MB"},
        {25u * 1024 * 1024 + 524288, "25.5MB"},
        // The last remainders of a unit would read .100 to .102.
        {2047, "1.99KB"},
        {100u * 1024, "100KB"},
        {1u << 30, "1.00GB"},
    };
    host.Call([&] {
        for (const auto& row : rows) {
            tqcCString text;
            dvFileUtils::GetSizeString(text, row.size);
            EXPECT_STREQ(text, row.text) << row.size;
        }
    });
}

TEST_F(FileUtils, APathIsJoinedOnlyWhenItFitsItsBuffer)
{
    char out[16];
    std::strcpy(out, "keep");
    EXPECT_EQ(dvFileUtils::ConcatFileNameAndPath(out, 16, "name.txt", "sdc:///"), 1);
    EXPECT_STREQ(out, "sdc:///name.txt") << "15 bytes and the terminator";
    std::strcpy(out, "keep");
    EXPECT_EQ(dvFileUtils::ConcatFileNameAndPath(out, 16, "name.txt", "sdc:///a"), 0);
    EXPECT_STREQ(out, "keep") << "one byte too long: untouched";
    char folder[32] = "sdc:///a";
    EXPECT_EQ(dvFileUtils::ConcatFileNameAndPath(folder, sizeof(folder), "b.doc", folder), 1);
    EXPECT_STREQ(folder, "sdc:///a/b.doc") << "the output may be the folder";
    char name[8];
    char parent[16];
    EXPECT_EQ(dvFileUtils::SplitFileNameAndPath("sdc:///x/longname.txt", name, sizeof(name), parent, sizeof(parent)),
              0);
    EXPECT_EQ(dvFileUtils::SplitFileNameAndPath("sdc:///x/a.txt", name, sizeof(name), parent, sizeof(parent)), 1);
    EXPECT_STREQ(name, "a.txt");
    EXPECT_STREQ(parent, "sdc:///x/");
    EXPECT_EQ(dvFileUtils::IsSubDirectory("sdc:///A", "sdc:///A/sub"), 1);
    EXPECT_EQ(dvFileUtils::IsSubDirectory("sdc:///A/", "sdc:///A"), 1);
    EXPECT_EQ(dvFileUtils::IsSubDirectory("sdc:///A", "sdc:///AB"), 0);
    EXPECT_EQ(dvFileUtils::IsInDirectory("sdc:///A/", "sdc:///A/x.txt"), 1);
}

TEST(FileNames, ARenamedNameIsCopiedOnlyWhenItLeavesTheTerminator)
{
    char target[8] = {};
    EXPECT_EQ(dvFileUtils::SetFileReName("1234567", target, sizeof(target)), 1);
    EXPECT_STREQ(target, "1234567");
    char guarded[12] = {};
    EXPECT_EQ(dvFileUtils::SetFileReName("12345678", guarded, 8), 0);
    EXPECT_STREQ(guarded, "") << "no byte written past the capacity, nor before it";
}

TEST(FileTypes, TheExtensionGivesTheType)
{
    const struct {
        const char* name;
        int standard;
        int extended;
    } rows[] = {{"a.HTM", 20, 20}, {"b.JPG", 19, 11}, {"c.mp3", 19, 14},    {"d.3gpp", 19, 15}, {"e.txt", 0, 0},
                {"f.pptx", 9, 9},  {"g.", 19, 19},    {"h.abcdef", 19, 19}, {"noext", 19, 19},  {"t.TIF", 11, 11}};
    for (const auto& row : rows) {
        EXPECT_EQ(dvFileUtils::GetFileType(row.name, 0), row.standard) << row.name;
        EXPECT_EQ(dvFileUtils::GetFileType(row.name, 1), row.extended) << row.name;
    }
    EXPECT_STREQ(dvFileUtils::GetDefaultExtension(kDvaFileImage), ".wmf");
    EXPECT_STREQ(dvFileUtils::GetDefaultExtension(kDvaFileAudio), "");
}

TEST(FileNames, NamesAreCheckedAsTheyAreTyped)
{
    const struct {
        const char* name;
        int file;
        int folder;
    } rows[] = {{"final", 1, 1}, {"", 0, 0},     {" lead", 0, 0}, {".hidden", 0, 0}, {"a.b", 1, 0},
                {"a/b", 0, 0},   {"a*b", 0, 0},  {"a<b", 0, 0},   {"a>b", 0, 0},     {"a\\b", 0, 0},
                {"a|b", 0, 0},   {"a\"b", 0, 0}, {"a?b", 0, 0},   {"a:b", 0, 0},     {"tail ", 1, 1},
                {"a\tb", 0, 0},  {"a\nb", 0, 0}, {"a\x1f", 0, 0}, {"a\x7f", 1, 1},   {"caf\xc3\xa9", 1, 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(dvFileUtils::CheckValidFileName(row.name), row.file) << row.name;
        EXPECT_EQ(dvFileUtils::CheckValidFolderName(row.name), row.folder) << row.name;
    }
}

TEST(FileOrder, NamesCompareByCharacterClassThenWithoutCase)
{
    EXPECT_LT(dvFileUtils::qsortStr("abc", "ABD"), 0);
    EXPECT_EQ(dvFileUtils::qsortStr("Abc", "aBC"), 0);
    EXPECT_LT(dvFileUtils::qsortStr("9z", "_a"), 0) << "digits before other characters";
    EXPECT_LT(dvFileUtils::qsortStr("_a", "a"), 0) << "other characters before letters";
    EXPECT_LT(dvFileUtils::qsortStr("\xC3\xA9", "0"), 0) << "multi-byte characters first";
    EXPECT_LT(dvFileUtils::qsortStr("ab", "abc"), 0) << "a prefix first";
}

TEST_F(FileUtils, TheCardIsListedUpFirstThenFoldersThenFilesInTheChosenOrder)
{
    PutCard("a", "1");
    PutCard("b.doc", "22");
    PutCard("x.pdf", "333");
    PutCard("x.doc", "4444");
    FolderOnCard("zeta");
    FolderOnCard("Alpha");
    PutCard("zeta/inner.txt", "i");
    std::vector<std::string> atRoot, below;
    host.Call([&] {
        dvFileNavigator navigator;
        navigator.Prepare();
        navigator.SetMemoryLocationMode(dvFileNavigator::kLocationMemoryCard);
        EXPECT_EQ(navigator.IsCapableWriteFile(), 0) << "only local storage is written in place";
        navigator.ChangeSortingMethod(dvFileUtilDef::kSortType);
        auto names = [&navigator](std::vector<std::string>& into) {
            tqVoidList list;
            navigator.GetFileList(list, 1);
            for (int i = 0; i < list.GetCount(); ++i) {
                into.push_back(static_cast<_tagDVA_FILEINFO*>(list.ElementAt(i))->name);
            }
            dvFileUtils::ClearAllocatedListItems(list);
        };
        names(atRoot);
        EXPECT_EQ(navigator.NavigateToRelativeFolder("zeta"), 1);
        names(below);
        EXPECT_EQ(navigator.NavigateBack(1), 1);
        EXPECT_EQ(navigator.NavigateBack(1), 0) << "at the root";
    });
    EXPECT_EQ(atRoot, (std::vector<std::string>{"Alpha", "zeta", "b.doc", "x.doc", "x.pdf", "a"}));
    EXPECT_EQ(below, (std::vector<std::string>{"..", "inner.txt"}));
}

}  // namespace
