// A plain-text file opened through the face and saved whole through it as a page stream:
// the stream holds every character of the file, or the save fails; Python decodes the file
// and the stream and compares them.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "porting/host_seams.h"
#include "testing/case_sample.h"
#include "wordproc/kdw_export.h"
#include "text_import_fixture.h"

namespace wordproc_testing {
namespace {

class TextSave : public TextImport {
protected:
    // The first page shown, as the face shows it when the file opens; the rest still unread.
    void ShowFirstPage()
    {
        ViewerPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request), 1);
        KDWDelete(request.page);
        KDWDelete(request.document);
    }
    static int Save(const std::string& stream, int eachPage = 0)
    {
        return GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(stream.c_str()), 4, eachPage, 0);
    }
    static std::string Contents(const std::string& file)
    {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The stream's paragraphs: its text lines in order, each paragraph ended by U+00A0. The
    // document record counts the pages the stream holds: a reader shows no page past it.
    std::vector<std::string> SavedParagraphs(const std::string& stream)
    {
        std::istringstream judged(RunOnDecodedStream(
            stream,
            "pages = sum(1 for b in doc['blocks'] if b['type'] == 2)\n"
            "counts = [r['fields']['pageCount'] for b in doc['blocks'] if b['type'] == 1\n"
            "          for r in b.get('records', []) if r['kind'] == 50]\n"
            "print(pages, len(counts), counts[0] if counts else -1)\n"
            "text = ''\n"
            "for b in doc['blocks']:\n"
            "    if b['type'] != 2: continue\n"
            "    for s in b['page']['subs']:\n"
            "        for r in s.get('records', []):\n"
            "            if r['kind'] == 55: text += ''.join(run['text'] for run in r['fields']['runs'])\n"
            "paras = text.split('\\u00a0')\n"
            "if paras[-1] == '': paras.pop()\n"
            "for p in paras: print('x' + p.encode().hex())\n"));
        int pages = 0;
        int records = 0;
        int counted = 0;
        judged >> pages >> records >> counted;
        EXPECT_EQ(records, 1) << "one document record";
        EXPECT_EQ(counted, pages) << "the document record's page count";
        std::vector<std::string> out;
        std::string hex;
        while (judged >> hex) {
            out.push_back(HexBytes(hex.substr(1)));
        }
        return out;
    }
};

// Files long enough to arrive in several chunks, in the encodings a text file comes in; the
// save comes right after the first page is shown, with the rest still in the file.
TEST_F(TextSave, ASavedTextHoldsTheWholeFile)
{
    struct Row {
        const char* name;
        const char* text;
        const char* codec;
    };
    const std::string many = "''.join('paragraph %d of many, a few words long' % i + '\\n' for i in range(900))";
    const std::string lines = "''.join(('word%d ' % i) * 70 + '\\n' for i in range(60))";
    const std::string korean = "''.join('%d번째 줄의 한국어 글입니다' % i + '\\n' for i in range(700))";
    const std::string thai = "''.join('บรรทัดที่ %d ของข้อความภาษาไทย' % i + '\\n' for i in range(700))";
    for (const Row& r :
         {Row{"many.txt", many.c_str(), "utf-8"}, Row{"lines.txt", lines.c_str(), "utf-8"},
          Row{"korean.txt", korean.c_str(), "utf-8"}, Row{"korean-cp949.txt", korean.c_str(), "cp949"},
          Row{"thai.txt", thai.c_str(), "utf-8"}, Row{"wide.txt", korean.c_str(), "utf-16"},
          Row{"big.txt", thai.c_str(), "utf-16-be"}, Row{"bom.txt", many.c_str(), "utf-8-sig"},
          Row{"latin.txt", "''.join('ligne %d, déjà vue à côté' % i + '\\n' for i in range(800))", "cp1252"}}) {
        SCOPED_TRACE(r.name);
        Renew();
        const std::string codec = r.codec == std::string("utf-16-be") ? "utf-16-be" : r.codec;
        const std::vector<std::string> judged =
            Write(r.name, codec == "utf-16-be" ? std::string("'\\ufeff' + ") + r.text : r.text, codec);
        ViewerPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request), 1);
        const std::string stream = path + ".kdw";
        const int saved = Save(stream);
        KDWDelete(request.page);
        KDWDelete(request.document);
        ASSERT_EQ(saved, 1);
        const std::vector<std::string> got = SavedParagraphs(stream);
        ASSERT_EQ(got.size(), judged.size());
        for (size_t i = 0; i < judged.size(); ++i) {
            ASSERT_EQ(got[i], judged[i]) << "paragraph " << i;
        }
    }
}

// The rest of the file cannot be read at the save (each file call failing in turn): the save
// fails, the old stream stays, and the save goes through once the file can be read.
TEST_F(TextSave, ASaveThatCannotReadTheRestOfTheFileFails)
{
    const std::vector<std::string> judged =
        Write("rest.txt", "''.join('entry %d of the file' % i + '\\n' for i in range(700))", "utf-8");
    ShowFirstPage();
    const std::string stream = path + ".kdw";
    std::ofstream(stream) << "old bytes";
    for (porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Seek, porting::FileCall::Read}) {
        SCOPED_TRACE(static_cast<int>(call));
        porting::FailFileCall(call, 1);
        EXPECT_EQ(Save(stream), 0);
        porting::FailFileCall(call, 0);
        EXPECT_EQ(Contents(stream), "old bytes");
        EXPECT_FALSE(DezizEvavido_IsFinishedLoading()) << "the face does not call a half-read file loaded";
    }
    ASSERT_EQ(Save(stream), 1);
    EXPECT_EQ(SavedParagraphs(stream), judged);
}

// Every file call of the save fails in turn (the stream's opens, writes and seeks, the syncs,
// the rename), written whole and page by page: the save either says it failed and leaves the
// old stream as it was, or says it succeeded and the stream holds the whole text.
TEST_F(TextSave, AFileCallFailingAtAnyStepOfTheSaveNeverReportsLess)
{
    const std::vector<std::string> judged =
        Write("steps.txt", "''.join('row %d of the saved text' % i + '\\n' for i in range(70))", "utf-8");
    ShowFirstPage();
    const std::string stream = path + ".kdw";
    using porting::FileCall;
    for (int eachPage : {0, 1}) {
        for (FileCall call : {FileCall::Open, FileCall::Write, FileCall::Seek, FileCall::Sync, FileCall::Rename}) {
            // A sample of the steps in CI, with the first and each of the last; VORN_EVERY_CASE names
            // TextSaveFileCalls for every step.
            const std::string sweep =
                "TextSaveFileCalls/" + std::to_string(eachPage) + "/" + std::to_string(static_cast<int>(call));
            for (case_sample::Walk walk(sweep, 3);;) {
                const long n = walk.step();
                SCOPED_TRACE("each page " + std::to_string(eachPage) + ", call " +
                             std::to_string(static_cast<int>(call)) + " #" + std::to_string(n));
                std::ofstream(stream) << "old bytes";
                porting::FailFileCall(call, n);
                const int saved = Save(stream, eachPage);
                const bool failed = !porting::FileCallFailurePending(call);
                porting::FailFileCall(call, 0);
                EXPECT_EQ(access((stream + ".qbk").c_str(), F_OK), -1) << "a temporary left behind";
                if (saved == 0) {
                    ASSERT_TRUE(failed) << "nothing failed, yet the save did";
                    ASSERT_EQ(Contents(stream), "old bytes");
                } else {
                    ASSERT_EQ(SavedParagraphs(stream), judged);
                }
                if (saved != 0 && failed) {
                    // Success after a failure only once the new stream is in place: the folder's
                    // sync after the rename, the save's last call (a cut then finds the old file
                    // or the new one, each whole).
                    ASSERT_EQ(call, FileCall::Sync) << "a failed call reported as success";
                    porting::FailFileCall(call, 1);
                    ASSERT_EQ(Save(stream, eachPage), 0) << "a failed sync of the stream itself reported as success";
                    porting::FailFileCall(call, 0);
                }
                if (!walk.next(failed)) {
                    break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace wordproc_testing
