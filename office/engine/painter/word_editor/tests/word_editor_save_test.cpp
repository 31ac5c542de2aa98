// The word editor's save: the writer chosen by the target's extension, an unmodified document
// never written over its own file, and a failed write that keeps the old file byte for byte.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/print_and_save.h"
#include "painter/word_editor_save.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "editor_document.h"

namespace wordproc_testing {
namespace {

class WordEditorSave : public EditorDocument {
protected:
    void SetUp() override
    {
        EditorDocument::SetUp();
        AddParagraph(u"Typed in English", serif);
        AddParagraph(u"\uD55C\uAD6D\uC5B4 \uBB38\uB2E8", serif);
        ArrangeMarkedLines();
        doc->setModifiedFlag(1);
        g_FennikThreadAtom.progressTotal = 100;
        g_FennikThreadAtom.progressDone = 0;
    }
    int Save(const std::string& name)
    {
        FennikSaveEvent event{};
        const std::string path = Path(name);
        path.copy(event.path, sizeof event.path - 1);
        return SaveWordEditorDocument(&event);
    }
    std::string Path(const std::string& name) const { return name.empty() ? name : folder.path() + "/" + name; }
    bool Exists(const std::string& name) const { return access(Path(name).c_str(), F_OK) == 0; }
    bool Modified() const { return (doc->drawFlags & FennikDoc::kModified) != 0; }
    // The document saved as its own file, unmodified since.
    void SavedAsItsOwnFile(const std::string& name)
    {
        ASSERT_EQ(Save(name), 1);
        doc->SetPathName(BString::fromLatin1(Path(name).c_str()));
        ASSERT_FALSE(Modified());
    }

    base_testing::ScratchFolder folder;
};

// The text file holds the typed paragraphs as UTF-16 that Python decodes; the save clears the
// modified flag and ends with the save state finished and the progress whole.
TEST_F(WordEditorSave, TextIsWrittenAsUtf16ThatPythonDecodes)
{
    ASSERT_EQ(Save("typed.txt"), 1);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(g_FennikThreadAtom.saveState, 16388);
    EXPECT_EQ(g_FennikThreadAtom.progressDone, 100);
    const std::string decoded =
        RunPython("print(repr(open('" + Path("typed.txt") + "', 'rb').read().decode('utf-16').splitlines()))\n");
    EXPECT_EQ(decoded, "['Typed in English', '\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\xAC\xB8\xEB\x8B\xA8']\n");
}

// Targets no writer serves in this build, or none at all: nothing written, refused.
TEST_F(WordEditorSave, TargetsWithoutAWriterWriteNothing)
{
    struct Row {
        const char* name;
        int result;
    } rows[] = {{"a.docx", 0}, {"a.doc", 0}, {"a.pptx", 0}, {"a.ppt", 0}, {"a.rtf", 0}, {"noextension", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Save(row.name), row.result);
        EXPECT_FALSE(Exists(row.name));
        EXPECT_TRUE(Modified()) << "a save that wrote nothing keeps the changes marked";
    }
    // A target without an extension stops before any writer: the state still says saving.
    EXPECT_EQ(Save("noextension"), 0);
    EXPECT_EQ(g_FennikThreadAtom.saveState, 16386);
}

// Over its own file, an unmodified document answers -19 and leaves the file alone; once it
// changes again, the save writes it.
TEST_F(WordEditorSave, AnUnmodifiedDocumentIsNotWrittenOverItsOwnFile)
{
    SavedAsItsOwnFile("own.txt");
    folder.Write("own.txt", "someone else's bytes");
    EXPECT_EQ(Save("own.txt"), -19);
    EXPECT_EQ(folder.Read("own.txt"), "someone else's bytes");
    doc->setModifiedFlag(1);
    EXPECT_EQ(Save("own.txt"), 1);
    EXPECT_NE(folder.Read("own.txt"), "someone else's bytes");
}

// The format is the file name's: a dot in a folder above it names none, and a file with an
// extension in a folder with a dot is written in its own.
TEST_F(WordEditorSave, TheFormatIsTheFileNamesNotAFoldersAboveIt)
{
    for (const char* folderName : {"v1.txt", "old.docs"}) {
        ASSERT_EQ(::mkdir(Path(folderName).c_str(), 0700), 0);
    }
    EXPECT_EQ(Save("v1.txt/notes"), 0);
    EXPECT_FALSE(Exists("v1.txt/notes"));
    EXPECT_EQ(g_FennikThreadAtom.saveState, 16386) << "stopped before any writer, as without an extension";
    EXPECT_EQ(Save("old.docs/notes.txt"), 1);
    EXPECT_EQ(RunPython("print(open('" + Path("old.docs/notes.txt") + "', 'rb').read().decode('utf-16').split()[0])\n"),
              "Typed\n");
}

// A modified document saved over its own file, with a file call failing at each step in
// turn (the open, every write, the sync, the rename): the old file stays byte for byte, the
// save is not reported done and the changes stay marked. Nothing is deleted first.
TEST_F(WordEditorSave, AFailedWriteOverItsOwnFileKeepsTheOldFile)
{
    SavedAsItsOwnFile("own.txt");
    const std::string whole = folder.Read("own.txt");
    for (const porting::FileCall call :
         {porting::FileCall::Open, porting::FileCall::Write, porting::FileCall::Sync, porting::FileCall::Rename}) {
        int failures = 0;
        for (long n = 1; n < 50; ++n) {
            SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << " number " << n);
            folder.Write("own.txt", "the old file");
            doc->setModifiedFlag(1);
            porting::FailFileCall(call, n);
            const int result = Save("own.txt");
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            if (!failed) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(folder.Read("own.txt"), whole);
                break;
            }
            ++failures;
            if (result != 1) {
                EXPECT_EQ(folder.Read("own.txt"), "the old file");
                EXPECT_TRUE(Modified());
            } else {
                // A failure the save outlived (the folder's sync) may report it saved only
                // with the whole new file in place.
                EXPECT_EQ(folder.Read("own.txt"), whole);
            }
        }
        EXPECT_GT(failures, 0);
    }
}

// The backup rename puts "_old" before the name's last dot, or at its end without one,
// whatever dots the folders above it hold.
TEST_F(WordEditorSave, TheBackupRenameInsertsOldBeforeTheExtension)
{
    folder.Write("letter.txt", "x");
    folder.Write("plain", "y");
    EXPECT_EQ(SaveFileRename_ZAD(Path("letter.txt").c_str()), 1);
    EXPECT_EQ(folder.Read("letter_old.txt"), "x");
    EXPECT_EQ(SaveFileRename_ZAD(Path("plain").c_str()), 1);
    EXPECT_EQ(folder.Read("plain_old"), "y");
    EXPECT_EQ(SaveFileRename_ZAD(Path("missing.txt").c_str()), 239);
    ASSERT_EQ(::mkdir(Path("v1.2").c_str(), 0700), 0);
    folder.Write("v1.2/notes", "z");
    EXPECT_EQ(SaveFileRename_ZAD(Path("v1.2/notes").c_str()), 1);
    EXPECT_EQ(folder.Read("v1.2/notes_old"), "z");
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

// Texts that tempt a writer to drop or change them come back as typed: runs of spaces, a
// leading space, tabs, markup characters, a character beyond the basic plane, U+FFFF.
TEST_F(WordEditorSave, TheTextFileHoldsEveryCharacterAsTyped)
{
    AddParagraph(u"  two  spaces\tand\ttabs", serif);
    AddParagraph(u"<a> & ]]> \"quoted\"", serif);
    AddParagraph(u"\U0001F600 and \uFFFF end", serif);
    ArrangeMarkedLines();
    doc->setModifiedFlag(1);
    ASSERT_EQ(Save("kept.txt"), 1);
    const std::string decoded = RunPython("import sys\nt = open('" + Path("kept.txt") +
                                          "', 'rb').read().decode('utf-16')\nprint(ascii(t.split('\\r\\n')[2:]))\n");
    EXPECT_EQ(decoded, "['  two  spaces\\tand\\ttabs', '<a> & ]]> \"quoted\"', '\\U0001f600 and \\uffff end', '']\n");
}

}  // namespace
}  // namespace wordproc_testing
