#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "kwd/app/notification_manager.h"
#include "kwd/ui/controls/frame.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwdhost/host.h"

using Kwd::Base::String;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;

namespace {

struct NoListener : Kwd::Ui::IActionEventListener {
    void OnActionPerformed(const Kwd::Ui::Control&, int) override {}
};

// A device with the app's string resources and a form of header and footer on its frame.
class Helpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(host.HostPath("/Res/strings"));
        std::filesystem::copy_file(std::string(VEXEL_RES) + "/strings/default.xml",
                                   host.HostPath("/Res/strings/default.xml"));
        host.Call([&] {
            frame = new Frame();
            frame->Construct();
            form = new Form();
            form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
            frame->AddControl(*form);
            bare = new Form();
            bare->Construct(FORM_STYLE_INDICATOR);
            frame->AddControl(*bare);
        });
    }
    void TearDown() override
    {
        host.Call([&] { delete frame; });
    }

    // The footer as "action:text" items, a "!" after a disabled one, "<back" for a back button.
    std::string Footer(unsigned long kind, FormHelper::FooterTabIndex selected = FormHelper::FOOTER_TAB_NONE)
    {
        std::string out;
        host.Call([&] {
            EXPECT_EQ(FormHelper::SetFormFooter(form, &listener, kind, selected), E_SUCCESS);
            auto* footer = form->GetFooter();
            for (int i = 0; i < footer->GetItemCount(); ++i) {
                out += (i ? " " : "") + std::to_string(footer->GetItemAt(i)->GetActionId()) + ":" +
                       footer->GetItemAt(i)->GetText().ToUtf8() + (footer->IsItemEnabled(i) ? "" : "!");
            }
            out += footer->IsBackButtonSet() ? " <back" : "";
        });
        return out;
    }

    kwdhost::Host host;
    Frame* frame = nullptr;
    Form* form = nullptr;
    Form* bare = nullptr;
    NoListener listener;
};

TEST_F(Helpers, EveryFooterKindAndBitGivesItsButtons)
{
    struct Case {
        unsigned long kind;
        const char* buttons;
    };
    const Case cases[] = {
        {1, "24577:My content 24578:Friends 24579:Settings"},
        {2, "24596:Send request 24594:Cancel"},
        {3, "24596:OK 24594:Cancel"},
        {4, " <back"},
        {5, "24597:Delete all <back"},
        {6, "24598:Accept 24599:Decline <back"},
        {7, "24600:Delete 24594:Cancel"},
        {8, "24832:Share 24594:Cancel"},
        {0, " <back"},
        {0x100, "24832:Share via <back"},
        {0x1000, "24833:Open in browser <back"},
        {0x10000, "24834:Save image! <back"},
        {0x100000, "24835:Show on map <back"},
        {0x101100, "24832:Share via 24833:Open in browser 24835:Show on map <back"},
        {0x111100, "24832:Share via 24833:Open in browser 24834:Save image! 24835:Show on map <back"},
        {0x100104, "24832:Share via 24835:Show on map <back"},  // bits beside a kind's number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Footer(c.kind), c.buttons) << std::hex << c.kind;
    }
    // Switching kinds leaves nothing of the former one.
    Footer(0x111100);
    EXPECT_EQ(Footer(3), "24596:OK 24594:Cancel");
    host.Call([&] {
        EXPECT_EQ(FormHelper::SetFormFooter(bare, &listener, 3, FormHelper::FOOTER_TAB_NONE), Kwd::E_FAILURE);
        EXPECT_EQ(FormHelper::SetFormFooter(nullptr, &listener, 3, FormHelper::FOOTER_TAB_NONE), Kwd::E_FAILURE);
    });
}

TEST_F(Helpers, TabFootersSelectTheirTabAndShowTheStoredBadges)
{
    Footer(1, FormHelper::FOOTER_TAB_FRIENDS);
    host.Call([&] {
        EXPECT_EQ(form->GetFooter()->GetStyle(), FOOTER_STYLE_TAB);
        EXPECT_EQ(form->GetFooter()->GetSelectedItemIndex(), 1);
        EXPECT_EQ(FormHelper::UpdateFooterItemNumberedBadge(form, FormHelper::FOOTER_TAB_MY_CONTENT, 5), E_SUCCESS);
        EXPECT_EQ(FormHelper::UpdateFooterItemNumberedBadge(form, FormHelper::FOOTER_TAB_SETTINGS, 2), E_SUCCESS);
        EXPECT_EQ(form->GetFooter()->GetItemNumberedBadgeIcon(0), 5);
        EXPECT_EQ(FormHelper::UpdateFooterItemNumberedBadge(form, static_cast<FormHelper::FooterTabIndex>(3), 1),
                  Kwd::E_INVALID_ARG);
        Kwd::App::NotificationManager notifications;
        ASSERT_EQ(notifications.Construct(), E_SUCCESS);
        EXPECT_EQ(notifications.GetBadgeNumber(), 5);  // the first tab's is the app's badge
    });
    // A later tab footer, on another form, shows the numbers kept.
    Footer(3);
    Footer(1, FormHelper::FOOTER_TAB_NONE);
    host.Call([&] {
        auto* footer = form->GetFooter();
        EXPECT_EQ(footer->GetItemNumberedBadgeIcon(0), 5);
        EXPECT_EQ(footer->GetItemNumberedBadgeIcon(1), 0);
        EXPECT_EQ(footer->GetItemNumberedBadgeIcon(2), 2);
        FormHelper::UpdateFooterItemNumberedBadge(form, FormHelper::FOOTER_TAB_MY_CONTENT, 0);
        FormHelper::UpdateFooterItemNumberedBadge(form, FormHelper::FOOTER_TAB_SETTINGS, 0);
    });
}

TEST_F(Helpers, HeaderTypesGiveTheirButtonsAndTitles)
{
    struct Case {
        FormHelper::VexelHeaderType type;
        int left, right;
        const char* title;
    };
    const Case cases[] = {
        {FormHelper::HEADER_TYPE_PLAIN, -1, -1, ""},
        {FormHelper::HEADER_TYPE_LIST_DELETE, 20481, 20482, ""},
        {FormHelper::HEADER_TYPE_FRIENDS, 20484, 20485, "Friends"},
        {FormHelper::HEADER_TYPE_DELETE, -1, 20483, ""},
        {FormHelper::HEADER_TYPE_FIND_FRIENDS, -1, 20486, "Find friends"},
        {FormHelper::HEADER_TYPE_SELECT_FRIENDS, -1, -1, "Select friends"},
    };
    for (const Case& c : cases) {
        host.Call([&] {
            Header* header = form->GetHeader();
            header->RemoveAllButtons();
            header->SetTitleText(L"");
            EXPECT_EQ(FormHelper::SetFormHeader(form, &listener, c.type), E_SUCCESS);
            const ButtonItem* left = header->GetButton(BUTTON_POSITION_LEFT);
            const ButtonItem* right = header->GetButton(BUTTON_POSITION_RIGHT);
            EXPECT_EQ(left ? left->GetActionId() : -1, c.left) << c.type;
            EXPECT_EQ(right ? right->GetActionId() : -1, c.right) << c.type;
            EXPECT_EQ(header->GetTitleText().ToUtf8(), c.title) << c.type;
        });
    }
    host.Call([&] {
        EXPECT_EQ(FormHelper::SetFormHeader(bare, &listener, FormHelper::HEADER_TYPE_FRIENDS), Kwd::E_FAILURE);
        EXPECT_EQ(FormHelper::UpdateHeaderTitle(form, L"Title", L""), E_SUCCESS);
        EXPECT_EQ(FormHelper::UpdateHeaderTitle(form, L"Title", L"Desc"), E_SUCCESS);
        EXPECT_EQ(form->GetHeader()->GetDescriptionText().ToUtf8(), "Desc");
        EXPECT_EQ(FormHelper::UpdateHeaderTitle(bare, L"T", L""), Kwd::E_FAILURE);
    });
}

TEST_F(Helpers, StringsComeFromTheResourcesAndUnknownOnesAreEmpty)
{
    host.Call([&] {
        EXPECT_EQ(Marlo::Util::GetStringRes(L"IDS_COM_SK_OK").ToUtf8(), "OK");
        String out = L"stale";
        Marlo::Util::GetStringRes(L"IDS_NO_SUCH", out);
        EXPECT_TRUE(out.IsEmpty());
        EXPECT_EQ(Marlo::Util::LoadBitmapN(L"no_such.png"), nullptr);
        EXPECT_EQ(Marlo::Util::CSmartImageResource::GetInstance()->GetResource(L"no_such.png"), nullptr);
    });
}

// Normal files go, in every sub-folder; hidden ones and the folders stay. (Read-only files
// cannot be shown here: the tests run as root, for whom every file is writable.)
TEST_F(Helpers, DeleteAllFilesLeavesHiddenFilesAndTheFolders)
{
    const std::string root = host.HostPath("/Home/C");
    std::filesystem::create_directories(root + "/sub/deeper");
    for (const char* name : {"a.html", "sub/b.jpg", "sub/deeper/c.thumb", ".hidden", "sub/.hidden2"}) {
        std::ofstream(root + "/" + name) << "x";
    }
    Kwd::result r = Kwd::E_FAILURE;
    host.Call([&] { r = Marlo::Util::DeleteAllFiles(L"/Home/C"); });
    EXPECT_EQ(r, E_SUCCESS);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        left.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".hidden", "sub", "sub/.hidden2", "sub/deeper"}));
    host.Call([&] { r = Marlo::Util::DeleteAllFiles(L"/Home/none"); });
    EXPECT_TRUE(IsFailed(r));
}

TEST_F(Helpers, AnEllipsisedTextFitsItsWidth)
{
    host.Call([&] {
        Kwd::Graphics::Font font;
        ASSERT_EQ(font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 24), E_SUCCESS);
        for (int width : {40, 120, 300}) {
            String text = L"A long title that cannot fit a narrow list row";
            Marlo::Util::EllipsisedString(&font, width, text);
            Kwd::Graphics::Dimension size;
            font.GetTextExtent(text, text.GetLength(), size);
            EXPECT_LE(size.width, width) << width;
            EXPECT_TRUE(text.EndsWith(L"...")) << width;
        }
        String fits = L"Short";
        Marlo::Util::EllipsisedString(&font, 300, fits);
        EXPECT_EQ(fits.ToUtf8(), "Short");
    });
}

}  // namespace
