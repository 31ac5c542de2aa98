// New documents on a device over the file manager: each entry of the new-document form asks
// the navigator for "Untitled" with its type's extension in the current folder, "new_folder"
// waits where folders cannot be made, and a template chosen is copied into "Temp" (an older
// copy there replaced, as Python reads it) and asked for as the new document; a copy failing
// at any write is told and asks for nothing.
#include "file_manager_fixture.h"
#include "common/tqcCString.h"
#include "ui/dvCreate.h"
#include "ui/dvCreateTemplate.h"
#include "ui/dvFileInfo.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileTypes.h"

namespace {

using file_manager_fixture::FileManager;

class NewDocument : public FileManager {
protected:
    // The form's entry `id` chosen as a finger does.
    static int Choose(dvForm* form, const char* id)
    {
        dvWidget* entry = form->GetContent()->FindWidgetById(id);
        EXPECT_NE(entry, nullptr) << id;
        const auto* item = entry != nullptr ? dynamic_cast<const dvListItem*>(entry->GetUserData()) : nullptr;
        EXPECT_NE(item, nullptr) << id;
        auto* listener = dynamic_cast<dvIListEventListener*>(form);
        return item != nullptr && listener != nullptr ? listener->OnListItemSelected(*item) : 0;
    }
    dvFileNavigator* Navigator() const { return dvFileNavigator::instance(); }
};

TEST_F(NewDocument, EachEntryAsksForUntitledWithItsExtensionInTheCurrentFolder)
{
    Folder(Local("docs"));
    Relist();
    const struct {
        const char* id;
        const char* path;
        int kind;
    } rows[] = {
        {"new_doc_97_2003", "hom:///docs/Untitled.doc", kDvaViewWord},
        {"new_doc_2007", "hom:///docs/Untitled.docx", kDvaViewWord},
        {"new_sheet_97_2003", "hom:///docs/Untitled.xls", kDvaViewSheet},
        {"new_sheet_2007", "hom:///docs/Untitled.xlsx", kDvaViewSheet},
        {"new_slide_97_2003", "hom:///docs/Untitled.ppt", kDvaViewSlide},
        {"new_slide_2007", "hom:///docs/Untitled.pptx", kDvaViewSlide},
    };
    host.Call([&] { ASSERT_EQ(Navigator()->NavigateToRelativeFolder("docs"), 1); });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        host.Call([&] {
            auto* form = new dvCreate;
            ASSERT_EQ(form->Create(files), 1);
            EXPECT_EQ(Choose(form, row.id), 1);
            EXPECT_STREQ(Navigator()->GetNewFilePath(), row.path);
            EXPECT_EQ(Navigator()->GetNewFileKind(), row.kind);
            EXPECT_EQ(Navigator()->GetRequest(), dvFileNavigator::kNavigatorNew);
        });
        host.Advance(20);
    }
    EXPECT_EQ(Listing(Local("docs")), "\n") << "nothing written";
}

TEST_F(NewDocument, NewFolderWaitsWhereFoldersCannotBeMade)
{
    for (int location : {dvFileNavigator::kLocationMemoryCard, dvFileNavigator::kLocationLocal}) {
        SCOPED_TRACE(location);
        host.Call([&] {
            Navigator()->SetMemoryLocationMode(location);
            auto* form = new dvCreate;
            ASSERT_EQ(form->Create(files), 1);
            EXPECT_EQ(form->GetContent()->FindWidgetById("new_folder")->IsEnabled(),
                      location == dvFileNavigator::kLocationLocal);
            delete form;
        });
    }
    host.Call([&] {
        auto* form = new dvCreate;
        ASSERT_EQ(form->Create(files), 1);
        EXPECT_EQ(Choose(form, "new_folder"), 1);
        EXPECT_NE(my->GetCreateFolderPopup(), nullptr) << "the file manager's create-folder popup";
    });
}

TEST(TemplateThumbnail, TheIdIsTheExtensionAndTheNameInLowerCaseWithoutSpaces)
{
    const struct {
        const char* name;
        int made;
        const char* id;
    } rows[] = {
        {"Business Letter.docx", 1, "thumbnail_docx_businessletter"},
        {"Budget.XLSX", 1, "thumbnail_xlsx_budget"},
        {"My.Report v2.pptx", 1, "thumbnail_report v2.pptx_my"},  // split at the first dot
        {"NoDot", 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tqcCString id;
        EXPECT_EQ(dvCreateTemplate::ChageToDrawableId(row.name, id), row.made);
        std::string expected = row.id;
        expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
        EXPECT_EQ(std::string(id.GetBuffer()), expected);
    }
}

TEST_F(NewDocument, AChosenTemplateReplacesItsCopyInTempAndIsAskedFor)
{
    const std::string templates = host.HostPath("/Home/Template") + "/";
    const std::string copies = host.HostPath("/Home/Temp") + "/";
    Put(templates + "Letter.docx", "template bytes");
    Folder(templates + "Old");
    Put(copies + "Letter.docx", "an older copy");
    Relist();
    dvCreateTemplate* form = nullptr;
    host.Call([&] {
        form = new dvCreateTemplate;
        ASSERT_EQ(form->Create(files), 1);
        EXPECT_STREQ(Navigator()->GetCurrentFolder(), "Template/");
        auto* rows = dynamic_cast<dvListView*>(form->GetContent());
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->GetItemNum(), 1u) << "folders are not templates";
        EXPECT_EQ(Choose(form, "Letter.docx"), 1);
        EXPECT_NE(form->GetProgressBox(), nullptr);
    });
    RunOperator();
    EXPECT_EQ(Text(copies + "Letter.docx"), "template bytes");
    host.Call([&] {
        EXPECT_EQ(form->GetProgressBox(), nullptr);
        EXPECT_EQ(Navigator()->GetRequest(), dvFileNavigator::kNavigatorTemplate);
        EXPECT_STREQ(Navigator()->GetTemplatePath(), "Temp/Letter.docx");
        EXPECT_EQ(Navigator()->GetTemplateKind(), kDvaViewWord);
        delete form;
        EXPECT_STREQ(Navigator()->GetCurrentFolder(), "hom:///") << "out of Template once it goes";
    });
}

// The template's copy failing at any step of its writes: "Copying failed." is told, nothing
// is asked for, and no short copy is left in "Temp".
TEST_F(NewDocument, ATemplateCopyFailingAtAnyStepTellsSoAndAsksForNothing)
{
    const std::string templates = host.HostPath("/Home/Template") + "/";
    const std::string copies = host.HostPath("/Home/Temp") + "/";
    const std::string bytes(dvFileOperator::kCopyBlock * 3 / 2, 't');
    Put(templates + "Letter.docx", bytes);
    Relist();
    long step = 1;
    for (; step < 30; ++step) {
        SCOPED_TRACE("write step " + std::to_string(step) + " fails");
        dvCreateTemplate* form = nullptr;
        host.Call([&] {
            form = new dvCreateTemplate;
            ASSERT_EQ(form->Create(files), 1);
            Kwd::Host::WriteFaults::FailAt(step);
            EXPECT_EQ(Choose(form, "Letter.docx"), 1);
        });
        RunOperator();
        std::string told;
        int request = 0;
        host.Call([&] {
            Kwd::Host::WriteFaults::FailAt(0);
            told = Toast();
            request = Navigator()->GetRequest();
            delete form;
        });
        if (request == dvFileNavigator::kNavigatorTemplate) {
            break;
        }
        EXPECT_EQ(told, "Copying failed.");
        EXPECT_FALSE(std::filesystem::exists(copies + "Letter.docx")) << "no short copy";
    }
    EXPECT_GT(step, 2) << "the copy took several writes";
    EXPECT_LT(step, 30) << "the copy never got through";
    EXPECT_EQ(Text(copies + "Letter.docx"), bytes);
}

}  // namespace
