// Files opened through the word-processor face: the name picks the reader, a plain-text
// file is read into the editable document chunk by chunk as pages are asked and in
// background steps, and Python's own decoding of the file judges the paragraphs.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"
#include "testing/case_sample.h"
#include "wordproc/app_config.h"
#include "wordproc/app_static.h"
#include "wordproc/filter_face.h"
#include "wordproc/kdw_export.h"
#include "wordproc/txt_filter.h"
#include "text_import_fixture.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

std::vector<std::string> Words(const std::u16string& text)
{
    std::vector<std::string> out;
    std::u16string word;
    for (char16_t c : text + u" ") {
        if (c == u' ' || c == u'\t' || c == u'\u00a0' || c == u'\n') {
            if (!word.empty()) {
                out.push_back(Utf8(word));
            }
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    return out;
}

std::u16string PageText(const KDWPage& page)
{
    std::u16string text;
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        if (page.dataObjects[i]->GetType() != kKDWTextLine) {
            continue;
        }
        auto* line = static_cast<KDWTextLine*>(page.dataObjects[i]);
        for (uint32_t r = 0; r < line->runs.count(); ++r) {
            for (uint32_t k = 0; k < line->runs[r]->chars.count(); ++k) {
                text.push_back(static_cast<char16_t>(line->runs[r]->chars[k]));
            }
        }
        text.push_back(u' ');
    }
    return text;
}

TEST_F(TextImport, NamesPickTheirDocumentTypes)
{
    auto* named = new FennikDoc();
    struct Row {
        const char* name;
        int extensionId;  // the engine's, for a name without "."
        int type;
        int sms;
    };
    for (const Row& r : {Row{"/a/report.DOCX", 0, 15, 0},
                         Row{"letter.dot", 0, 4, 0},
                         Row{"x.hwp", 0, 2, 0},
                         Row{"x.doc", 0, 3, 0},
                         Row{"x.Ppt", 0, 11, 0},
                         Row{"x.pptx", 0, 20, 0},
                         Row{"x.txt", 0, 4, 0},
                         Row{"x.htm", 0, 1, 0},
                         Row{"x.HTML", 0, 1, 0},
                         Row{"http://host/page.php", 0, 1, 0},
                         Row{"www.site.org/a.txt", 0, 4, 0},
                         Row{"msg.sms", 0, 1, 1},
                         Row{"x.mht", 0, 14, 0},
                         Row{"x.mhtml", 0, 14, 0},
                         Row{"x.rtf", 0, 7, 0},
                         Row{"x.zad", 0, 0, 0},
                         Row{"x.xyz", 0, 4, 0},
                         Row{"noext", 1, 11, 0},
                         Row{"noext", 2, 3, 0},
                         Row{"noext", 18, 15, 0},
                         Row{"noext", 19, 20, 0},
                         Row{"noext", 5, 4, 0},
                         Row{"noext", 0, 4, 0},
                         Row{"noext", 25, 4, 0}}) {
        Tqcontext.config.documentExtension = static_cast<int8_t>(r.extensionId);
        named->smsDocument = static_cast<uint8_t>(1 - r.sms);
        EXPECT_EQ(named->getDocTypeFromName(BString::fromLatin1(r.name)), r.type) << r.name;
        if (r.type == 1) {
            EXPECT_EQ(named->smsDocument, r.sms) << r.name;
        }
    }
    Tqcontext.config.documentExtension = 0;
    delete named;
    theDOvizDoc = nullptr;
}

// Small files of each encoding arrive whole at the first page: the paragraphs are the
// judge's (an empty file one empty paragraph), the pages' words are the file's words in
// order, the reader is gone.
TEST_F(TextImport, AFileOpensAsItsParagraphsAndPages)
{
    struct Row {
        const char* name;
        const char* codec;
        std::string text;  // a Python expression
    };
    const std::string mixed =
        "'first line\\twith a tab\\r\\nsecond  line  ' + 'long ' * 80 + '\\n\\nשלום עולם and more\\nend'";
    for (const Row& r : {Row{"plain.dot", "utf-8", mixed}, Row{"bom.txt", "utf-8-sig", mixed},
                         Row{"wide.txt", "utf-16", mixed}, Row{"big.txt", "utf-16-be", "'\\ufeff' + " + mixed},
                         Row{"korean.dot", "cp949",
                             "'한국어 문서의 첫 줄입니다 그리고 더 많은 글자가 "
                             "이어집니다\\n둘째 줄\\n' * 3"},
                         Row{"empty.dot", "utf-8", "''"}}) {
        SCOPED_TRACE(r.name);
        Renew();
        const std::vector<std::string> judged = Write(r.name, r.text, r.codec);
        ViewerPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request), 1);
        FennikDoc* opened = s_pConv2Filter->document();
        EXPECT_EQ(opened->docType, 4);
        EXPECT_TRUE(opened->isFullyLoaded());
        EXPECT_EQ(opened->textImporter, nullptr) << "the reader goes once all is in";
        EXPECT_EQ(Paragraphs(opened), judged);
        const int pages = s_pConv2Filter->GetEditTotalPageNum();
        std::u16string exported = PageText(*request.page);
        KDWDelete(request.page);
        for (int n = 2; n <= pages; ++n) {
            request.page = nullptr;
            ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), n, &request), 1);
            exported += PageText(*request.page);
            KDWDelete(request.page);
        }
        KDWDelete(request.document);
        std::u16string source;
        for (CLine* line = opened->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                source.push_back(static_cast<char16_t>(line->getCharSet(i)->code));
            }
            source.push_back(u' ');
        }
        EXPECT_EQ(Words(exported), Words(source));
    }
}

// 1,200 lines are four chunks of six plain-text pages: the first page brings the first,
// background steps the rest, and a 400-character line cut by the chunks' border comes out
// as one paragraph. A read failing at each step of a later chunk changes nothing; the next
// step reads the chunk once.
// An import step checks the objects the text places (inline or wrapping), not those that
// float free of it: they wait for their page to be asked for.
TEST_F(TextImport, AnImportStepChecksOnlyTheObjectsItsTextPlaces)
{
    Write("objects.txt", "''.join('line %d of the file\\n' % i for i in range(1200))", "utf-8");
    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request), 1);
    FennikDoc* opened = s_pConv2Filter->document();
    ASSERT_FALSE(opened->isFullyLoaded());
    auto object = [&](uint8_t flags0, uint8_t flags1) {
        auto* box = new CFrame();
        box->m_nType = CFrame::kTextBox;
        box->m_pContent = box->newElementByType(CFrame::kTextBox);
        box->m_rcFrame = BRect(2000, 1000, 8000, 2500);
        box->m_flags[0] = flags0;
        box->m_flags[1] = flags1;
        auto* line = new CLine();
        line->charSets()->Add(CCharSet(u'o', 0, 0, 0));
        line->setStatus(CLine::kParaPosition, 3);
        line->setStatus(CLine::kDirty, 1);
        box->lineList()->insertAtTail(line);
        opened->frameList.insertAtTail(box);
        box->m_pPage = opened->getEditingPage(1);
        return box;
    };
    CFrame* inLine = object(0, 0x01);
    CFrame* floating = object(0, 0);
    // Steps arrange what is in before they import the next chunk.
    const int next = opened->textImporter->nextImportPage();
    for (int step = 0; step < 50 && opened->textImporter->nextImportPage() == next; ++step) {
        ASSERT_EQ(DezizEvavido_ReadOnlyPage_Zad(request.document, s_pConv2Filter->GetEditTotalPageNum()), 1);
    }
    ASSERT_NE(opened->textImporter->nextImportPage(), next) << "a chunk was imported";
    EXPECT_NE(inLine->m_flags[1] & 0x40, 0) << "checked by the step";
    EXPECT_FALSE(inLine->getFirstLine()->isDirty());
    EXPECT_EQ(floating->m_flags[1] & 0x40, 0) << "left for its page";
    EXPECT_TRUE(floating->getFirstLine()->isDirty());
    EXPECT_EQ(opened->specialFrameCheck, 0);
    KDWDelete(request.page);
    KDWDelete(request.document);
}

TEST_F(TextImport, ALongFileArrivesInChunksAndAFailedReadLosesNothing)
{
    // Lines 0 to 309 count 310 lines, the long one two more before the page ends in it.
    const std::vector<std::string> judged =
        Write("long.dot",
              "''.join(('x' * 400 if i == 310 else 'line %d of the file' % i) + '\\n' for i in range(1200))", "utf-8");
    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request), 1);
    FennikDoc* opened = s_pConv2Filter->document();
    ASSERT_FALSE(opened->isFullyLoaded());
    ASSERT_NE(opened->textImporter, nullptr);
    EXPECT_EQ(opened->textImporter->nextImportPage(), CConv2TxtFilter::kImportChunkPages);
    std::vector<std::string> first = Paragraphs(opened);
    ASSERT_EQ(first.back(), std::string(160 * 2 - 0, 'x') + "<unended>") << "the chunk ends inside the long line";

    for (porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Seek, porting::FileCall::Read}) {
        SCOPED_TRACE(static_cast<int>(call));
        const std::vector<std::string> before = Paragraphs(opened);
        const int next = opened->textImporter->nextImportPage();
        porting::FailFileCall(call, 1);
        // Steps arrange what is in before they read on.
        for (int step = 0; step < 50 && porting::FileCallFailurePending(call); ++step) {
            EXPECT_EQ(DezizEvavido_ReadOnlyPage_Zad(request.document, s_pConv2Filter->GetEditTotalPageNum()), 1);
        }
        EXPECT_FALSE(porting::FileCallFailurePending(call)) << "the steps read the file";
        porting::FailFileCall(call, 0);
        EXPECT_EQ(Paragraphs(opened), before);
        EXPECT_EQ(opened->textImporter->nextImportPage(), next);
    }
    LoadInBackground(request.document);
    EXPECT_TRUE(opened->isFullyLoaded());
    EXPECT_EQ(Paragraphs(opened), judged);
    EXPECT_EQ(request.document->property.pageCount, s_pConv2Filter->GetEditTotalPageNum());
    KDWDelete(request.page);
    request.page = nullptr;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), INT_MAX, &request), 1);
    const std::vector<std::string> lastWords = Words(PageText(*request.page));
    ASSERT_FALSE(lastWords.empty());
    EXPECT_EQ(lastWords.back(), "file") << "the last page ends with the last line";
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// The painter asking for the whole document (before editing) gets all of the file, not
// the chunks read so far marked as loaded.
TEST_F(TextImport, FinishingTheLoadReadsTheRestOfTheFile)
{
    const std::vector<std::string> judged =
        Write("whole.txt", "''.join('item %d\\n' % i for i in range(1000))", "utf-8");
    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request), 1);
    FennikDoc* opened = s_pConv2Filter->document();
    ASSERT_FALSE(opened->isFullyLoaded());
    DezizEvavido_setFinishedLoading(1);
    EXPECT_EQ(DezizEvavido_IsFinishedOnlyLoading(), 1);
    EXPECT_EQ(DezizEvavido_IsFinishedLoading(), 1);
    EXPECT_EQ(Paragraphs(opened), judged);
    EXPECT_EQ(opened->textImporter, nullptr);
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// The engine's memory running dry while the load is finished (every heap request refused from
// the nth on, as a text larger than the memory meets it), through the face as the painter
// finishes it, in background steps and in a save: the face never says loaded, nor the save
// done, with less than the file; the caller sees the error word; what came in is the file's
// first paragraphs, no chunk half in; and once memory is back the load finishes with every
// paragraph once.
// CI refuses from every 250th request; VORN_EVERY_CASE=TextImportDryPool from each in turn.
TEST_F(TextImport, FinishingTheLoadWithoutMemoryNeverSaysLoadedWithLess)
{
    const std::vector<std::string> judged =
        Write("dry.txt", "''.join('entry %d of the file' % i + '\\n' for i in range(700))", "utf-8");
    const std::string stream = path + ".kdw";
    enum Way { kFinish, kSteps, kSave };
    for (Way way : {kFinish, kSteps, kSave}) {
        const std::string sweep = "TextImportDryPool/" + std::to_string(static_cast<int>(way));
        const case_sample::Steps steps = case_sample::Spread(sweep, 250);
        for (long n = steps.first;; n += steps.stride) {
            SCOPED_TRACE(::testing::Message() << "way " << static_cast<int>(way) << ", from request " << n);
            DezizEvavido_Close_Zad();
            ViewerPageRequest request;
            ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request), 1);
            KDWDelete(request.page);
            FennikDoc* opened = s_pConv2Filter->document();
            ASSERT_FALSE(opened->isFullyLoaded());
            g_FennikThreadAtom.errorCode = 1;
            std::ofstream(stream) << "old bytes";
            rt::RefuseHeapPoolRequest(n, true);
            int saved = 0;
            FennikEscapePoint(0, [&] {
                if (way == kFinish) {
                    DezizEvavido_setFinishedLoading(1);
                } else if (way == kSteps) {
                    for (int step = 0; step < 40 && DezizEvavido_IsFinishedOnlyLoading() == 0; ++step) {
                        DezizEvavido_ReadOnlyPage_Zad(request.document, s_pConv2Filter->GetEditTotalPageNum());
                    }
                } else {
                    saved = GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(stream.c_str()), 4, 0, 0);
                }
                return 1;
            });
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            const int errorWord = g_FennikThreadAtom.errorCode;
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            const std::vector<std::string> in = Paragraphs(opened);
            if (refused) {
                EXPECT_NE(errorWord, 1) << "memory ran dry in silence";
                EXPECT_EQ(saved, 0) << "a save without memory reported done";
                std::ifstream kept(stream);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
                          "old bytes");
                if (DezizEvavido_IsFinishedOnlyLoading() != 0) {
                    EXPECT_EQ(in, judged) << "loaded with " << in.size() << " of " << judged.size() << " paragraphs";
                }
                ASSERT_LE(in.size(), judged.size());
                for (size_t i = 0; i < in.size(); ++i) {
                    ASSERT_EQ(in[i], judged[i]) << "paragraph " << i;
                }
                DezizEvavido_setFinishedLoading(1);
                EXPECT_EQ(DezizEvavido_IsFinishedOnlyLoading(), 1) << "memory back, the load finishes";
                EXPECT_EQ(Paragraphs(opened), judged);
            }
            KDWDelete(request.document);
            if (!refused || HasFailure()) {
                break;
            }
        }
    }
}

// A page far ahead imports one chunk beyond what is in (the look-ahead), not the whole file.
TEST_F(TextImport, APageFarAheadImportsOneMoreChunk)
{
    Write("ahead.txt", "''.join('row %d\\n' % i for i in range(1500))", "utf-8");
    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request), 1);
    FennikDoc* opened = s_pConv2Filter->document();
    const size_t chunk = Paragraphs(opened).size();
    EXPECT_EQ(chunk, 6u * 52u);
    KDWDelete(request.page);
    request.page = nullptr;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 40, &request), 1);
    EXPECT_EQ(Paragraphs(opened).size(), 2 * chunk);
    EXPECT_FALSE(opened->isFullyLoaded());
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// A file no reader takes, or one that is not there: the page call fails with the reason in
// the error word, and the close frees everything.
TEST_F(TextImport, AFileThatCannotBeReadFailsWithItsReason)
{
    struct Row {
        const char* name;
        bool exists;
        int32_t error;
    };
    for (const Row& r : {Row{"gone.dot", false, -4}, Row{"gone.txt", false, -4}, Row{"letter.rtf", true, -4},
                         Row{"paper.hwp", true, -4}, Row{"page.html", true, -4}}) {
        SCOPED_TRACE(r.name);
        path = folder.path() + "/" + r.name;
        if (r.exists) {
            RunPython("open('" + path + "', 'w').write('some text\\n')\n");
        }
        g_FennikThreadAtom.errorCode = 1;
        ViewerPageRequest request;
        EXPECT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request), 0);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, r.error);
        EXPECT_EQ(request.page, nullptr);
        ASSERT_NE(s_pConv2Filter, nullptr);
        EXPECT_EQ(s_pConv2Filter->document()->importStatus, -1);
        EXPECT_EQ(s_pConv2Filter->document()->textImporter, nullptr);
        DezizEvavido_Close_Zad();
        EXPECT_EQ(g_pAppStatic, nullptr);
        EXPECT_EQ(g_pSysFontInfo, nullptr);
        EXPECT_EQ(g_pAppConfig, nullptr);
        EXPECT_EQ(theDOvizDoc, nullptr);
    }
}

// Every open, seek and read of the first page call failing in turn: the call fails with the
// reader's error word, no page is handed out, no file stays open, the close frees all.
TEST_F(TextImport, EachFailingFileCallOfAnOpenFailsItWithItsErrorWord)
{
    Write("calls.dot", "''.join('call %d\\n' % i for i in range(400))", "utf-8");
    const long before = porting::OpenFiles();
    struct Row {
        porting::FileCall call;
        int32_t error;
    };
    for (const Row& row :
         {Row{porting::FileCall::Open, -4}, Row{porting::FileCall::Seek, -1}, Row{porting::FileCall::Read, -1}}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE(::testing::Message() << "call kind " << static_cast<int>(row.call) << ", failing call " << n);
            porting::FailFileCall(row.call, n);
            ViewerPageRequest request;
            g_FennikThreadAtom.errorCode = 1;
            const int result = DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request);
            const bool failed = !porting::FileCallFailurePending(row.call);
            porting::FailFileCall(row.call, 0);
            if (!failed) {
                EXPECT_EQ(result, 1);
                KDWDelete(request.page);
                KDWDelete(request.document);
                DezizEvavido_Close_Zad();
                EXPECT_GE(n, 3) << "the scan and the first chunk open, seek and read";
                break;
            }
            EXPECT_EQ(result, 0);
            EXPECT_EQ(g_FennikThreadAtom.errorCode, row.error);
            EXPECT_EQ(request.page, nullptr);
            EXPECT_EQ(porting::OpenFiles(), before);
            DezizEvavido_Close_Zad();
            EXPECT_EQ(theDOvizDoc, nullptr);
        }
    }
}

// A whole file in the device's double-byte code page inserted at the caret (the end): the
// judge's paragraphs; an empty or missing file inserts nothing and says 0.
TEST_F(TextImport, AWholeKoreanFileIsInsertedAtTheCaret)
{
    const std::vector<std::string> judged = Write("korean.txt", "'첫째 줄의 글\\n둘째 줄 text\\n끝'", "cp949");
    g_pAppConfig = new CAppConfig();
    g_pSysFontInfo = new CSysFontInfo();
    auto* opened = new FennikDoc();
    opened->ClearAll(1);
    opened->doNewDoc(nullptr, 3, 0);
    EXPECT_EQ(opened->doImportText(BString::fromLatin1(path.c_str())), 1);
    std::vector<std::string> got = Paragraphs(opened);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), judged.back() + "<unended>") << "the last paragraph stays open at the caret";
    got.back() = judged.back();
    EXPECT_EQ(got, judged);
    const std::vector<std::string> before = Paragraphs(opened);
    const std::string empty = folder.path() + "/empty.txt";
    RunPython("open('" + empty + "', 'w')\n");
    EXPECT_EQ(opened->doImportText(BString::fromLatin1(empty.c_str())), 0);
    EXPECT_EQ(opened->doImportText(BString::fromLatin1((folder.path() + "/none.txt").c_str())), 0);
    EXPECT_EQ(Paragraphs(opened), before);
    delete opened;
    theDOvizDoc = nullptr;
}

// Every refused heap request of an open (the face's success epilogue rewrites the error
// word, so the document is swept): the open fails or gives the whole text, and deleting
// the document frees what was made.
TEST_F(TextImport, EveryRefusedHeapRequestOfAnOpenLeavesNothingBehind)
{
    const std::vector<std::string> judged = Write("sweep.txt", "'one\\ttwo\\nthree\\n' * 4", "utf-8");
    g_pAppConfig = new CAppConfig();
    g_pSysFontInfo = new CSysFontInfo();
    FennikDoc* opened = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { opened = new FennikDoc(); };
    sweep.operation = [&] {
        int16_t status = 0;
        if (opened->doOpenDoc(nullptr, BString::fromLatin1(path.c_str()), status, 1) == 1) {
            EXPECT_EQ(Paragraphs(opened), judged);
        } else {
            EXPECT_EQ(status, -1);
        }
    };
    sweep.check = [&] {};
    sweep.release = [&] {
        delete opened;
        theDOvizDoc = nullptr;
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 10);
}

// Every refused heap request of a later chunk (every seventh in CI, each with
// VORN_WORDPROC_FAULT_STRIDE=1): a chunk that fails goes out again whole, one that went in
// stays whole, and the next step brings the file to its end.
TEST_F(TextImport, ARefusedRequestOfALaterChunkLeavesNoHalfChunk)
{
    // Six pages of 52 lines, then a chunk of ten lines, one of them long.
    const std::vector<std::string> judged = Write(
        "chunks.txt", "''.join(('y' * 300 if i == 315 else 'entry %d' % i) + '\\n' for i in range(322))", "utf-8");
    const std::vector<std::string> firstChunk(judged.begin(), judged.begin() + 6 * 52);
    g_pAppConfig = new CAppConfig();
    g_pSysFontInfo = new CSysFontInfo();
    const char* strideSetting = std::getenv("VORN_WORDPROC_FAULT_STRIDE");
    const long stride = strideSetting != nullptr ? std::max(1L, std::atol(strideSetting)) : 7;
    for (long n = 1;; n += stride) {
        SCOPED_TRACE(::testing::Message() << "request " << n << " refused");
        auto* opened = new FennikDoc();
        int16_t status = 0;
        ASSERT_EQ(opened->doOpenDoc(nullptr, BString::fromLatin1(path.c_str()), status, 1), 1);
        ASSERT_EQ(Paragraphs(opened), firstChunk);
        rt::RefuseHeapPoolRequest(n);
        const int result = opened->doImportOnePage(2);
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(Paragraphs(opened), result == 1 ? judged : firstChunk);
        if (result == 0) {
            EXPECT_EQ(opened->doImportOnePage(2), 1) << "the chunk is read again";
            EXPECT_EQ(Paragraphs(opened), judged);
        }
        EXPECT_TRUE(opened->isFullyLoaded());
        delete opened;
        theDOvizDoc = nullptr;
        if (!refused || HasFailure()) {
            break;
        }
    }
}

// UTF-8 text with damaged bytes inside the first block, which the strict check refuses and
// the detector still names UTF-8: each damaged start reads as one U+FFFD and the text goes
// on, its line feeds kept, as Python decodes it; the code page's converter ended the text at
// the first damaged byte and the import reported success. A few lines, and enough for
// several chunks.
TEST_F(TextImport, DamagedUtf8InTheFirstBlockKeepsTheTextAfterIt)
{
    g_pAppConfig = new CAppConfig();
    g_pSysFontInfo = new CSysFontInfo();
    for (int lines : {30, 1000}) {
        SCOPED_TRACE(::testing::Message() << lines << " lines");
        const std::vector<std::string> want = WriteBytes(
            "damaged" + std::to_string(lines) + ".txt",
            "''.join('%d번째 줄의 한국어 글입니다\\n' % i for i in range(" + std::to_string(lines) +
                ")).encode() + b'before\\n\\xe3\\n\\nafter \\xff\\n\\xf0\\x9f\\nmid\\xe2\\x82A\\xed\\xa0\\x80\\n"
                "\\xc3\\n\\xe2\\x82\\xac end "
                "\\xc0\\xaf\\n\\xe3\\r\\n\\xff\\r\\n\\xe2\\x82\\r\\n\\r\\xf4\\x90\\x80\\x80 "
                "\\xef\\xbf\\xbf\\n' + b'a' * 158 + b'\\x80\\xe3\\x81\\x82 \\xbf\\xe2\\x82\\xac done\\n'",
            "'utf-8', 'replace'");
        auto* opened = new FennikDoc();
        int16_t status = 0;
        EXPECT_EQ(opened->doOpenDoc(nullptr, BString::fromLatin1(path.c_str()), status, 1), 1);
        EXPECT_TRUE(opened->importRestOfText());
        EXPECT_TRUE(opened->isFullyLoaded());
        EXPECT_EQ(Paragraphs(opened), want);
        delete opened;
        theDOvizDoc = nullptr;
    }
}

}  // namespace
}  // namespace wordproc_testing
