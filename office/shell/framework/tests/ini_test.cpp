// INI files through the layer's file objects on the platform's storage: the grammar's edge
// rows, what a flush writes (read back by Python), and the global variable list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "device_fixture.h"
#include "framework/palCGlVarList.h"
#include "framework/palCIni.h"
#include "framework/palConfiguration.h"
#include "kwd/host/write_faults.h"

namespace {

constexpr tqResult kOk = palini::kOk;
constexpr tqResult kFailed = palini::kFailed;

struct Ini {
    Ini() : ini(new palCIni) { ini->AddRef(); }
    ~Ini() { ini->Release(); }
    palCIni* operator->() { return ini; }
    std::string Get(const char* section, const char* key)
    {
        char buffer[128];
        return ini->GetString(section, key, buffer, sizeof buffer) == kOk ? std::string(buffer) : "(none)";
    }
    palCIni* ini;
};

class IniFiles : public DeviceTest {
protected:
    static constexpr const char* kBefore = "[A]\r\nk=old\r\n\r\n";
    static constexpr const char* kAfter = "[A]\r\nk=new\r\n\r\n";
    // `ini` opened on `name` (which holds kBefore) with k changed to "new"; the faults' count
    // starts here.
    static void OpenChanged(Ini& ini, const char* name)
    {
        ASSERT_EQ(ini->Open(name), kOk);
        ASSERT_EQ(ini->WriteString("A", "k", "new"), kOk);
        Kwd::Host::WriteFaults::Reset();
    }
};

TEST_F(IniFiles, TheGrammarKeepsBytesAsTheyStand)
{
    Put("a.ini",
        "ignored=before any section\r\n"
        "[Main]\r\n"
        " key = a=b \r\n"
        "dup=1\r\n"
        "dup=2\r\n"
        "empty=\r\n"
        "=no key\r\n"
        "\r\n\r\n"
        "[" +
            std::string(60, 'S') +
            "]\r\n"
            "x=y\r\n"
            "last=tail  ");
    OnDevice([&] {
        Ini ini;
        ASSERT_EQ(ini->Open("a.ini"), kOk);
        EXPECT_EQ(ini.Get("Main", " key "), " a=b ") << "the key ends at the first '=', spaces stay";
        EXPECT_EQ(ini.Get("Main", "dup"), "2") << "the last value wins";
        EXPECT_EQ(ini.Get("Main", "empty"), "(none)") << "an empty value is no value";
        EXPECT_EQ(ini.Get("Main", "ignored"), "(none)");
        EXPECT_EQ(ini.Get("main", "dup"), "(none)") << "names compare with case";
        EXPECT_EQ(ini.Get(std::string(49, 'S').c_str(), "x"), "y") << "section names are cut to 49";
        EXPECT_EQ(ini.Get(std::string(49, 'S').c_str(), "last"), "tail") << "a final line without its end";
        char small[4];
        EXPECT_EQ(ini->GetString("Main", " key ", small, sizeof small), kOk);
        EXPECT_STREQ(small, " a=");
        EXPECT_FALSE(ini->Dirty());
    });
}

struct BrokenRow {
    std::string text;
    const char* why;
};

using namespace std::string_literals;

TEST_F(IniFiles, BrokenFilesFailToOpenAndKeepWhatCameBefore)
{
    const BrokenRow rows[] = {
        {"", "an empty file"},
        {"[A]\r\nk=v\r\n[B\r\n", "a section without ']' CR LF"},
        {"[A]\r\nk=v\r\nnoequals\r\n", "a key line without '='"},
        {"[A]\r\nk=v\r\nk2=vv", "a final line without its end whose second-to-last byte is no space"},
        // A NUL kept would cut the text it sits in: "k\0x" would set "k", overwriting it.
        {"[A]\r\nk=v\r\nk\0x=w\r\n"s, "a NUL in a key"},
        {"[A]\r\nk=v\r\nk2=w\0x\r\n"s, "a NUL in a value"},
        {"[A]\r\nk=v\r\n[B\0x]\r\n"s, "a NUL in a section name"},
        {"[A]\r\nk=v\r\nk2=w \0"s, "a NUL in a final line without its end"},
    };
    for (const BrokenRow& row : rows) {
        Put("b.ini", row.text);
        OnDevice([&] {
            Ini ini;
            EXPECT_EQ(ini->Open("b.ini"), kFailed) << row.why;
            if (!row.text.empty()) {
                EXPECT_EQ(ini.Get("A", "k"), "v") << row.why;
            }
        });
    }
    Put("blank.ini", "\r\n\r\n\n\r");
    OnDevice([&] {
        Ini ini;
        EXPECT_EQ(ini->Open("blank.ini"), kOk) << "blank lines only: no sections";
        EXPECT_EQ(ini->GetEndFlag(), kFailed);
        Ini missing;
        EXPECT_EQ(missing->Open("missing.ini"), kFailed);
        EXPECT_EQ(missing->Open(std::string(50, 'n').c_str()), kFailed) << "a name too long to keep";
    });
}

TEST_F(IniFiles, AFlushWritesTheWrittenFormPythonReadsBack)
{
    Put("c.ini", "[A]\r\nk=v\r\ngone=\r\n");
    OnDevice([&] {
        Ini ini;
        ASSERT_EQ(ini->Open("c.ini"), kOk);
        EXPECT_EQ(ini->WriteString("A", "k", "v"), kOk);
        EXPECT_FALSE(ini->Dirty()) << "an equal value changes nothing";
        EXPECT_EQ(ini->WriteString("A", "n", "250"), kOk);
        EXPECT_EQ(ini->WriteString("B", "x", "1"), kOk);
        EXPECT_EQ(ini->WriteString("B", "kept", nullptr), kOk) << "a new key without a value stays in memory";
        EXPECT_EQ(ini->WriteString("Gone", "z", "1"), kOk);
        EXPECT_EQ(ini->WriteString("Gone", nullptr, nullptr), kOk) << "a section without key and value goes";
        EXPECT_EQ(ini->WriteString(nullptr, "k", "v"), kFailed);
        EXPECT_EQ(ini->WriteEndFlag(), kOk);
        EXPECT_EQ(ini->GetEndFlag(), kOk);
        EXPECT_TRUE(ini->Dirty());
        EXPECT_EQ(ini->FlushData(), kOk);
        EXPECT_FALSE(ini->Dirty());
    });
    EXPECT_EQ(Bytes("c.ini"), "[A]\r\nk=v\r\nn=250\r\n\r\n[B]\r\nx=1\r\n\r\n[ENF OF INI]\r\n\r\n");
    const std::string sections = Python(
        "import sys\n"
        "data = open(sys.argv[1], 'rb').read().decode('ascii')\n"
        "assert data.endswith('\\r\\n\\r\\n'), data\n"
        "out = []\n"
        "for line in data.split('\\r\\n'):\n"
        "    if line.startswith('['): out.append(line[1:-1])\n"
        "    elif '=' in line: k, v = line.split('=', 1); out.append(k + ':' + v)\n"
        "print(','.join(out))\n",
        "c.ini");
    EXPECT_EQ(sections, "A,k:v,n:250,B,x:1,ENF OF INI\n");

    OnDevice([&] {
        Ini again;
        ASSERT_EQ(again->Open("c.ini"), kOk);
        EXPECT_EQ(again.Get("A", "n"), "250");
        EXPECT_EQ(again->GetEndFlag(), kOk);
        char key[8];
        ASSERT_EQ(again->GetFirstKey("A", key, sizeof key), kOk);
        EXPECT_STREQ(key, "k");
        ASSERT_EQ(again->GetNextKey("A", key, sizeof key), kOk);
        EXPECT_STREQ(key, "n");
        EXPECT_EQ(again->GetNextKey("A", key, sizeof key), kFailed);
        EXPECT_EQ(again->DeleteString("A", "k"), kOk);
        EXPECT_EQ(again->DeleteString("A", "k"), kFailed);
        EXPECT_EQ(again->FlushData(), kOk);
        EXPECT_EQ(again->FlushData(), kOk) << "nothing left to write";
    });
    EXPECT_EQ(Bytes("c.ini"), "[A]\r\nn=250\r\n\r\n[B]\r\nx=1\r\n\r\n[ENF OF INI]\r\n\r\n");
}

// A flush that fails at any step of its writing answers the failure, stays dirty, and leaves a
// file that opens with either the old text or the new, never a cut or emptied one.
TEST_F(IniFiles, AFailedFlushAnswersItAndKeepsTheLastGoodFile)
{
    using Kwd::Host::WriteFaults;
    WriteFaults::CountRemovals(true);
    bool failedOnce = true;
    long step = 1;
    for (; failedOnce; ++step) {
        Put("f.ini", kBefore);
        OnDevice([&] {
            Ini ini;
            OpenChanged(ini, "f.ini");
            WriteFaults::FailAt(step);
            const tqResult flushed = ini->FlushData();
            failedOnce = WriteFaults::Steps() >= step;
            WriteFaults::Reset();
            EXPECT_EQ(flushed, failedOnce ? kFailed : kOk) << "step " << step;
            EXPECT_EQ(ini->Dirty(), failedOnce) << "step " << step;
            Ini reopened;
            ASSERT_EQ(reopened->Open("f.ini"), kOk) << "step " << step;
            const std::string value = reopened.Get("A", "k");
            EXPECT_TRUE(value == "old" || value == "new") << "step " << step << ": " << value;
            if (failedOnce) {
                EXPECT_EQ(ini->FlushData(), kOk) << "the next flush writes what the failed one kept";
            }
        });
        EXPECT_EQ(Bytes("f.ini"), kAfter) << "step " << step;
    }
    WriteFaults::CountRemovals(false);
    EXPECT_GE(step, 5) << "the twin's write, the old file's removal and the rename each failed once";
}

// A save answered is on storage: the twin's bytes reach it before the twin takes the name (a
// power cut after the rename would otherwise leave the name on a short file, the old one
// gone), the rename before the save answers. A sync that fails is answered and leaves the
// old file; a failed folder sync is answered too, and the next save is whole.
TEST_F(IniFiles, ASaveReachesStorageBeforeItIsAnswered)
{
    using Kwd::Host::WriteFaults;
    using Step = WriteFaults::Step;
    WriteFaults::CountRemovals(true);
    std::vector<Step> kinds;
    Put("s.ini", kBefore);
    OnDevice([&] {
        Ini ini;
        OpenChanged(ini, "s.ini");
        WriteFaults::Watch([&](long) { kinds.push_back(WriteFaults::CurrentStep()); });
        EXPECT_EQ(ini->FlushData(), kOk);
        WriteFaults::Reset();
    });
    const auto at = [&](Step kind) { return std::find(kinds.begin(), kinds.end(), kind) - kinds.begin(); };
    const long sync = at(Step::kFlush);
    const long rename = at(Step::kRename);
    const long folder = at(Step::kFolderFlush);
    ASSERT_LT(rename, static_cast<long>(kinds.size()));
    EXPECT_LT(sync, rename) << "the twin is synced before it takes the name";
    EXPECT_GT(folder, rename) << "the rename is synced before the save answers";
    ASSERT_LT(folder, static_cast<long>(kinds.size()));

    struct FailedStep {
        long step;  // from 0
        std::string left;
        const char* what;
    };
    const FailedStep rows[] = {{sync, kBefore, "the twin's sync"}, {folder, kAfter, "the folder's sync"}};
    for (const FailedStep& row : rows) {
        Put("s.ini", kBefore);
        OnDevice([&] {
            Ini ini;
            OpenChanged(ini, "s.ini");
            WriteFaults::FailAt(row.step + 1);
            EXPECT_EQ(ini->FlushData(), kFailed) << row.what;
            WriteFaults::Reset();
            EXPECT_TRUE(ini->Dirty()) << row.what;
            EXPECT_EQ(Bytes("s.ini"), row.left) << row.what;
            EXPECT_EQ(ini->FlushData(), kOk) << row.what;
        });
        EXPECT_EQ(Bytes("s.ini"), kAfter) << row.what;
    }
    WriteFaults::CountRemovals(false);
}

// Two failures in a row on one object: a rename that fails leaves the new text only in the
// twin; the next save must not empty that twin before it holds the text again, whatever step
// of that save fails, so the file opens with the old text or the new one.
TEST_F(IniFiles, ASaveAfterAFailedRenameKeepsTheOnlyCopy)
{
    using Kwd::Host::WriteFaults;
    WriteFaults::CountRemovals(true);
    long rename = 0;
    Put("r.ini", kBefore);
    OnDevice([&] {
        Ini ini;
        OpenChanged(ini, "r.ini");
        WriteFaults::Watch([&](long step) {
            if (rename == 0 && WriteFaults::CurrentStep() == WriteFaults::Step::kRename) {
                rename = step;
            }
        });
        ASSERT_EQ(ini->FlushData(), kOk);
        WriteFaults::Reset();
    });
    ASSERT_GT(rename, 0);
    bool failedOnce = true;
    for (long step = 1; failedOnce; ++step) {
        Put("r.ini", kBefore);
        OnDevice([&] {
            Ini ini;
            OpenChanged(ini, "r.ini");
            WriteFaults::FailAt(rename);
            ASSERT_EQ(ini->FlushData(), kFailed);
            WriteFaults::Reset();
            WriteFaults::FailAt(step);
            const tqResult second = ini->FlushData();
            failedOnce = WriteFaults::Steps() >= step;
            WriteFaults::Reset();
            EXPECT_EQ(second, failedOnce ? kFailed : kOk) << "step " << step;
            Ini reopened;
            ASSERT_EQ(reopened->Open("r.ini"), kOk) << "step " << step;
            EXPECT_EQ(reopened.Get("A", "k"), "new") << "step " << step;
        });
    }
    WriteFaults::CountRemovals(false);
}

// The saved text grows by at least its own size at a time: a 4 MB value takes a few dozen
// heap requests, not one for every 500 bytes (which made a 4 MB flush take minutes).
TEST(IniText, GrowsInFewSteps)
{
    const std::string value(4u << 20, 'v');
    common::RefuseComponentHeapRequest(40);
    pal_INI_FileHandle text;
    const bool appended = text.Append("k=") && text.Append(value.c_str()) && text.Append("\r\n");
    common::RefuseComponentHeapRequest(0);
    ASSERT_TRUE(appended);
    EXPECT_EQ(text.Length(), value.size() + 4);
    EXPECT_EQ(std::string(text.Text(), 2), "k=");
    EXPECT_EQ(text.Text()[text.Length()], '\0');
}

TEST_F(IniFiles, MemoryFilesAreSharedUntilTheLastClose)
{
    OnDevice([&] {
        auto* a = new palCFile;
        auto* b = new palCFile;
        a->AddRef();
        b->AddRef();
        ASSERT_EQ(a->Open("/ramstorage/Note", "w"), palfile::kOk);
        ASSERT_EQ(b->Open("ramstorage/NOTE", "r"), palfile::kOk) << "case and a leading '/' name the same file";
        uint32_t count = 0;
        EXPECT_EQ(a->Write("hello", 5, &count), palfile::kOk);
        EXPECT_EQ(count, 5u);
        uint32_t size = 0;
        b->Seek(kSeekEnd, 0);
        b->Tell(&size);
        EXPECT_EQ(size, 5u) << "seeking from the end by 0 tells the size";
        b->Seek(kSeekStart, 1);
        char got[8] = {};
        EXPECT_EQ(a->Read(got, 3, &count), palfile::kOk) << "the two share one position";
        EXPECT_STREQ(got, "ell");
        EXPECT_EQ(a->Read(got, 8, &count), palfile::kOk);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(a->GetInfo(nullptr), palfile::kNotHandled);
        a->Release();
        b->Release();

        auto* c = new palCFile;
        c->AddRef();
        ASSERT_EQ(c->Open("ramstorage/note", "r"), palfile::kOk);
        EXPECT_EQ(c->Read(got, 3, &count), palfile::kFailed) << "the last close dropped the data";
        c->Release();
        auto* capital = new palCFile;
        capital->AddRef();
        EXPECT_NE(capital->Open("RAMSTORAGE/x", "rb"), palfile::kOk) << "the prefix compares with case";
        capital->Release();
    });
}

// A file object opened again lets go of what it held: the memory file it had is freed with
// its last close, an ordinary file is closed (LSan would find its platform file).
TEST_F(IniFiles, AFileObjectOpenedAgainClosesWhatItHeld)
{
    OnDevice([&] {
        auto* a = new palCFile;
        a->AddRef();
        uint32_t count = 0;
        ASSERT_EQ(a->Open("ramstorage/one", "w"), palfile::kOk);
        ASSERT_EQ(a->Write("x", 1, &count), palfile::kOk);
        ASSERT_EQ(a->Open("ramstorage/two", "w"), palfile::kOk);
        ASSERT_TRUE(common::Succeeded(a->Open("./first.bin", "w+b")));
        ASSERT_TRUE(common::Succeeded(a->Open("./second.bin", "w+b")));
        a->Release();
        auto* b = new palCFile;
        b->AddRef();
        ASSERT_EQ(b->Open("ramstorage/one", "r"), palfile::kOk);
        char got[2];
        EXPECT_EQ(b->Read(got, 1, &count), palfile::kFailed) << "the memory file went with the second open";
        b->Release();
    });
}

// A memory file written in small pieces grows by half its room at a time: 4 MB in 4 KB writes
// takes a few dozen heap requests, not one (and a copy of everything) for every write.
TEST_F(IniFiles, AMemoryFileGrowsInFewSteps)
{
    OnDevice([&] {
        auto* file = new palCFile;
        file->AddRef();
        ASSERT_EQ(file->Open("ramstorage/big", "w"), palfile::kOk);
        const std::string piece(4096, 'p');
        common::RefuseComponentHeapRequest(40);
        bool whole = true;
        for (int k = 0; k < 1024 && whole; ++k) {
            uint32_t count = 0;
            whole = file->Write(piece.data(), 4096, &count) == palfile::kOk && count == 4096;
        }
        common::RefuseComponentHeapRequest(0);
        EXPECT_TRUE(whole);
        uint32_t size = 0;
        file->Seek(kSeekEnd, 0);
        file->Tell(&size);
        EXPECT_EQ(size, 4u << 20);
        file->Seek(kSeekStart, (4 << 20) - 2);
        char tail[4] = {};
        uint32_t read = 0;
        EXPECT_EQ(file->Read(tail, 4, &read), palfile::kOk);
        EXPECT_EQ(read, 2u);
        EXPECT_STREQ(tail, "pp");
        file->Release();
    });
}

TEST_F(IniFiles, GlobalVariablesByTableAndTree)
{
    OnDevice([&] {
        int one = 1, two = 2;
        void* got = nullptr;
        EXPECT_EQ(palIGlVarMgr_RegisterVar(19, &one), 0x40000000u);
        EXPECT_EQ(palIGlVarMgr_RegisterVar(19, &two), 0x40000000u) << "a table id is replaced";
        ASSERT_EQ(palIGlVarMgr_GetVar(19, &got), 0x40000000u);
        EXPECT_EQ(got, &two);
        EXPECT_EQ(palIGlVarMgr_RegisterVar(200, &one), 0x40000000u);
        EXPECT_EQ(palIGlVarMgr_RegisterVar(200, &two), 0x80000000u) << "a tree id is refused twice";
        ASSERT_EQ(palIGlVarMgr_GetVar(200, &got), 0x40000000u);
        EXPECT_EQ(got, &one);
        EXPECT_EQ(palIGlVarMgr_RegisterVar(30, nullptr), 0x40000000u);
        EXPECT_EQ(palIGlVarMgr_GetVar(30, &got), 0x80000000u) << "a null entry is as none";
        EXPECT_EQ(palIGlVarMgr_UnRegisterVar(200), 0x40000000u);
        EXPECT_EQ(palIGlVarMgr_UnRegisterVar(200), 0x80000000u);
        EXPECT_EQ(palIGlVarMgr_RegisterVar(300, &one), 0x40000000u);
        EXPECT_EQ(palIGlVarMgr_DeleteAllVar(), 0x40000000u);
        EXPECT_EQ(palIGlVarMgr_GetVar(19, &got), 0x80000000u);
        EXPECT_EQ(palIGlVarMgr_GetVar(300, &got), 0x40000000u) << "tree entries stay";
        EXPECT_EQ(palIGlVarMgr_UnRegisterVar(300), 0x40000000u);
    });
}

}  // namespace

namespace {

class Configuration : public DeviceTest {};

TEST_F(Configuration, TypedSettingsReadAndWriteThroughTheirFile)
{
    Put("cwconfiguration.ini",
        "[FONT_SETTING]\r\nFONT_COUNT_LIMIT=int:250\r\nUSE_GLYPH_CACHE=bool:TRUE\r\n"
        "CACHE_TYPE=str:Asian_Cache\r\n");
    OnDevice([&] {
        palConfiguration* config = palConfiguration::Instance();
        ASSERT_NE(config, nullptr);
        palAcessRight* limit = nullptr;
        ASSERT_EQ(config->GetAccessRight("FONT_SETTING", "FONT_COUNT_LIMIT", &limit), 0x40360100u);
        int32_t value = 0;
        EXPECT_EQ(config->GetValue(limit, kConfigInteger, &value, nullptr), 0x40360100u);
        EXPECT_EQ(value, 250);
        char text[32];
        int32_t size = sizeof text;
        EXPECT_EQ(config->GetValue(limit, kConfigString, text, &size), 0x80300000u) << "another type fails";
        palAcessRight* again = nullptr;
        config->GetAccessRight("FONT_SETTING", "FONT_COUNT_LIMIT", &again);
        EXPECT_EQ(again, limit) << "cached";

        palAcessRight* glyphs = nullptr;
        config->GetAccessRight("FONT_SETTING", "USE_GLYPH_CACHE", &glyphs);
        uint8_t flag = 1;
        EXPECT_EQ(config->GetValue(glyphs, kConfigBoolean, &flag, nullptr), 0x40360100u);
        EXPECT_EQ(flag, 0) << "only the lower-case word is true";

        palAcessRight* kind = nullptr;
        config->GetAccessRight("FONT_SETTING", "CACHE_TYPE", &kind);
        size = 6;
        EXPECT_EQ(config->GetValue(kind, kConfigString, text, &size), 0x40360100u);
        EXPECT_STREQ(text, "Asian");
        EXPECT_EQ(size, 5);

        palAcessRight* fresh = nullptr;
        ASSERT_EQ(config->GetAccessRight("FONT_SETTING", "USE_BITMAP_CACHE", &fresh), 0x40360100u)
            << "a missing key is made";
        const uint8_t yes = 1;
        EXPECT_EQ(config->SetValue(fresh, kConfigBoolean, &yes, 1), 0x40360100u);
        const int32_t more = 199;
        EXPECT_EQ(config->SetValue(limit, kConfigInteger, &more, 4), 0x40360100u);
        EXPECT_EQ(config->Flush(), 0x40360100u);
        EXPECT_EQ(config->SetValue(fresh, kConfigBoolean, &yes, 1), 0x40360100u);
        EXPECT_EQ(config->Flush(), 0x40360100u);
        EXPECT_EQ(config->GetAccessRight("", "x", &fresh), 0x80300000u);
        palConfiguration::FreeInstance();
    });
    EXPECT_EQ(Python("import configparser, sys\n"
                     "ini = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
                     "ini.optionxform = str\n"
                     "ini.read_string(open(sys.argv[1], 'rb').read().decode('ascii'))\n"
                     "s = ini['FONT_SETTING']\n"
                     "print(s['FONT_COUNT_LIMIT'], s['USE_BITMAP_CACHE'], s['CACHE_TYPE'])\n",
                     "cwconfiguration.ini"),
              "int:199 bool:true str:Asian_Cache\n");
}

}  // namespace
