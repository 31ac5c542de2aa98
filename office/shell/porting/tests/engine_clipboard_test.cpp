// The engine clipboard's store: its four files as Python's struct reads them, a reopened store
// pairing its format with the very text only, format files of the wrong size, and a write that
// fails at any open, write or seek: answered as a failure, and never leaving the old data
// under the new text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/porting.h"
#include "porting/engine_clipboard.h"
#include "porting/host_seams.h"
#include "tools_common/run_command.h"

namespace {

const std::u16string kText = u"Copied \u00e9 \uac00";
const std::string kData = std::string("\x01\x02\x00\xff", 4) + "engine data";

class EngineClipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previous = cwd;
        std::string pattern = (std::filesystem::temp_directory_path() / "clipboard-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        TqCloseClipboard();
        porting::FailFileCall(porting::FileCall::Open, 0);
        porting::FailFileCall(porting::FileCall::Write, 0);
        porting::FailFileCall(porting::FileCall::Seek, 0);
        porting::FailFileCall(porting::FileCall::Read, 0);
        EXPECT_EQ(chdir(previous.c_str()), 0);
        std::filesystem::remove_all(folder);
        EXPECT_EQ(porting::OpenFiles(), 0);
    }
    static const uint16_t* Units(const std::u16string& text) { return reinterpret_cast<const uint16_t*>(text.data()); }
    static int Store(uint32_t format, const std::u16string& text, const std::string& data)
    {
        return TqSetClipboardData(format, Units(text), static_cast<int>(text.size()), data.data(),
                                  static_cast<int>(data.size()));
    }
    static std::string Data()
    {
        std::string out(static_cast<size_t>(TqGetClipboardData(nullptr)), '\0');
        TqGetClipboardData(out.data());
        return out;
    }
    void WriteStoreFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder + "/.clipboard/" + name, std::ios::binary) << bytes;
    }

    std::string previous;
    std::string folder;
};

TEST_F(EngineClipboard, FourFilesAsStructReadsThem)
{
    ASSERT_EQ(TqOpenClipboard(0x1234), 1);
    ASSERT_EQ(Store(kClipboardEngineHtml, kText, kData), 1);
    ASSERT_EQ(TqSetClipboardHtmlRoot("<root/>", 7), 1);
    const std::string script =
        "import struct,sys\n"
        "d='.clipboard/'\n"
        "f=open(d+'_Format.clp','rb').read()\n"
        "fmt,caller=struct.unpack('<II',f)\n"
        "print(len(f),hex(fmt),hex(caller))\n"
        "print(open(d+'_Compare.clp','rb').read().decode('utf-16-le').encode('utf-8').hex())\n"
        "print(open(d+'_Data.clp','rb').read().hex())\n"
        "print(open(d+'_HtmRoot.clp','rb').read().decode('ascii'))\n";
    const auto judged =
        vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " + vorn::tools::shell_quoted(script));
    ASSERT_EQ(judged.exit_code, 0);
    std::string utf8Hex, dataHex;
    for (unsigned char c : std::string("Copied \xc3\xa9 \xea\xb0\x80")) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        utf8Hex += hex;
    }
    for (unsigned char c : kData) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        dataHex += hex;
    }
    EXPECT_EQ(judged.out, "8 0xc0fa 0x1234\n" + utf8Hex + "\n" + dataHex + "\n<root/>\n");
}

TEST_F(EngineClipboard, ReopenedStorePairsItsFormatWithTheVeryText)
{
    TqOpenClipboard(7);
    ASSERT_EQ(Store(kClipboardEngineHtml, kText, kData), 1);
    TqSetClipboardHtmlRoot("<r>", 3);
    TqCloseClipboard();
    EXPECT_EQ(TqGetClipboardCallerID(), 0u) << "closed";
    EXPECT_EQ(TqGetClipboardData(nullptr), 0);

    TqOpenClipboard(9);
    EXPECT_EQ(TqGetClipboardCallerID(), 7u) << "the writer, not the reader";
    EXPECT_EQ(Data(), kData);
    char root[8] = {};
    EXPECT_EQ(TqGetClipboardHtmlRoot(root), 3);
    EXPECT_STREQ(root, "<r>");
    struct Row {
        std::u16string text;
        uint32_t format;
    } rows[] = {
        {kText, kClipboardEngineHtml},
        {u"Copied \u00e9 \uac01", 0},
        {u"Copied \u00e9 ", 0},
        {kText + u"!", 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TqGetClipboardFormat(Units(row.text), static_cast<int>(row.text.size())), row.format);
    }
    ASSERT_EQ(Store(kClipboardEngineData, kText, "x"), 1);
    EXPECT_EQ(TqGetClipboardCallerID(), 9u);
    EXPECT_EQ(TqGetClipboardHtmlRoot(nullptr), 0) << "another format has no root";
    EXPECT_EQ(TqSetClipboardHtmlRoot("<r>", 3), 0);
}

TEST_F(EngineClipboard, FormatFileOfAnotherSizeIsIgnored)
{
    for (const std::string& record : {std::string("\xfa\xc0\x00\x00\x07\x00\x00", 7),
                                      std::string("\xfa\xc0\x00\x00\x07\x00\x00\x00\x00", 9), std::string()}) {
        TqOpenClipboard(1);
        ASSERT_EQ(Store(kClipboardEngineHtml, kText, kData), 1);
        TqCloseClipboard();
        WriteStoreFile("_Format.clp", record);
        TqOpenClipboard(1);
        EXPECT_EQ(TqGetClipboardFormat(Units(kText), static_cast<int>(kText.size())), 0u) << record.size();
        EXPECT_EQ(TqGetClipboardCallerID(), 0u) << record.size();
        TqCloseClipboard();
    }
}

TEST_F(EngineClipboard, BadArgumentsStoreNothing)
{
    TqOpenClipboard(1);
    const uint16_t* text = Units(kText);
    const int n = static_cast<int>(kText.size());
    EXPECT_EQ(TqSetClipboardData(kClipboardEngineData, text, n, "a", 0), 0);
    EXPECT_EQ(TqSetClipboardData(kClipboardEngineData, text, n, nullptr, 1), 0);
    EXPECT_EQ(TqSetClipboardData(kClipboardEngineData, text, 0, "a", 1), 0);
    EXPECT_EQ(TqSetClipboardData(kClipboardEngineData, nullptr, n, "a", 1), 0);
    EXPECT_EQ(TqSetClipboardData(14, text, n, "a", 1), 0);
    EXPECT_EQ(TqGetClipboardData(nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(".clipboard/_Data.clp"));
    TqCloseClipboard();
    EXPECT_EQ(TqSetClipboardData(kClipboardEngineData, text, n, "a", 1), 0) << "closed";
}

// Whatever file call fails while the store is rewritten, the call says so, and the store never
// answers the old data for the new text.
TEST_F(EngineClipboard, AFailedWriteAtAnyStepIsReported)
{
    const std::u16string newText = u"new text";
    const std::string newData = "new data";
    for (porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Write, porting::FileCall::Seek}) {
        for (long n = 1; n <= 6; ++n) {
            SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << " failing at " << n);
            TqOpenClipboard(1);
            ASSERT_EQ(Store(kClipboardEngineData, kText, kData), 1);
            porting::FailFileCall(call, n);
            const bool pending = porting::FileCallFailurePending(call);
            const int answer = Store(kClipboardEngineData, newText, newData);
            const bool failed = pending && !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_EQ(answer, failed ? 0 : 1);
            EXPECT_EQ(Data(), newData) << "memory keeps what was stored";
            TqCloseClipboard();

            TqOpenClipboard(2);
            const uint32_t format = TqGetClipboardFormat(Units(newText), static_cast<int>(newText.size()));
            EXPECT_EQ(format, failed ? 0u : kClipboardEngineData);
            if (format != 0) {
                EXPECT_EQ(Data(), newData);
            }
            EXPECT_EQ(TqGetClipboardFormat(Units(kText), static_cast<int>(kText.size())), 0u) << "the old pairing";
            TqCloseClipboard();
        }
    }
}

TEST_F(EngineClipboard, HtmlRootThatCannotBeWrittenIsReported)
{
    TqOpenClipboard(1);
    ASSERT_EQ(Store(kClipboardEngineHtml, kText, kData), 1);
    EXPECT_EQ(TqSetClipboardHtmlRoot(nullptr, 3), 0);
    porting::FailFileCall(porting::FileCall::Open, 1);
    EXPECT_EQ(TqSetClipboardHtmlRoot("<r>", 3), 0);
    porting::FailFileCall(porting::FileCall::Write, 1);
    EXPECT_EQ(TqSetClipboardHtmlRoot("<r>", 3), 0);
    EXPECT_EQ(TqSetClipboardHtmlRoot("<r>", 3), 1);
}

TEST_F(EngineClipboard, UnreadableStoreFilesCountAsAbsent)
{
    TqOpenClipboard(1);
    ASSERT_EQ(Store(kClipboardEngineData, kText, kData), 1);
    TqCloseClipboard();
    for (porting::FileCall call : {porting::FileCall::Read, porting::FileCall::Seek, porting::FileCall::Open}) {
        porting::FailFileCall(call, 1, true);
        TqOpenClipboard(1);
        porting::FailFileCall(call, 0);
        EXPECT_EQ(TqGetClipboardData(nullptr), 0) << static_cast<int>(call);
        EXPECT_EQ(TqGetClipboardFormat(Units(kText), static_cast<int>(kText.size())), 0u);
        TqCloseClipboard();
    }
}

TEST_F(EngineClipboard, FoldersInsideTheStore)
{
    EXPECT_STREQ(TqGetClipboardRootPath(), "./.clipboard");
    EXPECT_EQ(TqClipboardMakeDirectory(nullptr), 0);
    EXPECT_EQ(TqClipboardMakeDirectory(""), 0);
    EXPECT_EQ(TqClipboardMakeSubDirectory("images", "big"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(".clipboard/images/big"));
    std::ofstream(".clipboard/images/big/a.png") << "x";
    EXPECT_EQ(TqClipboardRemoveSubDirectory("images", "big"), 1);
    EXPECT_FALSE(std::filesystem::exists(".clipboard/images/big"));
    EXPECT_TRUE(std::filesystem::is_directory(".clipboard/images"));
    EXPECT_EQ(TqClipboardRemoveDirectory(""), 0);
    EXPECT_EQ(TqClipboardRemoveDirectory("images"), 1);
    EXPECT_FALSE(std::filesystem::exists(".clipboard/images"));
    std::ofstream(".clipboard/taken") << "a file where the folder would go";
    EXPECT_EQ(TqClipboardMakeDirectory("taken"), 0);
    EXPECT_EQ(TqClipboardMakeSubDirectory("taken", "big"), 0);
    EXPECT_EQ(TqClipboardMakeSubDirectory("images", std::string(1100, 'a').c_str()), 0) << "too long a path";
    // Names that would reach a folder outside the store, or another inside it, make and delete
    // nothing.
    std::filesystem::create_directories("outside/kept");
    for (const char* name : {"..", ".", "../outside", "images/big", "images\\big", "/tmp"}) {
        EXPECT_EQ(TqClipboardMakeDirectory(name), 0) << name;
        EXPECT_EQ(TqClipboardMakeSubDirectory("images", name), 0) << name;
        EXPECT_EQ(TqClipboardRemoveDirectory(name), 0) << name;
        EXPECT_EQ(TqClipboardRemoveSubDirectory("..", "outside"), 0) << name;
        EXPECT_EQ(TqClipboardRemoveSubDirectory("images", name), 0) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory("outside/kept"));
    EXPECT_TRUE(std::filesystem::is_empty(".clipboard/images")) << "the folder the long name left";
    std::filesystem::remove_all("outside");
    std::filesystem::remove(".clipboard/taken");

    TqOpenClipboard(1);
    ASSERT_EQ(Store(kClipboardEngineData, kText, kData), 1);
    EXPECT_EQ(TqDeleteClipboardData(), 1);
    EXPECT_FALSE(std::filesystem::exists(".clipboard"));
    EXPECT_EQ(TqGetClipboardCallerID(), 0u) << "the open store went with it";
}

}  // namespace
