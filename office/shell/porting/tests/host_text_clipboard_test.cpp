// The host's text clipboard: texts round trip as little-endian UTF-16 in the clipboard
// directory, an empty text empties it, a short buffer gets the text's start, and a write that
// fails at its open, its write or its rename leaves the old text whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "porting/host_seams.h"
#include "porting/host_text_clipboard.h"

namespace {

class HostTextClipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "text-clipboard-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        directory = folder + "/clip";
        porting::SetClipboardDirectory(directory.c_str());
    }
    void TearDown() override
    {
        for (porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Write, porting::FileCall::Rename}) {
            porting::FailFileCall(call, 0);
        }
        porting::SetClipboardDirectory(nullptr);
        std::filesystem::remove_all(folder);
        EXPECT_EQ(porting::OpenFiles(), 0);
    }
    static int Put(const std::u16string& text)
    {
        return BSetClipboardText(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()));
    }
    static std::u16string Get()
    {
        std::u16string out(static_cast<size_t>(BGetClipboardText(nullptr, 0)), u'\0');
        BGetClipboardText(reinterpret_cast<uint16_t*>(out.data()), static_cast<int>(out.size()));
        return out;
    }

    std::string folder;
    std::string directory;
};

TEST_F(HostTextClipboard, TextsRoundTripAsLittleEndianUnits)
{
    EXPECT_EQ(Get(), u"");
    const std::u16string text = u"a\tb\n\uac00\u00e9";
    ASSERT_EQ(Put(text), 1);
    EXPECT_EQ(Get(), text);
    std::ifstream file(directory + "/text.clp", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("a\0\t\0b\0\n\0\x00\xac\xe9\0", 12));
    uint16_t start[2] = {};
    EXPECT_EQ(BGetClipboardText(start, 2), static_cast<int>(text.size()));
    EXPECT_EQ(start[0], u'a');
    EXPECT_EQ(start[1], u'\t');
    ASSERT_EQ(Put(u""), 1);
    EXPECT_EQ(Get(), u"");
}

TEST_F(HostTextClipboard, BadArgumentsKeepTheText)
{
    ASSERT_EQ(Put(u"kept"), 1);
    EXPECT_EQ(BSetClipboardText(nullptr, 3), 0);
    EXPECT_EQ(BSetClipboardText(reinterpret_cast<const uint16_t*>(u"x"), -1), 0);
    EXPECT_EQ(Get(), u"kept");
}

TEST_F(HostTextClipboard, AFailedWriteLeavesTheOldText)
{
    ASSERT_EQ(Put(u"old text"), 1);
    for (porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Write, porting::FileCall::Rename}) {
        porting::FailFileCall(call, 1);
        EXPECT_EQ(Put(u"new text that fails"), 0);
        porting::FailFileCall(call, 0);
        EXPECT_EQ(Get(), u"old text");
    }
    EXPECT_FALSE(std::filesystem::exists(directory + "/text.clp.part"));
}

}  // namespace
