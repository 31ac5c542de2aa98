#include <filesystem>
#include <fstream>
#include <memory>

#include "kwd/app/app_resource.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/label.h"
#include "ui_fixture.h"

using namespace Kwd::Ui::Controls;
using Kwd::App::AppResource;
using Kwd::Base::String;

namespace {

class ResourceTest : public UiTest {
protected:
    void Write(const std::string& platformPath, const std::string& content)
    {
        std::filesystem::path path = host.HostPath(platformPath);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content;
    }
};

// The default profile's locale is en_US.
TEST_F(ResourceTest, StringsComeFromTheLocaleThenTheDefaults)
{
    Write("/Res/strings/en_US.xml", "<strings><string id=\"IDS_HELLO\">Hello &amp; welcome</string></strings>");
    Write("/Res/strings/ko_KR.xml", "<strings><string id=\"IDS_HELLO\">\xEC\x95\x88\xEB\x85\x95</string></strings>");
    Write("/Res/strings/default.xml",
          "<strings><string id=\"IDS_HELLO\">Hi</string><string id=\"IDS_ONLY_DEFAULT\">Fallback</string></strings>");
    String text;
    ASSERT_EQ(E_SUCCESS, AppResource::GetInstance()->GetString(L"IDS_HELLO", text));
    EXPECT_EQ(String(L"Hello & welcome"), text);
    ASSERT_EQ(E_SUCCESS, AppResource::GetInstance()->GetString(L"IDS_ONLY_DEFAULT", text));
    EXPECT_EQ(String(L"Fallback"), text);
    EXPECT_EQ(Kwd::E_KEY_NOT_FOUND, AppResource::GetInstance()->GetString(L"IDS_NONE", text));
}

// Strings are asked one at a time: a file changed between two asks answers with its new
// text, and one broken since answers as broken, however often the old one was read.
TEST_F(ResourceTest, AChangedStringsFileAnswersWithItsNewContent)
{
    Write("/Res/strings/default.xml", "<strings><string id=\"IDS_HELLO\">Hi</string></strings>");
    String text;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(E_SUCCESS, AppResource::GetInstance()->GetString(L"IDS_HELLO", text));
    }
    EXPECT_EQ(String(L"Hi"), text);
    Write("/Res/strings/default.xml", "<strings><string id=\"IDS_HELLO\">Ho</string></strings>");
    ASSERT_EQ(E_SUCCESS, AppResource::GetInstance()->GetString(L"IDS_HELLO", text));
    EXPECT_EQ(String(L"Ho"), text);
    Write("/Res/strings/default.xml", "<strings><string id=\"IDS_HELLO\">Ho</string>");
    EXPECT_EQ(Kwd::E_KEY_NOT_FOUND, AppResource::GetInstance()->GetString(L"IDS_HELLO", text));
    std::filesystem::remove(host.HostPath("/Res/strings/default.xml"));
    EXPECT_EQ(Kwd::E_KEY_NOT_FOUND, AppResource::GetInstance()->GetString(L"IDS_HELLO", text));
}

// A resource file that is a link out of the resources is not read: the next file answers.
TEST_F(ResourceTest, AStringsFileLinkedOutOfTheResourcesIsNotRead)
{
    const std::string outside = host.DeviceFolder() + ".strings.xml";
    std::ofstream(outside) << "<strings><string id=\"IDS_HELLO\">From outside</string></strings>";
    Write("/Res/strings/default.xml", "<strings><string id=\"IDS_HELLO\">Hi</string></strings>");
    std::filesystem::create_symlink(outside, host.HostPath("/Res/strings/en_US.xml"));
    String text;
    EXPECT_EQ(E_SUCCESS, AppResource::GetInstance()->GetString(L"IDS_HELLO", text));
    EXPECT_EQ(String(L"Hi"), text);
    std::filesystem::remove(outside);
}

TEST_F(ResourceTest, LayoutsBuildFormsWithNamedControls)
{
    Write("/Res/strings/default.xml",
          "<strings><string id=\"IDS_TITLE\">Settings</string>"
          "<string id=\"IDS_OK\">OK</string></strings>");
    Write("/Res/layouts/IDF_MAIN.xml",
          "<form id=\"IDF_MAIN\" style=\"12290\" title=\"IDS_TITLE\">"
          "<control type=\"Label\" id=\"IDC_CAPTION\" x=\"10\" y=\"10\" width=\"460\" height=\"60\" text=\"Name\"/>"
          "<control type=\"Button\" id=\"IDC_OK\" x=\"10\" y=\"100\" width=\"200\" height=\"80\" text=\"IDS_OK\"/>"
          "</form>");
    Write("/Res/layouts/IDF_BAD.xml",
          "<form style=\"0\"><control type=\"Gauge\" id=\"IDC_X\" x=\"0\" y=\"0\" "
          "width=\"1\" height=\"1\"/></form>");
    Write("/Res/layouts/IDF_BROKEN.xml", "<form style=\"0\"><control");
    Write("/Res/layouts/IDF_WIDE.xml",
          "<form style=\"0\"><control type=\"Label\" id=\"IDC_X\" x=\"4294967306\" y=\"0\" "
          "width=\"1\" height=\"1\"/></form>");
    host.Call([&] {
        auto form = std::make_unique<Form>();
        ASSERT_EQ(E_SUCCESS, form->Construct(String(L"IDF_MAIN")));
        EXPECT_EQ(12290u, form->GetFormStyle());
        EXPECT_EQ(String(L"Settings"), form->GetHeader()->GetTitleText());
        auto* ok = dynamic_cast<Button*>(form->GetControl(L"IDC_OK"));
        ASSERT_NE(nullptr, ok);
        EXPECT_EQ(String(L"OK"), ok->GetText());
        EXPECT_EQ(100, ok->GetY());
        ASSERT_NE(nullptr, dynamic_cast<Label*>(form->GetControl(L"IDC_CAPTION")));
        struct Case {
            const wchar_t* id;
            Kwd::result expected;
        };
        for (const Case& c : {Case{L"IDF_BAD", Kwd::E_INVALID_FORMAT}, Case{L"IDF_BROKEN", Kwd::E_INVALID_FORMAT},
                              Case{L"IDF_WIDE", Kwd::E_INVALID_FORMAT}, Case{L"IDF_NONE", Kwd::E_FILE_NOT_FOUND},
                              Case{L"IDF_../x", Kwd::E_INVALID_ARG}}) {
            Form other;
            EXPECT_EQ(c.expected, other.Construct(String(c.id))) << String(c.id).ToUtf8();
        }
    });
}

TEST_F(ResourceTest, ImagesDecodeFromTheImageFolder)
{
    // A 2 x 1 PNG made by Python's imaging library.
    std::filesystem::path folder = host.HostPath("/Res/Image_480x800");
    std::filesystem::create_directories(folder);
    std::string command =
        "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = Image.new('RGBA', (2, 1))\n"
        "im.putpixel((1, 0), (10, 20, 30, 255))\nim.save(sys.argv[1])\" " +
        (folder / "dot.png").string();
    ASSERT_EQ(0, vorn::tools::run_command(command).exit_code);
    std::unique_ptr<Kwd::Graphics::Bitmap> dot(AppResource::GetInstance()->GetBitmapN(L"dot.png"));
    ASSERT_NE(nullptr, dot);
    EXPECT_EQ(0xFF0A141Eu, dot->PixelArgb(1, 0));
    EXPECT_EQ(nullptr, AppResource::GetInstance()->GetBitmapN(L"none.png"));
    EXPECT_EQ(nullptr, AppResource::GetInstance()->GetBitmapN(L"../../device.ini"));
    EXPECT_EQ(Kwd::E_INVALID_ARG, Kwd::GetLastResult());
}

}  // namespace
