#include <filesystem>
#include <fstream>

#include "forms/form_information.h"
#include "forms/form_settings.h"
#include "kwd/host/write_faults.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/label.h"
#include "vexel_app_fixture.h"

namespace {

using Vexel::FormatMebibytes;
using Vexel::MakeVersionTexts;

// The version line ends in the version and build whatever blanks or "%s" the notice has;
// a notice of fewer lines leaves the missing copyright lines empty.
TEST(VersionTexts, TheNoticeGivesTheVersionAndCopyrightLines)
{
    struct Case {
        const wchar_t* notice;
        const wchar_t* lastUpdated;
        const char* version;
        const char* copyright[3];
        const char* lastUpdate;
    };
    const Case cases[] = {
        {L"Version %s\nC1\nC2\nC3",
         L"Last updated: %s",
         "Version 1.5.2.191",
         {"C1", "C2", "C3"},
         "Last updated: 2012.02.22"},
        {L"  Ver %s  \nC1", L"  %s  updated", "Ver 1.5.2.191", {"C1", "", ""}, "updated 2012.02.22"},
        {L"Version", L"", "Version 1.5.2.191", {"", "", ""}, " 2012.02.22"},
        {L"V %s\nA\nB\nC\nD", L"%s", "V 1.5.2.191", {"A", "B", "C"}, " 2012.02.22"},
    };
    for (const Case& c : cases) {
        const Vexel::VersionTexts texts = MakeVersionTexts(String(c.notice), String(c.lastUpdated));
        EXPECT_EQ(texts.version.ToUtf8(), c.version);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(texts.copyright[i].ToUtf8(), c.copyright[i]) << c.version << " line " << i;
        }
        EXPECT_EQ(texts.lastUpdate.ToUtf8(), c.lastUpdate);
    }
}

TEST(VersionTexts, MemoryFiguresAreWholeMebibytes)
{
    const std::pair<long long, const char*> cases[] = {
        {0, "0 MB"},
        {1048575, "0 MB"},
        {1048576, "1 MB"},
        {5LL * 1048576 + 1, "5 MB"},
        {3LL << 40, "3145728 MB"},  // storage beyond 32 bits
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(FormatMebibytes(bytes).ToUtf8(), text) << bytes;
    }
}

// A phone whose home has a quota of 100 MB, so that the free figure follows its files.
class VexelInformation : public VexelApp {
protected:
    VexelInformation() : VexelApp(std::string(kProfile) + "[storage]\nHome=104857600\n") {}
    template <class T>
    std::string LabelText(const wchar_t* name)
    {
        std::string text = "(none)";
        OnApp([&] {
            auto* form = Current<T>();
            ASSERT_NE(form, nullptr);
            if (auto* label = dynamic_cast<Kwd::Ui::Controls::Label*>(form->GetControl(String(name)))) {
                text = label->GetText().ToUtf8();
            }
        });
        return text;
    }
    void OpenFromSettings(Kwd::RequestId id)
    {
        Switch(FORM_TYPE_SETTINGS, nullptr, -1, -1);
        OnApp([&] { Current<FormSettings>()->OnUserEventReceivedN(id, nullptr); });
    }
    int ContentRows()
    {
        const auto outcome = vorn::tools::run_command(
            "sqlite3 -batch " + vorn::tools::shell_quoted(host.HostPath("/Home/vexel_contents.db3")) +
            " 'SELECT count(*) FROM contents;'");
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        return std::atoi(outcome.out.c_str());
    }
    void GiveFile(const std::string& phonePath)
    {
        const std::string path = host.HostPath(phonePath);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "bytes";
    }
    void DeleteAll()
    {
        OnApp([] {
            auto* form = Current<FormMemorystatus>();
            ASSERT_NE(form, nullptr);
            form->OnActionPerformed(*form, FormMemorystatus::kActionDeleteAll);
        });
    }
};

TEST_F(VexelInformation, SettingsOpenTheVersionAndTheDebugForms)
{
    OpenFromSettings(USER_EVENT_OPEN_APP_INFORMATION);
    EXPECT_EQ(LabelText<FormVersioninfo>(L"IDC_LBAPPVER"), "Version 1.5.2.191");
    EXPECT_EQ(LabelText<FormVersioninfo>(L"IDC_LBCOPYRIGHT1"), "Copyright 2012 Vorn Electronics.");
    EXPECT_EQ(LabelText<FormVersioninfo>(L"IDC_LBCOPYRIGHT3"), "Vexel is a trademark of Vorn Electronics.");
    EXPECT_EQ(LabelText<FormVersioninfo>(L"IDC_LBLASTUPDATE"), "Last updated: 2012.02.22");

    OpenFromSettings(USER_EVENT_OPEN_DEBUG_LOG);
    OnApp([] {
        auto* form = Current<FormDebug>();
        ASSERT_NE(form, nullptr);
        auto* area = dynamic_cast<Kwd::Ui::Controls::EditArea*>(form->GetControl(String(L"IDC_EDITAREA")));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->GetText().ToUtf8(), "log");
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetPreviousFormType(), FORM_TYPE_SETTINGS);
    });
}

// Delete all asks first; Cancel keeps everything; a failed database write deletes no file and
// says so; OK empties the table and both folders and reads the figures anew.
TEST_F(VexelInformation, DeleteAllAsksAndEmptiesTheContentsOnlyWhenConfirmed)
{
    GiveRow("c1", 1, "one");
    GiveRow("c2", 2, "two");
    GiveFile("/Home/C/c1.jpg");
    GiveFile("/Home/cache/t/c2.png");
    GiveFile("/Home/C/big.bin");
    std::filesystem::resize_file(host.HostPath("/Home/C/big.bin"), 3 << 20);
    Switch(FORM_TYPE_MEMORY_STATUS, nullptr, -1, FORM_TYPE_SETTINGS);
    EXPECT_NE(LabelText<FormMemorystatus>(L"IDC_LBMEMORY1").find(" MB"), std::string::npos);
    OnApp([] {
        auto* free = Current<FormMemorystatus>()->GetControl(String(L"IDC_LBMEMORY2"));
        ASSERT_NE(free, nullptr);
        EXPECT_FALSE(free->GetShowState());
    });

    boxAnswer = Kwd::Ui::Controls::MSGBOX_RESULT_CANCEL;
    DeleteAll();
    EXPECT_EQ(boxes, (std::vector<std::string>{"|Delete all content in Vexel?"}));
    EXPECT_EQ(ContentRows(), 2);

    boxes.clear();
    boxAnswer = Kwd::Ui::Controls::MSGBOX_RESULT_OK;
    Kwd::Host::WriteFaults::FailAt(1);
    DeleteAll();
    Kwd::Host::WriteFaults::Reset();
    EXPECT_EQ(boxes, (std::vector<std::string>{"|Delete all content in Vexel?", "|Failed to delete"}));
    EXPECT_EQ(ContentRows(), 2);
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/C/c1.jpg")));

    boxes.clear();
    std::string before;
    OnApp([&] { before = Current<FormMemorystatus>()->FreeStorageText().ToUtf8(); });
    DeleteAll();
    EXPECT_EQ(boxes, (std::vector<std::string>{"|Delete all content in Vexel?", "|Content deleted"}));
    EXPECT_EQ(ContentRows(), 0);
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Home/C/c1.jpg")));
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Home/cache/t/c2.png")));
    std::string after;
    OnApp([&] { after = Current<FormMemorystatus>()->FreeStorageText().ToUtf8(); });
    EXPECT_EQ(before, "96 MB");
    // Read anew: the 3 MB file is gone (the app's databases stay in the home).
    EXPECT_GE(std::atoi(after.c_str()), 99) << after;
}

}  // namespace
