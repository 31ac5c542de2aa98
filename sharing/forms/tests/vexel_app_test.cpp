#include "kwdhost/test_folder.h"
#include "testing/child_exit.h"
#include "vexel_app_fixture.h"

namespace {

TEST_F(VexelApp, SwitchingRecordsThePreviousFormAndRefreshesTheSameType)
{
    GiveRow("t1", 3, "hello");
    GiveRow("p1", 6, "+82 (10) 1234-5678");
    const Shown text = Switch(10, L"t1", -1, 2);
    EXPECT_EQ(text.type, 10);
    EXPECT_EQ(text.previous, 2);
    const Shown again = Switch(10, L"p1", -1, -1);
    EXPECT_EQ(again.form, text.form);  // the same type refreshes, creates nothing
    EXPECT_EQ(again.previous, 2);
    const Shown number = Switch(12, L"p1", -1, -1);
    EXPECT_EQ(number.type, 12);
    EXPECT_EQ(number.previous, 10);
    for (int unknown : {1, 3, 6, 14, 26, 99, -5}) {
        const Shown kept = Switch(unknown, L"x", 0, 0);
        EXPECT_EQ(kept.form, number.form) << unknown;
        EXPECT_EQ(kept.type, 12);
    }
    OnApp([&] {
        FormMain* main = Web2Mobile::GetFormMain();
        main->ShowContentDetailView(L"t1", L" T ");
        EXPECT_EQ(main->GetCurrentFormType(), 10);
        EXPECT_EQ(main->GetPreviousFormType(), 2);
        main->ShowContentDetailView(L"t1", L"Q");
        EXPECT_EQ(main->GetCurrentFormType(), 10);
        EXPECT_EQ(ViewerFormTypeOfLetter(L"U"), 7);
        EXPECT_EQ(ViewerFormTypeOfLetter(L"M"), 11);
        EXPECT_EQ(main->GetSavedListPosition(2), -1);
        main->SetSavedListPosition(2, 14);
        EXPECT_EQ(main->GetSavedListPosition(2), 14);
        EXPECT_EQ(main->GetSavedListPosition(29), -1);
    });
}

// The text viewer's page holds the stored text and marks the content read; it goes with the
// viewer, and an empty text shows the failure.
TEST_F(VexelApp, TheTextViewerWritesItsPageAndMarksTheContentRead)
{
    GiveRow("t2", 3, "first line\nsecond &lt;b&gt; <i>");
    Switch(10, L"t2", -1, 2);
    OnApp([&] {
        auto* viewer = Current<FormContentViewText>();
        ASSERT_NE(viewer, nullptr);
        viewer->OnUserEventReceivedN(7404, nullptr);
        EXPECT_FALSE(viewer->HasFailed());
        EXPECT_EQ(viewer->Sender().ToUtf8(), "ann");
        EXPECT_EQ(viewer->GetHeader()->GetButton(Kwd::Ui::Controls::BUTTON_POSITION_RIGHT)->GetActionId(), 20483);
    });
    std::ifstream page(host.HostPath("/Home/C/t2.html"));
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<body>first line<br>second &amp;lt;b&amp;gt; &lt;i&gt;</body>"), std::string::npos) << html;
    const auto views = vorn::tools::run_command("sqlite3 -batch " +
                                                vorn::tools::shell_quoted(host.HostPath("/Home/vexel_contents.db3")) +
                                                " 'SELECT viewcnt > 0 FROM contents WHERE cntid=\"t2\"'");
    EXPECT_EQ(views.out, "1\n");
    GiveRow("t3", 3, "   ");
    Switch(12, L"t3", -1, 2);
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Home/C/t2.html")));  // the viewer went
    Switch(10, L"t3", -1, 2);
    OnApp([&] {
        auto* viewer = Current<FormContentViewText>();
        ASSERT_NE(viewer, nullptr);
        EXPECT_FALSE(viewer->Refresh());
        EXPECT_EQ(viewer->Timestamp(), -1);
    });
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Home/C/t3.html")));
}

TEST_F(VexelApp, SaveImageWritesTheGalleryCopyOnceAndSaysSo)
{
    GiveRow("i1", 2, "");
    const std::string picture = GivePicture("/Home/C/i1.jpg", 60, 40);
    Switch(8, L"i1", -1, 2);
    host.RunUntilIdle();  // the picture is decoded on the viewer's first turn
    OnApp([&] {
        auto* viewer = Current<FormContentViewImage>();
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->HasPicture());
        EXPECT_TRUE(viewer->GetFooter()->IsItemEnabled(2));
        viewer->OnActionPerformed(*viewer, FormContentViewImage::kActionSaveImage);
        viewer->OnActionPerformed(*viewer, FormContentViewImage::kActionSaveImage);
        EXPECT_TRUE(viewer->ShowInImageViewer());
    });
    std::ifstream copy(host.HostPath("/Media/Images/Vexel_i1.jpg"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>()), picture);
    EXPECT_EQ(boxes, (std::vector<std::string>{"|Image saved in Gallery", "Vexel|Image already exists in Gallery"}));
    EXPECT_EQ(Started("kwd.appcontrol.IMAGE"),
              (std::vector<std::string>{
                  "kwd.appcontrol.IMAGE\tkwd.appcontrol.operation.VIEW\ttype:image\tpath:/Share/vexel/extimg.jpg"}));
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/Share/extimg.jpg")));
    // No picture: nothing is copied, the failure is said.
    GiveRow("i2", 2, "");
    Switch(12, L"i2", -1, 2);
    Switch(8, L"i2", -1, 2);
    boxes.clear();
    OnApp([&] {
        auto* viewer = Current<FormContentViewImage>();
        ASSERT_NE(viewer, nullptr);
        EXPECT_FALSE(viewer->GetFooter()->IsItemEnabled(2));  // nothing to save
        viewer->SaveToGallery();
        EXPECT_FALSE(viewer->ShowInImageViewer());
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{"Vexel|Failed to save image"}));
    EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Media/Images/Vexel_i2.jpg")));
}

// A gallery copy that fails or is cut at any write step leaves no gallery file (and a failure
// says so); one that passes the seam leaves the whole picture.
TEST_F(VexelApp, AGalleryCopyFailingAtAnyStepLeavesNoHalfPicture)
{
    GiveRow("i9", 2, "");
    const std::string picture = GivePicture("/Home/C/i9.jpg", 300, 200);
    Switch(8, L"i9", -1, 2);
    host.RunUntilIdle();
    const std::string gallery = host.HostPath("/Media/Images/Vexel_i9.jpg");
    bool reachedTheEnd = false;
    int failedRuns = 0;
    for (long step = 1; !reachedTheEnd && step < 100; ++step) {
        SCOPED_TRACE(step);
        std::filesystem::remove(gallery);
        boxes.clear();
        OnApp([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            Current<FormContentViewImage>()->SaveToGallery();
            reachedTheEnd = Kwd::Host::WriteFaults::Steps() < step;
            Kwd::Host::WriteFaults::FailAt(0);
        });
        ASSERT_EQ(boxes.size(), 1U);
        if (boxes[0] == "Vexel|Failed to save image") {
            ++failedRuns;
            EXPECT_FALSE(std::filesystem::exists(gallery));
        } else {
            EXPECT_EQ(boxes[0], "|Image saved in Gallery");
            std::ifstream copy(gallery);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>()), picture);
        }
    }
    EXPECT_TRUE(reachedTheEnd);
    EXPECT_GT(failedRuns, 0);
    // A power cut at any step leaves the whole picture or no gallery file, never a half
    // one that a later save would take for the saved picture.
    bool finished = false;
    for (long step = 1; !finished; ++step) {
        SCOPED_TRACE(testing::Message() << "cut at " << step);
        ASSERT_LT(step, 100);
        std::filesystem::remove(gallery);
        int code = -1;
        OnApp([&] {
            const pid_t child = fork();
            if (child == 0) {
                Kwd::Host::WriteFaults::Reset();
                Kwd::Host::WriteFaults::CutAt(step);
                Current<FormContentViewImage>()->SaveToGallery();
                _exit(0);
            }
            code = child_wait::ExitCode(child, "the gallery save cut at step " + std::to_string(step)).value_or(-1);
        });
        ASSERT_GE(code, 0) << "the child did not exit";
        finished = code != Kwd::Host::WriteFaults::kCutExitCode;
        if (std::filesystem::exists(gallery) || finished) {
            std::ifstream copy(gallery);
            const std::string saved((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(saved == picture) << saved.size() << " of " << picture.size() << " bytes";
        }
    }
}

// The call, browser, message and e-mail app controls land in the app-control log with their
// arguments; a browser question answered Cancel starts nothing.
TEST_F(VexelApp, ViewerActionsStartTheirAppControlsWithTheirArguments)
{
    GiveRow("p2", 6, "+82 (10) 1234-5678");
    Switch(12, L"p2", -1, 2);
    OnApp([&] {
        auto* viewer = Current<FormContentViewNumber>();
        ASSERT_NE(viewer, nullptr);
        viewer->OnActionPerformed(*viewer, FormContentViewNumber::kActionDial);
        boxAnswer = 2;
        viewer->OnActionPerformed(*viewer, 24833);
        boxAnswer = 1;
        viewer->OnActionPerformed(*viewer, 24833);
        viewer->ShareContent(SHARE_BY_EMAIL);
        viewer->ShareContent(SHARE_BY_MESSAGE);
        String mms;
        viewer->GetStringForMMS(mms);
        EXPECT_EQ(mms.ToUtf8().substr(0, 24), "text:+82 (10) 1234-5678 ");
    });
    EXPECT_EQ(Started("kwd.appcontrol.CALL"),
              (std::vector<std::string>{
                  "kwd.appcontrol.CALL\tkwd.appcontrol.operation.CALL\ttel:+821012345678\ttype:voice"}));
    EXPECT_EQ(
        Started("kwd.appcontrol.BROWSER"),
        (std::vector<std::string>{"kwd.appcontrol.BROWSER\tkwd.appcontrol.operation.VIEW\turl:http://p.test/p2"}));
    const auto mails = Started("kwd.appcontrol.EMAIL");
    ASSERT_EQ(mails.size(), 1U);
    EXPECT_EQ(mails[0].substr(0, mails[0].find("\ttext:")),
              "kwd.appcontrol.EMAIL\tkwd.appcontrol.operation.COMPOSE\tsubject:Title p2");
    EXPECT_NE(mails[0].find("<br><br>+82 (10) 1234-5678<br><br>"), std::string::npos);
    EXPECT_EQ(boxes, (std::vector<std::string>{"|Open content in browser?", "|Open content in browser?"}));
    EXPECT_NE(mails[0].find("\ttext:Hey there, I'd like to share this with you.<br>View content:"), std::string::npos);
}

// Delete asks first: Cancel keeps the content, OK deletes it and goes back.
TEST_F(VexelApp, DeleteAsksAndGoesBackToThePreviousForm)
{
    GiveRow("p3", 6, "1");
    GiveRow("p4", 6, "2");
    Switch(12, L"p3", -1, 10);
    OnApp([&] {
        auto* viewer = Current<FormContentViewNumber>();
        ASSERT_NE(viewer, nullptr);
        boxAnswer = 2;
        viewer->OnActionPerformed(*viewer, 20483);
        EXPECT_TRUE(Web2Mobile::GetRunning()->GetContentManager()->IsContentExistInContentDB(L"p3"));
    });
    GiveRow("t9", 3, "back here");
    OnApp([&] {
        auto* viewer = Current<FormContentViewNumber>();
        ASSERT_NE(viewer, nullptr);
        boxAnswer = 1;
        viewer->OnActionPerformed(*viewer, 20483);
        EXPECT_FALSE(Web2Mobile::GetRunning()->GetContentManager()->IsContentExistInContentDB(L"p3"));
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetCurrentFormType(), 10);
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{"Delete|Delete selected content?", "Delete|Delete selected content?"}));
}

TEST_F(VexelApp, SharingWithBuddiesKeepsASortedSelectionWithoutDuplicates)
{
    OnApp([] {
        FormShareFriends::ClearSelectedContents(3);
        EXPECT_TRUE(FormShareFriends::AddSelectedContents(L"c"));
        EXPECT_TRUE(FormShareFriends::AddSelectedContents(L"a"));
        EXPECT_FALSE(FormShareFriends::AddSelectedContents(L"c"));
        EXPECT_TRUE(FormShareFriends::AddSelectedContents(L"b"));
        EXPECT_FALSE(FormShareFriends::AddSelectedContents(L"d"));  // full
        EXPECT_FALSE(FormShareFriends::AddSelectedContents(nullptr));
        std::string ids;
        for (const auto& id : FormShareFriends::SelectedContents()) {
            ids += id.contentId.ToUtf8();
        }
        EXPECT_EQ(ids, "abc");
    });
    GiveRow("u1", 1, "");
    Switch(10, L"u1", -1, 2);
    OnApp([] {
        auto* viewer = Current<FormContentViewText>();
        ASSERT_NE(viewer, nullptr);
        viewer->ShareContent(SHARE_BY_VEXEL);
        EXPECT_EQ(FormShareFriends::MaxSelection(), 10);
        ASSERT_EQ(FormShareFriends::SelectedContents().size(), 1U);
        EXPECT_EQ(FormShareFriends::SelectedContents()[0].contentId.ToUtf8(), "u1");
    });
}

TEST_F(VexelApp, TheFullMapPageIsWrittenForALocation)
{
    GiveRow("m1", 5, "{37.5665,126.978} Seoul");
    GiveRow("m2", 5, "not a location");
    Switch(25, L"m1", -1, 11);
    std::ifstream page(host.HostPath("/Home/C/m1.html"));
    const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("onload=\"showMap(37.5665, 126.978,'');\""), std::string::npos) << html;
    Switch(12, L"m2", -1, 2);
    Switch(25, L"m2", -1, 11);
    std::ifstream zero(host.HostPath("/Home/C/m2.html"));
    const std::string centred((std::istreambuf_iterator<char>(zero)), std::istreambuf_iterator<char>());
    EXPECT_NE(centred.find("showMap(0, 0,'')"), std::string::npos);
}

// A manager's event reaches the form on screen on a later turn of the UI thread, never
// inside the manager's own call.
TEST_F(VexelApp, ManagersReachTheFormOnScreenOnALaterTurn)
{
    GiveRow("t5", 3, "x");
    Switch(10, L"t5", -1, 2);
    std::filesystem::remove(host.HostPath("/Home/C/t5.html"));
    bool early = true;
    OnApp([&] {
        Web2Mobile::GetRunning()->SendUserEventToActiveForm(7404, nullptr);
        early = std::filesystem::exists(host.HostPath("/Home/C/t5.html"));
    });
    EXPECT_FALSE(early);
    OnApp([] {});
    EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/C/t5.html")));
}

TEST_F(VexelApp, EmailAndNumberChecks)
{
    const std::pair<const wchar_t*, bool> addresses[] = {
        {L"ann@x.example", true}, {L"A.b-c_d@Sub.X.ORG", true}, {L"ann@x", false},
        {L"@x.example", false},   {L"ann@x.c", false},          {L"ann x@x.example", false},
    };
    for (const auto& [address, valid] : addresses) {
        EXPECT_EQ(Web2Mobile::ValidateEmailAddress(address), valid) << String(address).ToUtf8();
    }
    String out;
    EXPECT_TRUE(Web2Mobile::ValidatePhoneNumber(L"+82 10-1", out));
    EXPECT_EQ(out.ToUtf8(), "+82101");
    EXPECT_FALSE(Web2Mobile::ValidatePhoneNumber(L"*#06#", out));
    EXPECT_FALSE(Web2Mobile::ValidatePhoneNumber(L"", out));
    OnApp([] {
        const auto plain = Kwd::Graphics::FONT_STYLE_PLAIN;
        EXPECT_EQ(Web2Mobile::GetLines(L"WORD", L"one", 30, 400, plain), 1);
        EXPECT_EQ(Web2Mobile::GetLines(L"WORD", L"", 30, 400, plain), 1);
        const String words = L"Seoul, Jung-gu. Sejong-daero 110, City Hall, Republic of Korea";
        const int narrow = Web2Mobile::GetLines(L"WORD", words, 30, 120, plain);
        const int wide = Web2Mobile::GetLines(L"WORD", words, 30, 2000, plain);
        EXPECT_EQ(wide, 1);
        EXPECT_GT(narrow, 3);
        Kwd::Graphics::Font font;
        font.Construct(plain, 30);
        Kwd::Graphics::Dimension size;
        font.GetTextExtent(words, words.GetLength(), size);
        EXPECT_EQ(Web2Mobile::GetLines(L"CHARACTER", words, 30, 100, plain), size.width / 100 + 1);
        EXPECT_EQ(Web2Mobile::GetLines(L"LINE", words, 30, 100, plain), 0);
    });
    OnApp([] {
        Web2Mobile* app = Web2Mobile::GetRunning();
        EXPECT_EQ(app->WriteToLogFile(L"t", L"m", L"d"), Kwd::E_FAILURE);
        app->SetDebugMode(true);
        EXPECT_EQ(app->WriteToLogFile(L"tag", L"message", L"detail"), E_SUCCESS);
        int on = 0;
        EXPECT_TRUE(app->GetNotificationFromReg(on));
        EXPECT_EQ(on, 1);
        EXPECT_EQ(app->SetNotificationToReg(0), E_SUCCESS);
        EXPECT_FALSE(app->GetNotificationFromReg(on));
        EXPECT_EQ(on, 0);
    });
    std::ifstream log(host.HostPath("/Home/log/vexellog.txt"));
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line.substr(0, 1), "[");
    EXPECT_EQ(line.substr(line.find(']')), "]  tag  message  detail");
}

// The image viewer's bars (delete in the header; back, share, browser and a disabled save in
// the footer), and a tab footer with the first tab's badge, against goldens.
TEST_F(VexelApp, ViewerAndTabFootersLookAsTheirGoldens)
{
    GiveRow("i3", 2, "");
    GivePicture("/Home/C/i3.jpg", 600, 300);
    Switch(8, L"i3", -1, 2);
    host.RunUntilIdle();
    const std::string shot = host.DeviceFolder() + "/image-viewer.png";
    ASSERT_TRUE(host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(VEXEL_GOLDEN_DIR) + "/image_viewer.png"));
    OnApp([] {
        auto* form = Web2Mobile::GetFormMain()->GetCurrentForm();
        Marlo::FormHelper::SetFormFooter(form, nullptr, 1, Marlo::FormHelper::FOOTER_TAB_MY_CONTENT);
        Marlo::FormHelper::UpdateFooterItemNumberedBadge(form, Marlo::FormHelper::FOOTER_TAB_MY_CONTENT, 5);
        form->RequestRedraw();
    });
    host.RunUntilIdle();
    const std::string tabs = host.DeviceFolder() + "/tab-footer.png";
    ASSERT_TRUE(host.Snapshot(tabs));
    EXPECT_TRUE(kwdhost::MatchesGolden(tabs, std::string(VEXEL_GOLDEN_DIR) + "/tab_footer_badge.png"));
    OnApp([] {
        Marlo::FormHelper::UpdateFooterItemNumberedBadge(Web2Mobile::GetFormMain()->GetCurrentForm(),
                                                         Marlo::FormHelper::FOOTER_TAB_MY_CONTENT, 0);
    });
}

// The post form: 141 characters give the limit message and post nothing; 140 are posted
// with the content's fields, and the form goes back to the viewer, which goes back to the box.
TEST_F(VexelApp, ACommentOfAtMost140CharactersIsPostedToTheWall)
{
    Kwd::Host::SetSnsBuddies("facebook", {});
    GiveRow("i6", 2, "seaside");
    Switch(8, L"i6", -1, 2);
    auto post = [&](const std::string& comment) {
        OnApp([&] {
            FormMain* main = Web2Mobile::GetFormMain();
            if (main->GetCurrentFormType() != 19) {
                dynamic_cast<ContentViewerForm*>(main->GetCurrentForm())->ShareContent(SHARE_BY_FACEBOOK);
            }
            auto* form = dynamic_cast<FormContentPost*>(main->GetCurrentForm());
            ASSERT_NE(form, nullptr);
            form->Comment()->SetText(String(comment.c_str()));
            form->UpdateRemaining();
            remaining = form->RemainingText().ToUtf8();
            form->OnActionPerformed(*form, 24832);
        });
        host.RunUntilIdle();
        OnApp([] {});
    };
    post(std::string(141, 'x'));
    EXPECT_EQ(remaining, "-1");
    EXPECT_EQ(boxes, (std::vector<std::string>{"|Messages must contain no more than 140 characters"}));
    EXPECT_TRUE(host.DeviceLog("sns").empty());
    boxes.clear();
    post(std::string(140, 'y'));
    EXPECT_EQ(remaining, "0");
    const auto log = host.DeviceLog("sns");
    ASSERT_EQ(log.size(), 1U);
    EXPECT_NE(log[0].find("\t" + std::string(140, 'y') + "\tTitle i6\thttp://p.test/i6\tseaside\t"), std::string::npos)
        << log[0];
    EXPECT_NE(log[0].find("http://c.test/i6.jpg"), std::string::npos);
    EXPECT_EQ(boxes, (std::vector<std::string>{"|Content shared on your wall"}));
    OnApp([] {
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetCurrentFormType(), 8);
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetPreviousFormType(), 2);
    });
}

// The share action opens the popup (drawn as its golden); each route does its own work and
// Facebook asks for the sign-in first.
TEST_F(VexelApp, TheSharePopupsRoutesEachDoTheirWork)
{
    GiveRow("i7", 2, "");
    Switch(8, L"i7", -1, 2);
    auto popup = [&] {
        auto* viewer = Current<ContentViewerForm>();
        viewer->OnActionPerformed(*viewer, 24832);
        return viewer->GetSharePopup();
    };
    OnApp([&] {
        PopupShare* share = popup();
        ASSERT_NE(share, nullptr);
        EXPECT_TRUE(share->GetShowState());
        EXPECT_EQ(share->GetItemCount(), 4);
    });
    host.RunUntilIdle();
    const std::string shot = host.DeviceFolder() + "/share-popup.png";
    ASSERT_TRUE(host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(VEXEL_GOLDEN_DIR) + "/share_popup.png"));
    OnApp([&] {
        PopupShare* share = popup();
        share->OnActionPerformed(*share, PopupShare::kActionCancel);
        EXPECT_FALSE(share->GetShowState());
        popup();
    });
    ASSERT_TRUE(host.Tap(240, 290));  // "Messages"
    OnApp([&] {
        EXPECT_FALSE(Current<ContentViewerForm>()->GetSharePopup()->GetShowState());
        popup()->Choose(3);  // Facebook, not signed in
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetCurrentFormType(), 8);
        popup()->Choose(0);  // buddies of the app
        ASSERT_EQ(FormShareFriends::SelectedContents().size(), 1U);
        EXPECT_EQ(FormShareFriends::SelectedContents()[0].contentId.ToUtf8(), "i7");
        Web2Mobile::GetRunning()->SetSignedInFacebook(true);
        popup()->Choose(3);
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetCurrentFormType(), 19);
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{"Vexel|Sign in to your Facebook account in Settings first"}));
    const auto messages = Started("kwd.appcontrol.MESSAGE");
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].substr(0, messages[0].find("\ttext:")),
              "kwd.appcontrol.MESSAGE\tkwd.appcontrol.operation.COMPOSE\ttype:MMS");
}

// The content box lists the current category newest first (as its golden shows), counts it
// in its title, badges the unread ones, and a tap opens the tapped content's viewer.
TEST_F(VexelApp, TheContentBoxListsItsCategoryAndATapOpensTheViewer)
{
    GiveRow("t7", 3, "older text", 100);
    GiveRow("p7", 6, "+1 555", 300);
    GiveRow("t8", 3, "newer text", 200);
    OnApp([] { Web2Mobile::GetRunning()->GetContentManager()->SetNow(400); });
    // t8's thumbnail is on the phone already (a wide picture, red then blue): it is shown.
    std::filesystem::create_directories(host.HostPath("/Home/C"));
    const auto drawn = vorn::tools::run_command(
        "/usr/bin/python3 -c 'import sys; from PIL import Image; i = Image.new(\"RGB\", (300, 100), (220, 30, 30)); "
        "i.paste((30, 30, 220), (150, 0, 300, 100)); i.save(sys.argv[1], \"JPEG\")' " +
        vorn::tools::shell_quoted(host.HostPath("/Home/C/t8.thumb")));
    ASSERT_EQ(drawn.exit_code, 0) << drawn.err;
    Switch(2, nullptr, -1, -1);
    OnApp([&] {
        auto* box = Current<FormContentBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetItemCount(), 3);
        EXPECT_EQ(box->GetHeader()->GetTitleText().ToUtf8(), "All (3)");
        EXPECT_EQ(box->GetFooter()->GetItemNumberedBadgeIcon(0), 3);
        EXPECT_EQ(box->GetFooter()->GetSelectedItemIndex(), 0);
    });
    host.RunUntilIdle();
    const std::string shot = host.DeviceFolder() + "/content-box.png";
    ASSERT_TRUE(host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(VEXEL_GOLDEN_DIR) + "/content_box.png"));
    OnApp([&] {
        auto* box = Current<FormContentBox>();
        Web2Mobile::GetRunning()->GetContentManager()->SetCurrentCategory(3);
        box->OnCategoryChanged(false);
        EXPECT_EQ(box->GetHeader()->GetTitleText().ToUtf8(), "Text (2)");
        EXPECT_EQ(box->GetItemCount(), 2);
    });
    host.RunUntilIdle();
    ASSERT_TRUE(host.Tap(240, 160));  // the first row: the newer text
    OnApp([&] {
        FormMain* main = Web2Mobile::GetFormMain();
        EXPECT_EQ(main->GetCurrentFormType(), 10);
        EXPECT_EQ(main->GetPreviousFormType(), 2);
        auto* viewer = dynamic_cast<FormContentViewText*>(main->GetCurrentForm());
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->ContentId().ToUtf8(), "t8");
        main->GoBack();
        auto* box = dynamic_cast<FormContentBox*>(main->GetCurrentForm());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetFooter()->GetItemNumberedBadgeIcon(0), 2);  // t8 was read
        // A request to show a content by id and letter, as the application serves it.
        auto* args = new Kwd::Base::Collection::ArrayList();
        args->Add(new String(L"p7"));
        args->Add(new String(L"P"));
        box->OnUserEventReceivedN(USER_EVENT_SHOW_CONTENT, args);
        EXPECT_EQ(main->GetCurrentFormType(), 12);
        Web2Mobile::GetRunning()->GetContentManager()->SetCurrentCategory(0);
        // Started to serve an app control, the app shows the content box at once.
        auto* data = new Kwd::Base::Collection::ArrayList();
        data->Add(new String(L"k:v"));
        Web2Mobile::GetRunning()->OnAppControlOperationRequestedN(L"kwd.appcontrol.VEXEL", L"", data);
        EXPECT_EQ(main->GetCurrentFormType(), 2);
    });
}

// The box's list button opens the category chooser: one row per category with its count; a
// tap on a row narrows the box to it (the popup kept for the next choice), cancel changes
// nothing, and new contents refresh the counts of a popup on screen.
TEST_F(VexelApp, TheCategoryPopupNarrowsTheBoxAndCountsEachCategory)
{
    GiveRow("c1", 1, "a", 100);
    GiveRow("c2", 3, "b", 200);
    GiveRow("c3", 3, "c", 300);
    Switch(2, nullptr, -1, -1);
    PopupContentCategory* popup = nullptr;
    OnApp([&] {
        auto* box = Current<FormContentBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCategoryPopup(), nullptr);
        box->OnActionPerformed(*box, 20481);
        popup = box->GetCategoryPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->GetShowState());
        EXPECT_EQ(popup->GetItemCount(), 7);
        EXPECT_EQ(popup->CreateItem(7, 448), nullptr);
        std::string rows;
        for (int index = 0; index < 7; ++index) {
            rows += popup->RowText(index).ToUtf8() + "|";
        }
        EXPECT_EQ(rows, "All (3)|URLs (1)|Images (0)|Text (2)|Videos (0)|Maps (0)|Phone numbers (0)|");
    });
    host.RunUntilIdle();
    const std::string shot = host.DeviceFolder() + "/category-popup.png";
    ASSERT_TRUE(host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(VEXEL_GOLDEN_DIR) + "/category_popup.png"));
    struct Choice {
        int row;
        const char* title;
        int items;
    };
    // Each row by a tap where it is drawn; the category shown already changes nothing.
    for (const Choice& choice : {Choice{3, "Text (2)", 2}, Choice{3, "Text (2)", 2}, Choice{1, "URLs (1)", 1},
                                 Choice{2, "Images (0)", 0}, Choice{0, "All (3)", 3}}) {
        SCOPED_TRACE(choice.row);
        OnApp([&] { Current<FormContentBox>()->ShowCategoryPopup(); });
        host.RunUntilIdle();
        Kwd::Graphics::Rectangle rows;
        OnApp([&] {
            rows = popup->GetBounds();
            EXPECT_EQ(Current<FormContentBox>()->GetCategoryPopup(), popup);  // reused
        });
        ASSERT_TRUE(host.Tap(rows.x + 200, rows.y + choice.row * 100 + 50));
        OnApp([&] {
            auto* box = Current<FormContentBox>();
            EXPECT_FALSE(popup->GetShowState());
            EXPECT_EQ(Web2Mobile::GetRunning()->GetContentManager()->GetCurrentCategory(), choice.row);
            EXPECT_EQ(box->ShownCategory(), choice.row);
            EXPECT_EQ(box->GetHeader()->GetTitleText().ToUtf8(), choice.title);
            EXPECT_EQ(box->GetItemCount(), choice.items);
            // An empty category says so in place of the list.
            const bool empty = choice.items == 0;
            EXPECT_EQ(box->GetList()->GetShowState(), !empty);
            EXPECT_EQ(box->GetNoContentTitle()->GetShowState(), empty);
            EXPECT_EQ(box->GetNoContentTitle()->GetText().ToUtf8(), empty ? "No contents." : "");
            EXPECT_EQ(box->GetNoContentDescription()->GetText().ToUtf8(),
                      empty ? "Send contents from the web to your phone with Vexel." : "");
        });
    }
    OnApp([&] {
        auto* box = Current<FormContentBox>();
        box->ShowCategoryPopup();
        popup->OnActionPerformed(*popup, PopupContentCategory::kActionCancel);
        EXPECT_FALSE(popup->GetShowState());
        EXPECT_EQ(box->ShownCategory(), 0);
        box->ShowCategoryPopup();
    });
    GiveRow("c4", 5, "{1,2}x", 400);
    OnApp([&] {
        Current<FormContentBox>()->OnUserEventReceivedN(USER_EVENT_CONTENTS_STORED, nullptr);
        EXPECT_EQ(popup->RowText(5).ToUtf8(), "Maps (1)");
        EXPECT_EQ(popup->RowText(0).ToUtf8(), "All (4)");
        EXPECT_EQ(Current<FormContentBox>()->GetHeader()->GetTitleText().ToUtf8(), "All (4)");
    });
}

// The box's delete button opens the selection in delete mode: taps toggle, select-all
// selects all then none, the bar counts, and delete removes exactly the selection.
TEST_F(VexelApp, TheSelectionDeletesExactlyTheTappedContents)
{
    GiveRow("s1", 3, "a", 100);
    GiveRow("s2", 6, "b", 300);
    GiveRow("s3", 3, "c", 200);
    Switch(2, nullptr, -1, -1);
    OnApp([&] {
        auto* box = Current<FormContentBox>();
        ASSERT_NE(box, nullptr);
        box->OnActionPerformed(*box, 20482);
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetCurrentFormType(), 5);
    });
    host.RunUntilIdle();
    auto bar = [&] {
        std::string text;
        OnApp([&] { text = Current<FormContentSelect>()->SelectBarText().ToUtf8(); });
        return text;
    };
    EXPECT_EQ(bar(), "No items selected");
    ASSERT_TRUE(host.Tap(200, 232));  // s2, the newest
    EXPECT_EQ(bar(), "1 item selected");
    OnApp([] { Current<FormContentSelect>()->OnHandleSelectAll(); });
    EXPECT_EQ(bar(), "3 items selected");
    OnApp([] { Current<FormContentSelect>()->OnHandleSelectAll(); });
    EXPECT_EQ(bar(), "No items selected");
    ASSERT_TRUE(host.Tap(200, 232));
    ASSERT_TRUE(host.Tap(200, 432));  // s1, the oldest
    ASSERT_TRUE(host.Tap(200, 332));  // s3 on
    ASSERT_TRUE(host.Tap(200, 332));  // and off again
    EXPECT_EQ(bar(), "2 items selected");
    host.RunUntilIdle();
    const std::string shot = host.DeviceFolder() + "/select.png";
    ASSERT_TRUE(host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(VEXEL_GOLDEN_DIR) + "/content_select.png"));
    OnApp([] {
        auto* select = Current<FormContentSelect>();
        select->OnActionPerformed(*select, 24600);
    });
    const auto left = vorn::tools::run_command("sqlite3 -batch " +
                                               vorn::tools::shell_quoted(host.HostPath("/Home/vexel_contents.db3")) +
                                               " 'SELECT group_concat(cntid) FROM contents'");
    EXPECT_EQ(left.out, "s3\n");
    OnApp([] {
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetCurrentFormType(), 2);
        EXPECT_EQ(Current<FormContentBox>()->GetItemCount(), 1);
    });
}

TEST_F(VexelApp, ShareModeShowsEveryCategoryAndKeepsTheBuddiesSorted)
{
    GiveRow("s4", 3, "a");
    GiveRow("s5", 6, "b");
    Switch(2, nullptr, -1, -1);
    OnApp([] {
        FormContentSelect::ClearSelectedBuddies();
        for (const wchar_t* buddy : {L"zed", L"ann", L"zed", L"bob"}) {
            FormContentSelect::AddSelectedBuddies(buddy);
        }
        FormContentSelect::AddSelectedBuddies(nullptr);
        std::string buddies;
        for (const auto& buddy : FormContentSelect::SelectedBuddies()) {
            buddies += buddy.ToUtf8() + " ";
        }
        EXPECT_EQ(buddies, "ann bob zed ");
        Web2MobileContentManager* manager = Web2Mobile::GetRunning()->GetContentManager();
        manager->SetCurrentCategory(6);
        Web2Mobile::GetFormMain()->SwitchForm(5, nullptr, SELECT_MODE_SHARE, -1);
        EXPECT_EQ(manager->GetCurrentCategory(), 0);
        EXPECT_EQ(Current<FormContentSelect>()->GetItemCount(), 2);
        auto* select = Current<FormContentSelect>();
        select->OnActionPerformed(*select, 24594);
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetCurrentFormType(), 2);
    });
    OnApp([] { EXPECT_EQ(Web2Mobile::GetRunning()->GetContentManager()->GetCurrentCategory(), 6); });
}

// The URL viewer loads the page from the service stand-in and shows it; a stream link, in
// any case, goes to the video player and is not loaded; a page that cannot be reached shows
// the failure.
TEST_F(VexelApp, TheUrlViewerLoadsItsPageAndHandsStreamsToTheVideoPlayer)
{
    VexelFixture fixture;
    fixture.Script("/page", {{{"status", 200},
                              {"content_type", "text/html"},
                              {"body", "<html><head><title>A page</title></head><body>hi</body></html>"}}});
    GiveRow("u1", 1, "");
    SetColumn("u1", "hrefpage", fixture.Url("/page"));
    GiveRow("u2", 1, "");
    SetColumn("u2", "hrefpage", "  RTSP://media.test/v?x=1");
    GiveRow("u3", 1, "");
    SetColumn("u3", "hrefpage", "http://127.0.0.1:1/nothing");
    Open(7, L"u1");
    auto state = [&](const std::function<bool(FormContentViewURL&)>& test) {
        bool met = false;
        OnApp([&] {
            auto* viewer = Current<FormContentViewURL>();
            met = viewer && test(*viewer);
        });
        return met;
    };
    ASSERT_TRUE(host.WaitFor(
        [&] { return state([](FormContentViewURL& viewer) { return viewer.GetWeb()->GetShowState(); }); }));
    EXPECT_TRUE(state([](FormContentViewURL& viewer) {
        return !viewer.HasLoadError() && viewer.GetWeb()->GetTitle().ToUtf8() == "A page" &&
               !viewer.GetFailureLabel()->GetShowState() && viewer.GetInfoLabel()->GetBounds().height == 101;
    }));
    EXPECT_EQ(fixture.Requests().back()["path"], "/page");

    Open(7, L"u2");
    ASSERT_TRUE(host.WaitFor([&] { return !Started("kwd.appcontrol.VIDEO").empty(); }));
    EXPECT_EQ(Started("kwd.appcontrol.VIDEO"),
              (std::vector<std::string>{
                  "kwd.appcontrol.VIDEO\tkwd.appcontrol.operation.PLAY\ttype:video\tpath:  RTSP://media.test/v?x=1"}));
    EXPECT_TRUE(state([](FormContentViewURL& viewer) {
        return !viewer.GetWeb()->IsLoading() && viewer.GetWeb()->GetUrl().IsEmpty();
    }));

    Open(7, L"u3");
    ASSERT_TRUE(host.WaitFor([&] { return state([](FormContentViewURL& viewer) { return viewer.HasLoadError(); }); }));
    host.RunUntilIdle();
    EXPECT_TRUE(state([](FormContentViewURL& viewer) {
        return viewer.GetFailureLabel()->GetShowState() && !viewer.GetWeb()->GetShowState();
    }));
}

// The video and location viewers fetch their picture once through the manager (the video its
// thumbnail, the location its map), show it, and show the failure of a download that fails;
// the location viewer reads its address and goes to the full map and back.
TEST_F(VexelApp, TheVideoAndLocationViewersFetchTheirPictureOnce)
{
    VexelFixture fixture;
    fixture.Script("/v1.jpg", {{{"image", {{"format", "PNG"}, {"width", 320}, {"height", 180}}}}});
    fixture.Script("/m1.jpg", {{{"image", {{"format", "JPEG"}, {"width", 400}, {"height", 400}}}}});
    fixture.Script("/gone.jpg", {{{"status", 404}}});
    GiveRow("v1", 4, "");
    SetColumn("v1", "hrefcontent", fixture.Url("/v1.jpg"));
    GiveRow("v2", 4, "");
    SetColumn("v2", "hrefcontent", fixture.Url("/gone.jpg"));
    GiveRow("m1", 5, "{37.5,127.25}Seoul Station, Exit 1");
    SetColumn("m1", "hrefcontent", fixture.Url("/m1.jpg"));
    GiveRow("m2", 5, "{1,2}Nowhere");
    SetColumn("m2", "hrefcontent", fixture.Url("/gone.jpg"));
    struct Case {
        const wchar_t* id;
        int type;
        bool shown;
        const char* path;
    };
    for (const Case& c : {Case{L"v1", 9, true, "/v1.jpg"}, Case{L"v2", 9, false, "/gone.jpg"},
                          Case{L"m1", 11, true, "/m1.jpg"}, Case{L"m2", 11, false, "/gone.jpg"}}) {
        SCOPED_TRACE(std::string(String(c.id).ToUtf8()));
        const size_t before = fixture.Requests().size();
        Open(c.type, c.id);
        ASSERT_TRUE(host.WaitFor([&] {
            bool done = false;
            OnApp([&] {
                auto* viewer = dynamic_cast<PictureViewerForm*>(Web2Mobile::GetFormMain()->GetCurrentForm());
                done = viewer && (viewer->HasPicture() || viewer->HasFailed());
            });
            return done;
        }));
        OnApp([&] {
            auto* viewer = dynamic_cast<PictureViewerForm*>(Web2Mobile::GetFormMain()->GetCurrentForm());
            EXPECT_EQ(viewer->HasPicture(), c.shown);
            EXPECT_EQ(std::filesystem::exists(host.HostPath(viewer->PicturePath().ToUtf8())), c.shown);
            // Asked again (as a return to the app does), nothing more is fetched.
            viewer->OnUserEventReceivedN(7100, nullptr);
            if (auto* location = dynamic_cast<FormContentViewLocation*>(viewer)) {
                EXPECT_EQ(location->IsFullMapButtonShown(), c.shown);
            }
            if (auto* video = dynamic_cast<FormContentViewVideo*>(viewer)) {
                EXPECT_EQ(video->HintText().ToUtf8(),
                          "You cannot watch videos in Vexel.\nOpen the video in the browser.");
            }
        });
        host.RunUntilIdle();
        const nlohmann::json requests = fixture.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back()["path"], c.path);
    }
    Open(11, L"m1");
    // Opened twice, read twice: one view each.
    const auto views = vorn::tools::run_command("sqlite3 -batch " +
                                                vorn::tools::shell_quoted(host.HostPath("/Home/vexel_contents.db3")) +
                                                " 'SELECT viewcnt FROM contents WHERE cntid=\"m1\"'");
    EXPECT_EQ(views.out, "2\n");
    OnApp([&] {
        auto* location = Current<FormContentViewLocation>();
        ASSERT_NE(location, nullptr);
        EXPECT_EQ(location->Address().ToUtf8(), "Seoul Station, Exit 1");
        EXPECT_EQ(location->GetAddressLabel()->GetText().ToUtf8(), "Seoul Station, Exit 1");
        EXPECT_EQ(location->GetHeader()->GetTitleText().ToUtf8(), "Detail");
        EXPECT_DOUBLE_EQ(location->Content().latitude, 37.5);
        location->OnActionPerformed(*location, FormContentViewLocation::kActionFullMap);
        FormMain* main = Web2Mobile::GetFormMain();
        EXPECT_EQ(main->GetCurrentFormType(), 25);
        auto* full = Current<FormContentViewLocationFull>();
        ASSERT_NE(full, nullptr);
        EXPECT_DOUBLE_EQ(full->Longitude(), 127.25);
        full->OnActionPerformed(*full, FormContentViewLocationFull::kActionBack);
    });
    host.RunUntilIdle();
    OnApp([&] {
        FormMain* main = Web2Mobile::GetFormMain();
        EXPECT_EQ(main->GetCurrentFormType(), 11);
        EXPECT_EQ(main->GetPreviousFormType(), 2);
        EXPECT_EQ(Current<FormContentViewLocation>()->ContentId().ToUtf8(), "m1");
    });
}

// A picture kept from an earlier run is shown without a request; one that does not decode
// is deleted and fetched again (its list thumbnail replaced with it); a thumbnail held only
// decoded is shown from memory.
TEST_F(VexelApp, APictureFileThatDoesNotDecodeIsFetchedAgain)
{
    VexelFixture fixture;
    fixture.Script("/i5.jpg", {{{"image", {{"format", "GIF"}, {"width", 200}, {"height", 100}}}}});
    GiveRow("i4", 2, "");
    GivePicture("/Home/C/i4.jpg", 80, 60);
    GiveRow("i5", 2, "");
    SetColumn("i5", "hrefcontent", fixture.Url("/i5.jpg"));
    std::filesystem::create_directories(host.HostPath("/Home/C"));
    std::ofstream(host.HostPath("/Home/C/i5.jpg")) << "not a picture";
    GivePicture("/Home/C/i5.thumb", 10, 10);
    auto shown = [&](const wchar_t* id) {
        Open(8, id);
        return host.WaitFor([&] {
            bool done = false;
            OnApp([&] { done = Current<FormContentViewImage>()->HasPicture(); });
            return done;
        });
    };
    EXPECT_TRUE(shown(L"i4"));
    EXPECT_TRUE(fixture.Requests().empty());
    EXPECT_TRUE(shown(L"i5"));
    ASSERT_EQ(fixture.Requests().size(), 1u);
    const auto size = vorn::tools::run_command(
        "/usr/bin/python3 -c 'import sys; from PIL import Image; print(Image.open(sys.argv[1]).size)' " +
        vorn::tools::shell_quoted(host.HostPath("/Home/C/i5.jpg")));
    EXPECT_EQ(size.out, "(200, 100)\n");
    // A video thumbnail the manager holds decoded while its file went: shown from memory.
    GiveRow("v4", 4, "");
    GivePicture("/Home/C/v4.thumb", 64, 36);
    OnApp([] {
        Web2Mobile::GetRunning()->GetContentManager()->LoadThumbnail(L"v4", 4, L"/Home/C/", L"http://c.test/v4", 0, 0,
                                                                     false);
    });
    std::filesystem::remove(host.HostPath("/Home/C/v4.thumb"));
    Open(9, L"v4");
    host.RunUntilIdle();
    OnApp([] {
        auto* video = Current<FormContentViewVideo>();
        ASSERT_NE(video, nullptr);
        EXPECT_TRUE(video->HasPicture());
        EXPECT_FALSE(video->HasFailed());
    });
    EXPECT_EQ(fixture.Requests().size(), 1u);
}

// A tap on the picture hands it to the platform's image viewer; on a video's thumbnail it
// opens the debug menu only in debug mode, whose save writes the gallery copy.
TEST_F(VexelApp, ATapOnThePictureShowsItOrOpensTheDebugMenu)
{
    GiveRow("i8", 2, "");
    GivePicture("/Home/C/i8.jpg", 60, 40);
    GiveRow("v8", 4, "");
    GivePicture("/Home/C/v8.thumb", 64, 36);
    Open(8, L"i8");
    host.RunUntilIdle();
    ASSERT_TRUE(host.Tap(240, 350));
    host.RunUntilIdle();
    EXPECT_EQ(Started("kwd.appcontrol.IMAGE").size(), 1u);
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        OnApp([&] { Web2Mobile::GetRunning()->SetDebugMode(debug); });
        Open(9, L"v8");
        host.RunUntilIdle();
        // Apart from the last tap, so that this one is no double press.
        ASSERT_TRUE(host.Tap(debug ? 100 : 380, debug ? 260 : 500));
        host.RunUntilIdle();
        boxes.clear();
        OnApp([&] {
            auto* video = Current<FormContentViewVideo>();
            ASSERT_NE(video, nullptr);
            EXPECT_TRUE(video->HasPicture());
            EXPECT_EQ(video->GetContextMenu() != nullptr && video->GetContextMenu()->GetShowState(), debug);
            video->OnActionPerformed(*video, FormContentViewVideo::kActionSaveThumbnail);
        });
        EXPECT_EQ(std::filesystem::exists(host.HostPath("/Media/Images/Vexel_v8.jpg")), debug);
        EXPECT_EQ(boxes, debug ? std::vector<std::string>{"Vexel|Image saved in Gallery"} : std::vector<std::string>{});
    }
}

// The information strip: a short title keeps one line and the body high; a title as wide as
// the strip's text area takes the tall strip and moves the body down.
TEST_F(VexelApp, ALongTitleTakesTheTallStrip)
{
    GiveRow("i6", 2, "");
    GiveRow("i7", 2, "");
    SetColumn("i7", "title", std::string(60, 'W'));
    struct Case {
        const wchar_t* id;
        int stripHeight;
        int pictureTop;
    };
    for (const Case& c : {Case{L"i6", 101, 112}, Case{L"i7", 145, 156}}) {
        Open(8, c.id);
        OnApp([&] {
            auto* viewer = Current<FormContentViewImage>();
            ASSERT_NE(viewer, nullptr);
            EXPECT_EQ(viewer->GetInfoLabel()->GetBounds().height, c.stripHeight);
            EXPECT_EQ(viewer->GetPictureLabel()->GetBounds().y, c.pictureTop);
            // The download bar at its ends and past them draws without fault.
            for (int progress : {0, 100, 250}) {
                viewer->DrawContentInfo(progress);
            }
            EXPECT_EQ(viewer->GetInfoLabel()->GetBounds().height, c.stripHeight);
        });
    }
}

// The running app with the content service's settings in its registry and the platform's
// device id: nothing set by the test inside the app.
class VexelSharing : public VexelSignedIn {
protected:
    VexelSharing()
    {
        GiveSettings("CONTENT_PUSH_URL=s:" + fixture.Url("/content/push") + "\nSERVICE_AUTHORIZATION=s:Bearer t0ken\n");
    }
    VexelFixture fixture;
};

// Share mode sends the selection one content at a time to every selected buddy: the first
// of the selection (kept in order of its keys) goes to the service (xml.etree reads it back in the stand-in); the rest
// meet the running share, which the manager reports, and the selection empties either way.
TEST_F(VexelSharing, ShareModeSendsTheSelectionToEveryBuddy)
{
    fixture.Script("/content/push", {{{"status", 200}, {"delay_ms", 300}}});
    GiveRow("h1", 3, "older", 100);
    GiveRow("h2", 6, "+1 555", 300);
    OnApp([&] {
        FormContentSelect::ClearSelectedBuddies();
        FormContentSelect::AddSelectedBuddies(L"bob");
        FormContentSelect::AddSelectedBuddies(L"ann");
        Web2Mobile::GetFormMain()->SwitchForm(2);
        Web2Mobile::GetFormMain()->SwitchForm(5, nullptr, SELECT_MODE_SHARE, -1);
    });
    host.RunUntilIdle();
    ASSERT_TRUE(host.Tap(200, 232));  // h2, the newest
    ASSERT_TRUE(host.Tap(200, 332));  // h1
    OnApp([] {
        auto* select = Current<FormContentSelect>();
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->SelectBarText().ToUtf8(), "2 items selected");
        select->OnActionPerformed(*select, 24832);
        EXPECT_EQ(Web2Mobile::GetFormMain()->GetCurrentFormType(), 2);
    });
    // Both selected contents go, one after the other (the second waits for the first).
    ASSERT_TRUE(host.WaitFor([&] { return fixture.Requests().size() == 2; }));
    const nlohmann::json requests = fixture.Requests();
    const std::pair<const char*, const char*> sent[] = {{"T", "older"}, {"P", "+1 555"}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i]["headers"]["Authorization"], "Bearer t0ken");
        const nlohmann::json upload = requests[i]["upload"];
        EXPECT_EQ(upload["type"], sent[i].first);
        EXPECT_EQ(upload["description"], sent[i].second);
        EXPECT_EQ(upload["deviceID"], "dev&1");
        EXPECT_EQ(upload["shareUsers"], nlohmann::json::array({"ann", "bob"}));
    }
    EXPECT_TRUE(host.WaitFor([&] {
        bool running = true;
        OnApp([&] { running = Web2Mobile::GetRunning()->GetContentManager()->IsProgressingShare(); });
        return !running;
    }));
    EXPECT_EQ(fixture.Requests().size(), 2u);
}

// The share service's authorization, and its address when it carries a credential.
class VexelSecrets : public VexelSignedIn {
protected:
    VexelSecrets() { GiveSettings("CONTENT_PUSH_URL=s:" + PushUrl() + "\nSERVICE_AUTHORIZATION=s:Bearer t0ken\n"); }
    std::string PushUrl() { return "http://vexel:pw-in-url@127.0.0.1:" + std::to_string(fixture.HttpPort()) + "/push"; }
    // The first start's state (the app not running): both secrets in the registry in the
    // clear, none protected.
    void GiveClearSecretsOnly()
    {
        host.Call([] {
            Kwd::Security::ProtectedStorage storage;
            storage.Construct();
            storage.RemoveValue(L"SERVICE_AUTHORIZATION");
            storage.RemoveValue(L"CONTENT_PUSH_URL");
        });
        GiveSettings("SERVICE_AUTHORIZATION=s:Bearer t0ken\nCONTENT_PUSH_URL=s:" + PushUrl() + "\n");
    }
    // One more setting the installation puts in the registry while the app does not run.
    void ProvisionSetting(const std::string& line)
    {
        std::ofstream(host.DeviceFolder() + "/apps/vexel/AppRegistry.ini", std::ios::app) << line << "\n";
    }
    std::string RegistryPath() { return host.DeviceFolder() + "/apps/vexel/AppRegistry.ini"; }
    std::string RegistryFile()
    {
        std::ifstream in(RegistryPath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string Protected(const wchar_t* name)
    {
        String value;
        OnApp([&] {
            Kwd::Security::ProtectedStorage storage;
            storage.Construct();
            storage.GetValue(name, value);
        });
        return value.ToUtf8();
    }
    // The same while the app does not run.
    std::string ProtectedAfterExit(const wchar_t* name)
    {
        String value;
        host.Call([&] {
            Kwd::Security::ProtectedStorage storage;
            storage.Construct();
            storage.GetValue(name, value);
        });
        return value.ToUtf8();
    }
    // A share of one content; the Authorization the service saw.
    std::string Share()
    {
        const std::size_t before = fixture.Requests().size();
        OnApp([] {
            const std::vector<Web2MobileContent::ID> contents = {{String(L"h1")}};
            EXPECT_TRUE(Web2Mobile::GetRunning()->GetContentManager()->RequestShare(contents, {L"bob"}));
        });
        EXPECT_TRUE(host.WaitFor([&] { return fixture.Requests().size() == before + 1; }));
        host.RunUntilIdle();
        const nlohmann::json requests = fixture.Requests();
        return requests.size() > before ? requests.back()["headers"].value("Authorization", "") : "";
    }

    VexelFixture fixture;
    SecretPlaces places{host.DeviceFolder()};
};

// First start, a share taken and one refused, the exit, a later start, a new value
// provisioned in the clear and a Facebook sign-in's password: the secrets reach the service and the protected storage,
// and neither the registry nor any other file or log line of the phone ever holds them.
TEST_F(VexelSecrets, NoPathLeavesTheSecretsInTheRegistryOrALog)
{
    fixture.Script("/push", {{{"status", 200}}});
    const auto inTheClear = [&](const std::string& what) {
        for (const char* secret : {"t0ken", "pw-in-url", "n3w", "fb-pw"}) {
            EXPECT_EQ(places.Holding(secret), std::vector<std::string>{}) << what << ": " << secret;
        }
    };
    EXPECT_EQ(RegistryFile().find("SERVICE_AUTHORIZATION"), std::string::npos);
    EXPECT_EQ(RegistryFile().find("CONTENT_PUSH_URL"), std::string::npos);
    EXPECT_EQ(Protected(L"SERVICE_AUTHORIZATION"), "Bearer t0ken");
    EXPECT_EQ(Protected(L"CONTENT_PUSH_URL"), PushUrl());
    inTheClear("first start");
    GiveRow("h1", 3, "older", 100);
    EXPECT_EQ(Share(), "Bearer t0ken");
    fixture.Script("/push", {{{"status", 500}}});
    EXPECT_EQ(Share(), "Bearer t0ken");
    fixture.Script("/push", {{{"status", 200}}});
    OnApp([] { Web2Mobile::GetRunning()->SetSignInRequestedFacebookIdPwd(L"ann@fb.test", L"fb-pw"); });
    inTheClear("a share taken, one refused, a sign-in");
    Stop();
    inTheClear("exit");
    Start();
    EXPECT_EQ(Share(), "Bearer t0ken");
    Stop();
    ProvisionSetting("SERVICE_AUTHORIZATION=s:Bearer n3w");
    Start();
    EXPECT_EQ(Share(), "Bearer n3w");
    EXPECT_EQ(Protected(L"SERVICE_AUTHORIZATION"), "Bearer n3w");
    Stop();
    inTheClear("new value");
    EXPECT_EQ(RegistryFile().find("SERVICE_AUTHORIZATION"), std::string::npos);
}

// The protected storage refusing its first write at start (the address's): the share of that
// run still goes out with both secrets, the refused one stays in the registry whole until a
// later start moves it (no log line holds it), and nothing is lost.
TEST_F(VexelSecrets, AProtectedStoreFailingAtStartKeepsTheSecretInTheRegistryUntilTheNextStart)
{
    fixture.Script("/push", {{{"status", 200}}});
    Stop();
    GiveClearSecretsOnly();
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::FailAt(1, Kwd::E_STORAGE_FULL);
    Start();
    Kwd::Host::WriteFaults::Reset();
    bool refused = false;
    for (const std::string& line : places.Logs()) {
        refused = refused || line.find("CONTENT_PUSH_URL stays in the registry") != std::string::npos;
    }
    EXPECT_TRUE(refused);
    GiveRow("h1", 3, "older", 100);
    EXPECT_EQ(Share(), "Bearer t0ken");
    Stop();
    EXPECT_NE(RegistryFile().find("CONTENT_PUSH_URL=s:" + PushUrl()), std::string::npos);
    EXPECT_EQ(places.Holding("pw-in-url"), std::vector<std::string>{RegistryPath()});
    EXPECT_EQ(places.Holding("t0ken"), std::vector<std::string>{});
    Start();
    EXPECT_EQ(Protected(L"SERVICE_AUTHORIZATION"), "Bearer t0ken");
    EXPECT_EQ(Protected(L"CONTENT_PUSH_URL"), PushUrl());
    EXPECT_EQ(Share(), "Bearer t0ken");
    EXPECT_EQ(places.Holding("pw-in-url"), std::vector<std::string>{});
}

// A write failing at any step of a start and of its exit (each secret's protected store, the
// registry's saves). After the exit each secret is either moved, in no file nor log line but
// protected storage, or, its store refused, still whole in the registry file (and there only);
// the run's share carries both, and the next start finishes the move.
// VEXEL_SECRET_FAULT_STRIDE=1 tries every step (CI: every third).
TEST_F(VexelSecrets, AFailedWriteAtAnyStepOfAStartAndItsExitLosesNothing)
{
    fixture.Script("/push", {{{"status", 200}}});
    GiveRow("h1", 3, "older", 100);
    const char* strideText = std::getenv("VEXEL_SECRET_FAULT_STRIDE");
    const long stride = strideText ? std::max(1L, std::atol(strideText)) : 3;
    struct Secret {
        const wchar_t* name;
        std::string value;
        std::string mark;  // a part of the value found nowhere else
    };
    const Secret secrets[] = {{L"SERVICE_AUTHORIZATION", "Bearer t0ken", "t0ken"},
                              {L"CONTENT_PUSH_URL", PushUrl(), "pw-in-url"}};
    int refused = 0;
    for (long step = 1;; step += stride) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 60);
        Stop();
        GiveClearSecretsOnly();
        places.ClearLogs();
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step, Kwd::E_STORAGE_FULL);
        Start();
        EXPECT_EQ(Share(), "Bearer t0ken");
        Stop();
        const bool failed = Kwd::Host::WriteFaults::Steps() >= step;
        Kwd::Host::WriteFaults::Reset();
        for (const Secret& secret : secrets) {
            SCOPED_TRACE(secret.mark);
            const std::string line = String(secret.name).ToUtf8() + "=s:" + secret.value;
            if (ProtectedAfterExit(secret.name) == secret.value) {
                EXPECT_EQ(places.Holding(secret.mark), std::vector<std::string>{});
            } else {
                ++refused;
                EXPECT_NE(RegistryFile().find(line), std::string::npos);
                EXPECT_EQ(places.Holding(secret.mark), std::vector<std::string>{RegistryPath()});
            }
        }
        Start();
        for (const Secret& secret : secrets) {
            EXPECT_EQ(Protected(secret.name), secret.value);
            EXPECT_EQ(places.Holding(secret.mark), std::vector<std::string>{});
        }
        if (!failed) {
            break;
        }
    }
    EXPECT_GT(refused, 0);
}

// A start signed out of the platform account, or one whose content database cannot open,
// moves the secrets all the same.
TEST_F(VexelApp, AStartSignedOutOrWithoutItsDatabaseMovesTheSecretsToo)
{
    const std::string database = host.HostPath("/Home/vexel_contents.db3");
    for (const bool withoutDatabase : {false, true}) {
        SCOPED_TRACE(withoutDatabase ? "no database" : "signed out");
        Stop();
        host.Call([] {
            Kwd::Security::ProtectedStorage storage;
            storage.Construct();
            storage.RemoveValue(L"SERVICE_AUTHORIZATION");
        });
        GiveSettings("SERVICE_AUTHORIZATION=s:Bearer t0ken\n");
        if (withoutDatabase) {
            std::filesystem::remove(database);
            std::filesystem::create_directories(database);  // a folder where the file must be
        }
        SecretPlaces places(host.DeviceFolder());
        Start();
        Stop();
        if (withoutDatabase) {
            bool noDatabase = false;
            for (const std::string& line : places.Logs()) {
                noDatabase = noDatabase || line.find("content database cannot be opened") != std::string::npos;
            }
            EXPECT_TRUE(noDatabase);
            std::filesystem::remove_all(database);
        }
        EXPECT_EQ(places.Holding("t0ken"), std::vector<std::string>{});
        Kwd::Security::ProtectedStorage storage;
        String kept;
        host.Call([&] {
            storage.Construct();
            storage.GetValue(L"SERVICE_AUTHORIZATION", kept);
        });
        EXPECT_EQ(kept.ToUtf8(), "Bearer t0ken");
    }
    Start();
}

// Without the service's settings a share fails plainly (9952) and nothing leaves the phone.
TEST_F(VexelSignedIn, AShareWithoutTheServiceSettingsFails)
{
    VexelFixture fixture;
    GiveRow("h1", 3, "older", 100);
    OnApp([] {
        const std::vector<Web2MobileContent::ID> contents = {{String(L"h1")}};
        EXPECT_FALSE(Web2Mobile::GetRunning()->GetContentManager()->RequestShare(contents, {L"bob"}));
    });
    host.RunUntilIdle();
    EXPECT_TRUE(fixture.Requests().empty());
}

// The platform account's identity values, and none without an account.
TEST_F(VexelSignedIn, TheAccountsIdsComeFromTheIdentityValues)
{
    OnApp([] {
        String login, user;
        Web2Mobile::GetTarvineAccountLoginId(login);
        Web2Mobile::GetTarvineAccountUserId(user);
        EXPECT_EQ(login.ToUtf8(), "ann@vorn.example");
        EXPECT_EQ(user.ToUtf8(), "u-77");
        EXPECT_TRUE(Web2Mobile::GetRunning()->IsSignedInTarvineAccount());
    });
}

// Signed out, a notification change asks for the sign-in and never reaches the push service.
TEST_F(VexelApp, ANotificationChangeSignedOutRegistersNothing)
{
    OnApp([] {
        String login = L"stale";
        Web2Mobile::GetTarvineAccountLoginId(login);
        EXPECT_TRUE(login.IsEmpty());
        Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_NOTIFICATION_CHANGE, nullptr);
    });
    host.RunUntilIdle();
    EXPECT_EQ(PushRegistrations(), 0);
    OnApp([] {
        EXPECT_FALSE(Web2Mobile::GetRunning()->IsNotificationChangePossible());
        EXPECT_FALSE(Web2Mobile::GetRunning()->IsProgressingPushRegistering());
    });
}

// The first change finds no push token and registers; once registered a change runs (the
// device registered again) and ends with the setting kept and no box.
TEST_F(VexelSignedIn, TheFirstChangeRegistersThenTheNextChanges)
{
    OnApp([] {
        Web2Mobile* app = Web2Mobile::GetRunning();
        EXPECT_FALSE(app->IsNotificationChangePossible());
        // The change posts 9710; the registration it asks for is already running then.
        app->OnUserEventReceivedN(USER_EVENT_NOTIFICATION_CHANGE, nullptr);
        app->OnUserEventReceivedN(USER_EVENT_REGISTER_PUSH, nullptr);
        EXPECT_TRUE(app->IsProgressingPushRegistering());
    });
    host.RunUntilIdle();
    EXPECT_EQ(PushRegistrations(), 1);
    std::string token;
    OnApp([&] {
        Web2Mobile* app = Web2Mobile::GetRunning();
        EXPECT_FALSE(app->IsProgressingPushRegistering());
        EXPECT_TRUE(app->IsNotificationChangePossible());
        token = app->GetPushToken().ToUtf8();
        EXPECT_GT(token.size(), 10u);
        app->SetNotificationToReg(0);
        app->OnUserEventReceivedN(USER_EVENT_NOTIFICATION_CHANGE, nullptr);
        EXPECT_TRUE(app->IsProgressingNotificationChange());
        // A second request while one runs starts nothing more.
        app->OnUserEventReceivedN(USER_EVENT_NOTIFICATION_CHANGE, nullptr);
    });
    host.RunUntilIdle();
    EXPECT_EQ(PushRegistrations(), 2);
    OnApp([&] {
        Web2Mobile* app = Web2Mobile::GetRunning();
        EXPECT_FALSE(app->IsProgressingNotificationChange());
        EXPECT_EQ(app->GetPushToken().ToUtf8(), token);
        int setting = -1;
        EXPECT_FALSE(app->GetNotificationFromReg(setting));
        EXPECT_EQ(setting, 0);
    });
    EXPECT_TRUE(boxes.empty());
}

// A refused registration leaves no change possible and no token; the next change asks again.
TEST_F(VexelSignedIn, ARefusedRegistrationLeavesNoChangePossible)
{
    OnApp([] {
        Kwd::Host::FailPushRegistrations(Kwd::E_FAILURE);
        Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_NOTIFICATION_CHANGE, nullptr);
    });
    host.RunUntilIdle();
    OnApp([] {
        Web2Mobile* app = Web2Mobile::GetRunning();
        EXPECT_FALSE(app->IsNotificationChangePossible());
        EXPECT_FALSE(app->IsProgressingPushRegistering());
        EXPECT_TRUE(app->GetPushToken().IsEmpty());
        Kwd::Host::FailPushRegistrations(Kwd::E_SUCCESS);
        app->SendUserEvent(USER_EVENT_NOTIFICATION_CHANGE, nullptr);
    });
    host.RunUntilIdle();
    EXPECT_EQ(PushRegistrations(), 2);
    OnApp([] { EXPECT_TRUE(Web2Mobile::GetRunning()->IsNotificationChangePossible()); });
    EXPECT_TRUE(boxes.empty());
}

// A change the push service refuses is tried three times in all; then the setting goes back
// to what it was before the change (whatever the switch did while it ran) and the box says
// so. The token of the earlier registration stays.
TEST_F(VexelSignedIn, ARefusedChangeIsRetriedTwiceThenUndone)
{
    OnApp([] { Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_NOTIFICATION_CHANGE, nullptr); });
    host.RunUntilIdle();
    struct Case {
        const char* what;
        int before;
        std::vector<int> switched;  // the settings form's writes, the first one asking for the change
    };
    const Case cases[] = {
        {"turned off", 1, {0}},
        {"turned on", 0, {1}},
        {"turned off, then on again while the change runs", 1, {0, 1}},
    };
    int registrations = PushRegistrations();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        OnApp([&] {
            Web2Mobile* app = Web2Mobile::GetRunning();
            ASSERT_TRUE(app->IsNotificationChangePossible());
            app->SetNotificationToReg(c.before);
            Kwd::Host::FailPushRegistrations(Kwd::E_FAILURE);
            for (int value : c.switched) {
                app->SetNotificationToReg(value);
                app->OnUserEventReceivedN(USER_EVENT_NOTIFICATION_CHANGE, nullptr);
                EXPECT_TRUE(app->IsProgressingNotificationChange());
            }
        });
        host.RunUntilIdle();
        EXPECT_EQ(PushRegistrations(), registrations + 3);
        registrations = PushRegistrations();
        OnApp([&] {
            Web2Mobile* app = Web2Mobile::GetRunning();
            EXPECT_FALSE(app->IsProgressingNotificationChange());
            EXPECT_FALSE(app->GetPushToken().IsEmpty());
            int setting = -1;
            app->GetNotificationFromReg(setting);
            EXPECT_EQ(setting, c.before);
            Kwd::Host::FailPushRegistrations(Kwd::E_SUCCESS);
        });
        EXPECT_EQ(boxes, std::vector<std::string>{"Notifications|Connection failed. Try again later."});
    }
}

// A change refused on its first tries and taken on a later one keeps the new value without a
// box, and the next change is tried three times again from its own former value. The value
// before each change is its opposite.
TEST_F(VexelSignedIn, AChangeTakenOnALaterTryKeepsTheNewValue)
{
    OnApp([] { Web2Mobile::GetRunning()->SendUserEvent(USER_EVENT_NOTIFICATION_CHANGE, nullptr); });
    host.RunUntilIdle();
    int tries = 0;
    int refusedTries = 0;
    TestVexel::onChangeRequest = [&] {
        ++tries;
        Kwd::Host::FailPushRegistrations(tries <= refusedTries ? Kwd::E_FAILURE : Kwd::E_SUCCESS);
    };
    int setting = 1;
    for (const int refused : {0, 1, 2, 3, 2, 3}) {
        SCOPED_TRACE(refused);
        tries = 0;
        refusedTries = refused;
        boxes.clear();
        const int chosen = setting > 0 ? 0 : 1;
        OnApp([&] {
            Web2Mobile::GetRunning()->SetNotificationToReg(chosen);
            Web2Mobile::GetRunning()->OnUserEventReceivedN(USER_EVENT_NOTIFICATION_CHANGE, nullptr);
        });
        host.RunUntilIdle();
        EXPECT_EQ(tries, std::min(refused + 1, 3));
        const bool taken = refused < 3;
        OnApp([&] {
            Web2Mobile* app = Web2Mobile::GetRunning();
            EXPECT_FALSE(app->IsProgressingNotificationChange());
            app->GetNotificationFromReg(setting);
        });
        EXPECT_EQ(setting, taken ? chosen : 1 - chosen);
        EXPECT_EQ(boxes.size(), taken ? 0u : 1u);
    }
}

TEST(VexelModule, ExportsKwdMainAndStartsUnderKwdApphost)
{
    const auto symbols = vorn::tools::run_command(std::string("readelf --dyn-syms -W ") + VEXEL_APP);
    EXPECT_NE(symbols.out.find(" KwdMain"), std::string::npos);
    const kwdhost::TestFolder folder;
    const std::string device = folder.File("device");
    const auto run = vorn::tools::run_command(
        vorn::tools::terminated_after(std::string(KWD_APPHOST) + " --device " + device + " --app-id vexel " + VEXEL_APP,
                                      2, 20) +
        " 2>&1");
    EXPECT_NE(run.out.find("Vexel started."), std::string::npos) << run.out;
}

}  // namespace
