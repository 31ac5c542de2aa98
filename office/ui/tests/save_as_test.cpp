// Save as over a document screen: the typed name gets the default extension of the document's
// type unless it already ends in one of its family's and is longer than five characters; the
// name may not make the path longer than the folder's buffer and the platform's shown-path
// limit (the edit takes no more, "ok" waits); an existing file is replaced only once the
// question is accepted.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/component_heap.h"
#include "document_fixture.h"
#include "ui/dvDocInfo.h"
#include "ui/dvFileUtils.h"
#include "ui/dvDocBase.h"
#include "ui/dvMsgBox.h"
#include "ui/dvSaveAs.h"
#include "ui/dvTextWidget.h"

namespace {

using document_fixture::DocumentTest;

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

class SaveAs : public DocumentTest {
protected:
    // The save-as form over the screen of `path`, opened as the document manager opens it.
    void OpenOver(const char* path)
    {
        host.Call([&] {
            documents->Open(path, 0);
            ASSERT_NE(documents->GetCurrentDoc(), nullptr);
            form = new dvSaveAs;
            ASSERT_EQ(form->Create(documents->GetCurrentDoc()), 1);
            ASSERT_NE(form->GetNameEdit(), nullptr);
            ASSERT_NE(form->GetOkButton(), nullptr);
        });
    }

    // The edit's text replaced and its listener told, as typing does.
    void Type(const std::string& name) const
    {
        const std::u16string wide = Wide(name);
        form->GetNameEdit()->SetEditText(reinterpret_cast<const uint16_t*>(wide.c_str()));
        form->OnAfterTextChange(form->GetNameEdit());
    }

    // The name typed, then "ok".
    void SaveAsName(const std::string& name) const
    {
        Type(name);
        form->OnWidgetClicked(*form->GetOkButton());
    }

    std::string Local(const std::string& name) const { return host.HostPath("/Home/Local/" + name); }

    // "taken.txt" in the phone's folder, and save as of a text under the name "taken".
    void AskToReplaceTaken()
    {
        std::filesystem::create_directories(Local(""));
        std::ofstream(Local("taken.txt")) << "kept";
        OpenOver("hom:///t.txt");
        host.Call([&] { SaveAsName("taken"); });
    }

    // Where the document's information says the coming save goes.
    const dvDocInfo& Recorded() const { return *documents->GetDocInfo(); }

    dvSaveAs* form = nullptr;
};

TEST_F(SaveAs, OpensWithTheDocumentsNameSelectedInItsFolder)
{
    OpenOver("hom:///report.docx");
    host.Call([&] {
        dvEditTextWidget* edit = form->GetNameEdit();
        ASSERT_EQ(edit->GetEditTextLen(), 11);
        std::u16string shown(11, u' ');
        edit->GetEditText(reinterpret_cast<uint16_t*>(shown.data()));
        EXPECT_EQ(shown.substr(0, 11), u"report.docx");
        EXPECT_STREQ(form->GetFolder(), "hom:///");
        EXPECT_EQ(form->GetOkButton()->IsEnabled(), true);
        Type("");
        EXPECT_EQ(form->GetOkButton()->IsEnabled(), false) << "an empty name cannot be confirmed";
        Type("a/b");
        EXPECT_EQ(form->GetOkButton()->IsEnabled(), false) << "nor an invalid one";
    });
}

TEST_F(SaveAs, TheTypedNameKeepsItsFamilysEndingOrGetsTheTypesExtension)
{
    const struct {
        const char* document;
        const char* typed;
        const char* saved;
    } rows[] = {
        {"hom:///w.doc", "letter.doc", "letter.doc"},
        {"hom:///w.doc", "letter", "letter.doc"},
        {"hom:///w.doc", "a.doc", "a.doc.doc"},  // five characters: appended
        {"hom:///w.doc", "letter.docx", "letter.docx"},
        {"hom:///w.doc", "sheet.xls", "sheet.xls.doc"},
        {"hom:///w.docx", "letter", "letter.docx"},
        {"hom:///w.docx", "Letter.DOC", "Letter.DOC"},
        {"hom:///w.docx", "ab.docx", "ab.docx"},
        {"hom:///s.xlsx", "book.xls", "book.xls"},
        {"hom:///s.xls", "book", "book.xls"},
        {"hom:///p.ppt", "deck.pptx", "deck.pptx"},
        {"hom:///p.pptx", "deck.doc", "deck.doc.pptx"},
        {"hom:///t.txt", "notes.txt", "notes.txt.txt"},  // plain text: always appended
        {"hom:///t.txt", "notes", "notes.txt"},
        {"hom:///d.pdf", "paper.pdf", "paper.pdf.pdf"},  // and a PDF
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.document) + " as " + row.typed);
        OpenOver(row.document);
        host.Call([&] {
            SaveAsName(row.typed);
            EXPECT_STREQ(Recorded().GetSaveFileName(), row.saved);
            EXPECT_EQ(std::string(Recorded().GetSaveFilePath()), std::string("hom:///") + row.saved);
            EXPECT_EQ(form->GetConfirmBox(), nullptr) << "nothing there to replace";
        });
    }
}

// "/Home/Local/" shown, the name and ".txt" under 200 characters: 183 go in, the 184th stops
// the edit and "ok", which saves nothing; one deleted, both take again.
TEST_F(SaveAs, ANameMakingThePathTooLongStopsTheEditAndOkWaits)
{
    OpenOver("hom:///t.txt");
    host.Call([&] {
        const uint32_t normal = form->GetNameEdit()->GetMaxLength();
        Type(std::string(184, 'n'));
        EXPECT_EQ(form->GetOkButton()->IsEnabled(), false);
        EXPECT_EQ(form->GetNameEdit()->GetMaxLength(), 184u) << "the edit takes no more";
        form->OnWidgetClicked(*form->GetOkButton());
        EXPECT_EQ(Recorded().GetSaveFilePath(), nullptr) << "nothing recorded";
        Type(std::string(183, 'n'));
        EXPECT_EQ(form->GetOkButton()->IsEnabled(), true);
        EXPECT_EQ(form->GetNameEdit()->GetMaxLength(), normal);
        SaveAsName(std::string(183, 'n'));
        EXPECT_EQ(std::string(Recorded().GetSaveFilePath()), "hom:///" + std::string(183, 'n') + ".txt");
    });
}

// A folder from the chooser that leaves no room for its "/" in the buffer is not taken; one
// that fits replaces the folder and is shown.
TEST_F(SaveAs, AChosenFolderReplacesTheFolderOnlyWhenItFits)
{
    OpenOver("hom:///t.txt");
    host.Call([&] {
        const std::string tooLong = "hom:///" + std::string(dvSaveAs::kFolderBytes - 8, 'f');
        EXPECT_EQ(form->OnFolderSelected(tooLong.c_str()), 1);
        EXPECT_STREQ(form->GetFolder(), "hom:///");
        EXPECT_EQ(form->OnFolderSelected(""), 1);
        EXPECT_STREQ(form->GetFolder(), "hom:///");
        EXPECT_EQ(form->OnFolderSelected(nullptr), 0);
        EXPECT_EQ(form->OnFolderSelected("hom:///docs/"), 1);
        EXPECT_STREQ(form->GetFolder(), "hom:///docs/");
        SaveAsName("notes");
        EXPECT_STREQ(Recorded().GetSaveFilePath(), "hom:///docs/notes.txt");
    });
}

// The document's information keeps each path whole however long, so the save goes where it
// was aimed; the longest path the form takes is recorded and then becomes the document's.
TEST_F(SaveAs, TheRecordedTargetIsKeptWholeAndBecomesTheDocuments)
{
    OpenOver("hom:///t.txt");
    host.Call([&] {
        dvDocInfo& info = *documents->GetDocInfo();
        const std::string far = "hom:///" + std::string(3 * dvSaveAs::kFolderBytes, 'd') + "/far.txt";
        const std::string name(2 * dvSaveAs::kFolderBytes, 'n');
        ASSERT_EQ(info.SetSaveFilePath(far.c_str()), 1);
        ASSERT_EQ(info.SetSaveFileName(name.c_str()), 1);
        EXPECT_EQ(std::string(info.GetSaveFilePath()), far);
        EXPECT_EQ(std::string(info.GetSaveFileName()), name);
        EXPECT_EQ(info.SetSaveFilePath(""), 1);
        EXPECT_EQ(info.GetSaveFilePath(), nullptr) << "empty is no target";
        EXPECT_EQ(info.SetSaveFileName(nullptr), 1);
        EXPECT_EQ(info.GetSaveFileName(), nullptr);

        // The platform shows the phone's root as "/Home/Local/", and ".txt" is appended.
        const std::string longest(dvFileUtils::kMaxShownPath - 1 - std::strlen("/Home/Local/") - std::strlen(".txt"),
                                  'n');
        SaveAsName(longest);
        const std::string aimed = "hom:///" + longest + ".txt";
        ASSERT_NE(info.GetSaveFilePath(), nullptr);
        EXPECT_EQ(std::string(info.GetSaveFilePath()), aimed);
        documents->GetCurrentDoc()->OnSaveSuccess();
        EXPECT_EQ(std::string(info.GetFilePath()), aimed) << "the document now lies where it was saved";
        EXPECT_EQ(std::string(info.GetFileName()), longest + ".txt");
    });
}

// A copy of the name or the path the heap refuses records no target at all: half of one (a
// name without its path) would make the save go in place, over the document, under the new name.
TEST_F(SaveAs, ATargetTheHeapCannotKeepIsNotRecordedByHalf)
{
    bool reached = true;
    for (long n = 1; reached; ++n) {
        SCOPED_TRACE(n);
        OpenOver("hom:///t.txt");
        host.Call([&] {
            Type("letter");
            common::RefuseComponentHeapRequest(n);
            form->OnWidgetClicked(*form->GetOkButton());
            reached = !common::ComponentHeapRefusalPending();
            common::RefuseComponentHeapRequest(0);
            const dvDocInfo& info = Recorded();
            EXPECT_EQ(info.GetSaveFileName() == nullptr, info.GetSaveFilePath() == nullptr) << "both or neither";
            if (info.GetSaveFilePath() != nullptr) {
                EXPECT_STREQ(info.GetSaveFilePath(), "hom:///letter.txt");
                EXPECT_STREQ(info.GetSaveFileName(), "letter.txt");
            }
        });
    }
}

TEST_F(SaveAs, AnExistingFileIsReplacedOnlyOnceTheQuestionIsAccepted)
{
    AskToReplaceTaken();
    host.Call([&] {
        dvMsgBox* box = form->GetConfirmBox();
        ASSERT_NE(box, nullptr);
        const auto* content = dynamic_cast<const dvTextWidget*>(box->GetView()->FindWidgetById("content"));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(content->GetText())),
                  u"A file of this name already exists. Replace it?");
        EXPECT_STREQ(Recorded().GetSaveFilePath(), "hom:///taken.txt");
        EXPECT_EQ(form->OnPopupPositive(*box->GetPositiveButton()), 1);
        EXPECT_STREQ(Recorded().GetSaveFilePath(), "hom:///taken.txt") << "kept for the save command 18 starts";
    });
}

// Declining the question closes it and leaves the form, and the name and path "ok" recorded
// are forgotten: a save in place afterwards goes to the document, not over the kept file.
TEST_F(SaveAs, ADeclinedReplacementForgetsTheRecordedTarget)
{
    AskToReplaceTaken();
    host.Call([&] {
        dvMsgBox* box = form->GetConfirmBox();
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(Recorded().GetSaveFileName(), "taken.txt");
        EXPECT_EQ(form->OnPopupNegative(*box->GetNegativeButton()), 0) << "declining leaves the form";
        box->Close();
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(form->GetConfirmBox(), nullptr);
        EXPECT_EQ(Recorded().GetSaveFileName(), nullptr);
        EXPECT_EQ(Recorded().GetSaveFilePath(), nullptr);
        EXPECT_EQ(form->GetOkButton()->IsEnabled(), true) << "the form waits for another name";
    });
}

}  // namespace
