#include "wordproc_fixture.h"

#include <algorithm>
#include <sstream>

#include <unistd.h>

#include <cstdio>

#include "fonts/font_api.h"
#include "fonts/font_seams.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "testing/judge_host.h"
#include "wordproc/filter_face.h"
#include "wordproc/kdw_export.h"
#include "wordproc/viewer_request.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace wordproc_testing {

namespace {

std::vector<std::string> LiberationFaces()
{
    const std::string root = "/usr/share/fonts/truetype/liberation2/";
    return {root + "LiberationSerif-Regular.ttf", root + "LiberationSans-Regular.ttf",
            root + "LiberationMono-Regular.ttf"};
}

}  // namespace

void WordDoc::SetUp()
{
    EngineBase::SetUp();
    fonts_testing::SetPlatformFontFiles(LiberationFaces());
    manager = createFontManager();
    ASSERT_NE(manager, nullptr);
    g_pAppConfig = new CAppConfig();
    g_pSysFontInfo = new CSysFontInfo();
    MakeDocument();
}

void WordDoc::DropDocument()
{
    delete doc;
    doc = nullptr;
    theDOvizDoc = nullptr;
}

int WordDoc::OpenThroughDispatch(const std::string& path, int firstPage)
{
    DropDocument();
    doc = new FennikDoc();
    int16_t status = 0;
    return doc->doOpenDoc(nullptr, BString::fromLatin1(path.c_str()), status, firstPage);
}

void WordDoc::ConvertEveryPage()
{
    for (int page = 2; !doc->isFullyLoaded() && page < 100000; page += 3) {
        ASSERT_NE(doc->doImportOnePage(page), 0);
    }
}

std::vector<const CCharSet*> WordDoc::BodyChars() const
{
    std::vector<const CCharSet*> out;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            if (line->getCharSet(i)->code != 10) {
                out.push_back(line->getCharSet(i));
            }
        }
    }
    return out;
}

const CTextAtt& WordDoc::AttOf(const CCharSet* c) const { return *doc->textAttArray.getAttr(c->attrId); }

std::u16string WordDoc::FaceOf(uint16_t id) const
{
    std::u16string out;
    for (const uint16_t* u = doc->fontArray.getFaceName(id); u != nullptr && *u != 0; ++u) {
        out.push_back(static_cast<char16_t>(*u));
    }
    return out;
}

void WordDoc::MakeDocument()
{
    doc = new FennikDoc();
    doc->ClearAll(1);
    doc->doNewDoc(nullptr, 3, 0);
}

void WordDoc::TearDown()
{
    delete doc;
    theDOvizDoc = nullptr;
    delete g_pSysFontInfo;
    g_pSysFontInfo = nullptr;
    delete g_pAppConfig;
    g_pAppConfig = nullptr;
    if (manager != nullptr) {
        EndFontManager(manager);
    }
    fonts_testing::SetPlatformFontFiles({});
    EngineBase::TearDown();
}

void WordDoc::LeaveSingletonsToTheFace()
{
    delete doc;
    doc = nullptr;
    theDOvizDoc = nullptr;
    delete g_pSysFontInfo;
    g_pSysFontInfo = nullptr;
    delete g_pAppConfig;
    g_pAppConfig = nullptr;
}

void WordDoc::NewDocumentThroughTheFace()
{
    LeaveSingletonsToTheFace();
    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_NewPagePtr_Zad(nullptr, &request, 0, 0), 1);
    KDWDelete(request.page);
    KDWDelete(request.document);
    doc = theDOvizDoc;
    ASSERT_NE(doc, nullptr);
}

void WordDoc::MakeSlideDocument(int type)
{
    doc->Init(type, -1, 0, 0, 1);
    doc->masterPages.deleteAll();
    doc->bodyPages.deleteAll();
}

void FaceDocument::SetUp()
{
    WordDoc::SetUp();
    NewDocumentThroughTheFace();
}

void FaceDocument::TearDown()
{
    DezizEvavido_Close_Zad();
    doc = nullptr;
    WordDoc::TearDown();
}

uint16_t WordDoc::Att(const char16_t* face, int size, bool bold, bool italic)
{
    CTextAtt att;
    att.hanFontId = att.engFontId = static_cast<uint16_t>(doc->fontArray.getFontID(face));
    att.hanSize = att.engSize = static_cast<uint16_t>(size);
    att.styleBits = static_cast<uint16_t>((bold ? CTextAtt::kBold : 0) | (italic ? CTextAtt::kItalic : 0));
    return doc->textAttArray.getAttrID(att);
}

int WordDoc::Para(int align, uint8_t flags)
{
    CParaAtt para;
    para.paraFlags = static_cast<uint8_t>(flags | align);
    return doc->paraAttArray.getAttrID(para);
}

CFrame* WordDoc::BodyFrame(int page)
{
    CPage* p = doc->bodyPages.getPage(page);
    return p != nullptr ? p->getFirstBasic() : nullptr;
}

CFrame* WordDoc::ListedFrame(int type, const BRect& rect, int page)
{
    auto* f = new CFrame();
    f->m_nType = static_cast<uint8_t>(type);
    if (CFrame::isTextType(type)) {
        f->m_pContent = f->newElementByType(type);
    }
    EXPECT_NE(doc->assignFrameId(f), 0u);
    doc->frameList.insertAtTail(f);
    f->m_pPage = doc->getEditingPage(page);
    f->m_rcFrame = rect;
    return f;
}

std::vector<int> WordDoc::LinesPerParagraph(const std::vector<CLine*>& firsts)
{
    std::vector<int> out;
    for (CLine* first : firsts) {
        int n = 0;
        for (CLine* l = first; l != nullptr; l = l->getNext()) {
            ++n;
            if (l->isParaEnd()) {
                break;
            }
        }
        out.push_back(n);
    }
    return out;
}

CCharSet WordDoc::AnchorEntry(const CFrame* frame) { return CCharSet(frame->anchorId(), 0, CCharSet::kAnchor, 0); }

CCharSet WordDoc::TextEntry(char16_t code) { return CCharSet(code, 0, CCharSet::kText, 0); }

CLine* WordDoc::EntriesLine(std::initializer_list<CCharSet> entries)
{
    CLine* line = AddParagraph(u"", 0, 0, false);
    for (const CCharSet& entry : entries) {
        line->charSets()->Add(entry);
    }
    line->setStatus(CLine::kAnchors, 1);
    return line;
}

CLine* WordDoc::AddParagraph(const std::u16string& text, uint16_t att, int para, bool mark)
{
    CLine* line = new CLine();
    CCharSetArray* chars = line->charSets();
    uint32_t n = static_cast<uint32_t>(text.size()) + (mark ? 1 : 0);
    chars->resize(n);
    for (uint32_t i = 0; i < text.size(); ++i) {
        (*chars)[i] = CCharSet(static_cast<uint16_t>(text[i]), att, 0, 0);
    }
    if (mark) {
        (*chars)[n - 1] = CCharSet(10, att, 0, 0);
    }
    line->m_nParaAttrID = para;
    line->setStatus(CLine::kParaPosition, 1 | (mark ? 2 : 0));
    CFrame* frame = doc->bodyPages.getPage(static_cast<int>(doc->bodyPages.count()))->getLastBasic();
    frame->lineList()->insertAtTail(line);
    return line;
}

CLine* WordDoc::Arrange() { return CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr); }

void WordDoc::LayOutWhatIsLeft()
{
    Arrange();
    ArrangeMarkedLines();
}

void WordDoc::ArrangeMarkedLines()
{
    for (int rounds = 0; rounds < 100; ++rounds) {
        CLine* dirty = doc->getFirstLine();
        while (dirty != nullptr && !dirty->isDirty()) {
            dirty = dirty->getNext();
        }
        if (dirty == nullptr) {
            return;
        }
        CTextProc::arrangeDirtyLine(doc, dirty);
    }
    ADD_FAILURE() << "lines stay marked after 100 passes";
}

std::vector<LaidLine> WordDoc::Lines()
{
    std::vector<LaidLine> out;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        LaidLine l{line->getPage() != nullptr ? line->getPage()->m_nPageNum : 0,
                   {},
                   {},
                   line->m_nBase,
                   line->isDirty(),
                   line->isParaStart(),
                   line->isParaEnd()};
        for (int i = 0; i < line->getCharNum(); ++i) {
            l.text.push_back(static_cast<char16_t>(line->getCharSet(i)->code));
        }
        for (uint32_t i = 0; i < line->m_arPos.count(); ++i) {
            l.positions.push_back(static_cast<int32_t>(line->m_arPos[i]));
        }
        out.push_back(l);
    }
    return out;
}

std::u16string WordDoc::BodyText()
{
    std::u16string text;
    for (const LaidLine& l : Lines()) {
        text += l.text;
    }
    return text;
}

int SweepRefusedPageExports(int type, int n)
{
    CKDWExport* exporter = GetKDWExport_ZAD();
    ViewerPageRequest request;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { request = ViewerPageRequest(); };
    sweep.operation = [&] {
        if (exporter->DoPageSaveFile(type, n, &request, 0) == 0) {
            EXPECT_EQ(request.page, nullptr);
        }
    };
    sweep.check = [&] {};
    sweep.release = [&] {
        KDWDelete(request.page);
        KDWDelete(request.document);
        exporter->Reset();
    };
    return base_testing::SweepAllocationFailures(sweep);
}

std::string RunOnDecodedStream(const std::string& path, const std::string& program)
{
    return RunPython("import sys\nsys.path.insert(0, '" KDW_CODEC_DIR
                     "')\nimport kdw_codec\n"
                     "doc = kdw_codec.decode(open('" +
                     path + "', 'rb').read())\n" + program);
}

std::string RunPython(const std::string& program)
{
    char path[] = "/tmp/wordproc-judge-XXXXXX.py";
    int fd = mkstemps(path, 3);
    EXPECT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    std::fputs(program.c_str(), f);
    std::fclose(f);
    judge_host::JudgeRun run = judge_host::runJudge(path, {}, {}, judge_host::Errors::kWithOutput);
    std::remove(path);
    EXPECT_EQ(run.exitStatus, 0) << run.out;
    return std::move(run.out);
}

CFrame* DocumentServices::TextBoxInAnchoredList()
{
    auto* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_pContent = box->newElementByType(CFrame::kTextBox);
    doc->assignFrameId(box);
    doc->frameList.insertAtTail(box);
    box->m_pPage = doc->getEditingPage(1);
    return box;
}

CFrame* DocumentServices::Furniture(int page, int kind, const std::vector<std::u16string>& texts, uint16_t att)
{
    auto* frame = new CFrame();
    frame->m_nType = static_cast<uint8_t>(kind);
    frame->m_pContent = frame->newElementByType(kind);
    doc->bodyPages.getPage(page)->m_pSpecialList->insertAtTail(frame);
    for (const std::u16string& text : texts) {
        auto* line = new CLine();
        line->charSets()->resize(static_cast<uint32_t>(text.size()));
        for (size_t i = 0; i < text.size(); ++i) {
            (*line->charSets())[static_cast<uint32_t>(i)] = CCharSet(static_cast<uint16_t>(text[i]), att, 0, 0);
        }
        frame->lineList()->insertAtTail(line);
    }
    return frame;
}

void OneParagraphDoc::SetUp()
{
    WordDoc::SetUp();
    att = Att(u"Liberation Serif", 240);
    AddParagraph(u"body text", att);
    Arrange();
    page = doc->bodyPages.getPage(1);
}

void WordDoc::AddReference(CLine* paragraph, int n, uint16_t att)
{
    CCharSetArray* chars = paragraph->charSets();
    const uint32_t mark = static_cast<uint32_t>(chars->count() - 1);
    chars->resize(chars->count() + 1);
    (*chars)[mark + 1] = (*chars)[mark];
    (*chars)[mark] = CCharSet(static_cast<uint16_t>(n), att, CCharSet::kTypeset, CTextProc::kFootnoteRef);
}

void WordDoc::AddFootnote(int n, const std::u16string& text, uint16_t att, bool numberMark)
{
    CFrame* body = doc->bodyPages.getPage(1)->getFirstBasic();
    CFrame* note = CTextProc::getFootnoteFrame(body);
    if (note == nullptr) {
        BRect area;
        CTextProc::getFirstFootnoteArea(doc, body, area);
        note = CTextProc::makeFootnoteFrame(doc, body, area);
    }
    ASSERT_NE(note, nullptr);
    auto* line = new CLine();
    const uint32_t lead = numberMark ? 1 : 0;
    line->charSets()->resize(static_cast<uint32_t>(text.size()) + lead + 1);
    if (numberMark) {
        (*line->charSets())[0] =
            CCharSet(static_cast<uint16_t>(n), att, CCharSet::kTypeset, CTextProc::kFootnoteNumber);
    }
    for (size_t i = 0; i < text.size(); ++i) {
        (*line->charSets())[static_cast<uint32_t>(i) + lead] = CCharSet(static_cast<uint16_t>(text[i]), att, 0, 0);
    }
    (*line->charSets())[static_cast<uint32_t>(text.size()) + lead] = CCharSet(10, att, 0, 0);
    line->setStatus(CLine::kParaPosition, 3);
    line->setStatus(CLine::kDirty, 1);
    line->m_nNoteNum = n;
    note->lineList()->insertAtTail(line);
}

CFrame* WordDoc::SpecialFrame(CPage* page, int kind, const BRect& rect, const std::vector<std::u16string>& texts,
                              uint16_t att)
{
    auto* frame = new CFrame();
    frame->m_nType = static_cast<uint8_t>(kind);
    frame->m_pContent = frame->newElementByType(kind);
    frame->m_nID = static_cast<int32_t>(++doc->frameIdCounter);
    frame->m_nPageNum = page->m_nPageNum;
    frame->setPage(page, 0);
    frame->m_rcFrame = rect;
    page->m_pSpecialList->insertAtTail(frame);
    for (const std::u16string& text : texts) {
        auto* line = new CLine();
        line->charSets()->resize(static_cast<uint32_t>(text.size() + 1));
        for (size_t i = 0; i < text.size(); ++i) {
            (*line->charSets())[static_cast<uint32_t>(i)] = CCharSet(static_cast<uint16_t>(text[i]), att, 0, 0);
        }
        (*line->charSets())[static_cast<uint32_t>(text.size())] = CCharSet(10, att, 0, 0);
        line->setStatus(CLine::kParaPosition, 3);
        line->setStatus(CLine::kDirty, 1);
        frame->lineList()->insertAtTail(line);
    }
    return frame;
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t u : text) {
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

size_t WordsInOrder(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::vector<size_t> row(b.size() + 1, 0);
    for (const std::string& word : a) {
        size_t diagonal = 0;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = word == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::vector<std::string> FrameWords(const CFrame* frame)
{
    std::vector<std::string> words;
    for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
        std::u16string text;
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c->isBookmarkLink() != 0) {
                continue;  // a bookmark's marks show nothing
            }
            text.push_back(c->code == 10 ? u' ' : static_cast<char16_t>(c->code));
        }
        for (const std::string& w : SplitWords(Utf8(text))) {
            words.push_back(w);
        }
    }
    return words;
}

}  // namespace wordproc_testing
