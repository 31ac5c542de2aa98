#include "word97_fixture.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "base_fixture.h"
#include "cfb/load_ole_file.h"
#include "engine_fiber.h"
#include "fixture_cache.h"
#include "cfb/ole_stream.h"
#include "cfb/save_ole_file.h"
#include "fonts/bdatastream.h"
#include "fonts/bfile.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "text_import_fixture.h"
#include "word97/word97_reader.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/char_set.h"
#include "word97/word97_writer.h"
#include "porting/host_seams.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"

namespace word97_testing {

namespace {

// A folder of the documents `names` names (all of them where empty), made once per build and
// shared by the program's processes: each LibreOffice start costs a second.
const std::string& MadeDocuments(const std::string& names)
{
    // Never destroyed: its paths are handed out for the program's life.
    static auto* folders = new std::map<std::string, std::string>();
    auto found = folders->find(names);
    if (found == folders->end()) {
        std::vector<std::string> arguments;
        if (!names.empty()) {
            arguments.push_back(names);
        }
        found = folders
                    ->emplace(names, base_testing::MadeFixtureFolder(WORD97_TESTS_DIR "/make_documents.py",
                                                                     WORD97_FIXTURE_CACHE, arguments))
                    .first;
    }
    return found->second;
}

}  // namespace

const std::string& Documents() { return MadeDocuments(""); }

std::string DocumentPath(const std::string& name) { return Documents() + "/" + name + ".doc"; }

std::string LoneDocumentPath(const std::string& name) { return MadeDocuments(name) + "/" + name + ".doc"; }

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Streams ReadStreams(const std::string& path)
{
    Streams out;
    LoadOleFile reader;
    reader.Open(BString(path.c_str()));
    EXPECT_EQ(reader.GetError(), LoadOleFile::kOleNoError) << path;
    for (const CStreamDirectoryEntry* entry : reader.entries()) {
        if (entry == nullptr || entry->type != 2) {
            continue;
        }
        char narrow[32];
        entry->NarrowName(narrow);
        const std::string name = narrow;
        SvOleStream* stream = reader.openStream(name.c_str());
        if (stream == nullptr) {
            continue;  // a stream of a storage
        }
        std::string bytes(stream->Size(), '\0');
        stream->Seek(0);
        stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
        out[name] = bytes;
    }
    reader.close();
    return out;
}

void WriteStreams(const Streams& streams, const std::string& path)
{
    BFile file;
    ASSERT_NE(file.Open(BString(path.c_str()), "wb+"), 0);
    {
        BDataStream out(&file);
        SaveOleFile writer(&out);
        int i = 0;
        for (const auto& [name, bytes] : streams) {
            const std::string temporary = path + ".stream" + std::to_string(i++);
            std::ofstream(temporary, std::ios::binary) << bytes;
            ASSERT_NE(writer.createStream(name.c_str(), BString(temporary.c_str())), nullptr);
        }
        ASSERT_TRUE(writer.serialize());
    }
    file.Close();
}

void Put16(std::string& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, size_t offset, uint32_t value)
{
    Put16(bytes, offset, static_cast<uint16_t>(value & 0xFFFF));
    Put16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t Get32(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    }
    return value;
}

void Word97Import::SetUp()
{
    WordDoc::SetUp();
    DropDocument();
    RegisterWord97Reader();
    g_FennikThreadAtom.errorCode = 1;
}

void Word97Import::TearDown()
{
    FennikDoc::registerReader(FennikDoc::kReadDoc, nullptr);
    WordDoc::TearDown();
}

int Word97Import::Open(const std::string& path, int firstPage) { return OpenThroughDispatch(path, firstPage); }

void Word97Import::ConvertAll() { ConvertEveryPage(); }

void Word97Import::OpenBounded(const Streams& streams, std::initializer_list<WorkLimit> limits)
{
    const std::string out = folder.path() + "/bounded.doc";
    WriteStreams(streams, out);
    const size_t file = FileText(out).size();
    const size_t before = base_testing::HeapHeld();
    size_t peak = before;
    const w97::WorkCounts start = w97::Work();
    // The first limit the steps so far pass, if any.
    const auto passed = [&]() -> const WorkLimit* {
        for (const WorkLimit& limit : limits) {
            if (w97::Work().*limit.count - start.*limit.count > limit.most) {
                return &limit;
            }
        }
        return nullptr;
    };
    const WorkLimit* over = nullptr;
    {
        wordproc_testing::EngineFiber fiber([&] {
            FennikPMTTry(
                Tqcontext,
                [&] {
                    if (Open(out) != 0) {
                        ConvertAll();
                    } else {
                        EXPECT_NE(doc->resultCode, 1);
                    }
                },
                [](FennikPMTTryHelper&) {});
        });
        ASSERT_TRUE(fiber.started());
        // At every turn: a peak held for fewer turns than a sample's stride would pass unseen,
        // and the count costs some 0.2 s of CPU over the bounds tests. A cost out of
        // proportion stops the conversion at the turn it passes its limit.
        while (fiber.turn()) {
            peak = std::max(peak, base_testing::HeapHeld());
            if (over == nullptr && (over = passed()) != nullptr) {
                fiber.stop(kTqThreadErrCancel);
            }
        }
    }
    over = over != nullptr ? over : passed();
    if (over != nullptr) {
        ADD_FAILURE() << over->name << ": " << w97::Work().*over->count - start.*over->count << " past " << over->most;
    }
    EXPECT_LE(peak - before, 16 * file + (16u << 20)) << "a file of " << file << " bytes";
}

namespace {

// The paragraphs of `lines` into `out`, a table standing in them as its cells' paragraphs
// row by row, cell by cell (tables in cells where they stand), as LibreOffice's text gives
// them; with `depth` past `deepest`, tables leave nothing.
void ListParagraphs(const FennikDoc* doc, const CLine* first, std::vector<std::string>& out, int depth,
                    int deepest = 64)
{
    std::u16string text;
    for (const CLine* line = first; line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c->isAnchorLink()) {
                const CFrame* frame = c->getFrame(doc);
                if (frame != nullptr && frame->m_nType == CFrame::kTable && depth < deepest) {
                    for (const CBCell* cell : TableCells(frame)) {
                        ListParagraphs(doc, cell->m_pFrame->lineList()->getFirst(), out, depth + 1, deepest);
                    }
                }
                continue;
            }
            const bool mark = c->isBookmarkLink() != 0 || (c->isFieldLink() != 0 && !c->isTextLink());
            if (c->code != 10 && !mark) {
                text.push_back(static_cast<char16_t>(c->code));
            }
        }
        if (line->endsWithParagraphMark() &&
            !(text.empty() && line->getCharNum() > 0 && line->getCharSet(0)->isAnchorLink())) {
            out.push_back(wordproc_testing::Utf8(text));
            text.clear();
        }
    }
    if (!text.empty()) {
        out.push_back(wordproc_testing::Utf8(text) + "<unended>");
    }
}

}  // namespace

std::vector<std::string> FrameParagraphs(const FennikDoc* doc, const CFrame* frame)
{
    std::vector<std::string> out;
    const CLineList* lines = const_cast<CFrame*>(frame)->lineList();
    if (lines != nullptr) {
        ListParagraphs(doc, lines->getFirst(), out, 0);
    }
    return out;
}

std::vector<const CBCell*> TableCells(const CFrame* frame)
{
    std::vector<const CBCell*> cells;
    const auto* table = static_cast<const CBTable*>(frame->m_pContent);
    for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            cells.push_back(cell);
        }
    }
    return cells;
}

std::vector<std::string> CellParagraphs(const FennikDoc* doc, const CBCell* cell)
{
    std::vector<std::string> out;
    ListParagraphs(doc, cell->m_pFrame->lineList()->getFirst(), out, 0, 0);
    return out;
}

std::vector<const CFrame*> TablesIn(const FennikDoc* doc, const CLine* first)
{
    std::vector<const CFrame*> out;
    for (const CLine* line = first; line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            const CFrame* frame = c->isAnchorLink() ? c->getFrame(doc) : nullptr;
            if (frame == nullptr || frame->m_nType != CFrame::kTable) {
                continue;
            }
            out.push_back(frame);
            for (const CBCell* cell : TableCells(frame)) {
                for (const CFrame* nested : TablesIn(doc, cell->m_pFrame->lineList()->getFirst())) {
                    out.push_back(nested);
                }
            }
        }
    }
    return out;
}

std::vector<std::string> Word97Import::Paragraphs() const
{
    std::vector<std::string> out;
    ListParagraphs(doc, doc->getFirstLine(), out, 0);
    return out;
}

std::vector<std::vector<const CCharSet*>> Word97Import::ParagraphChars() const
{
    std::vector<std::vector<const CCharSet*>> out(1);
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            if (const CCharSet* c = line->getCharSet(i); c->code != 10) {
                out.back().push_back(c);
            }
        }
        if (line->endsWithParagraphMark()) {
            out.emplace_back();
        }
    }
    out.pop_back();
    return out;
}

std::vector<std::string> Word97Save::StyleNames() const
{
    std::vector<std::string> names;
    bool starts = true;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (starts) {
            const CStyleAtt* style = doc->styleAttArray.getAttr(line->m_nStyleID);
            names.push_back(style != nullptr ? style->name.latin1() : "-");
        }
        starts = line->endsWithParagraphMark();
    }
    return names;
}

void Word97Save::SetUp()
{
    Word97Import::SetUp();
    RegisterWord97Writer();
    porting::SetTempPath((working.path() + "/").c_str());
}

void Word97Save::TearDown()
{
    porting::SetTempPath(nullptr);
    FennikDoc::registerWriter(FennikDoc::kSaveWord97, nullptr);
    Word97Import::TearDown();
}

int Word97Save::Save(const std::string& path, bool modified)
{
    if (modified) {
        doc->drawFlags |= FennikDoc::kModified;
    } else {
        doc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kModified);
    }
    return doc->doSaveDoc(BString::fromLatin1(path.c_str()), nullptr);
}

void Word97Save::Judge(const std::string& folder, const std::vector<std::string>& files)
{
    std::string command = std::string(VORN_SYSTEM_PYTHON) + " " WORD97_TESTS_DIR "/word97_saved_judge.py " + folder;
    for (const std::string& file : files) {
        command += " " + file;
    }
    command += " > " + folder + "/judge.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << FileText(folder + "/judge.log");
}

std::vector<DrawingAnchor> DrawingAnchorsOf(const std::string& path)
{
    const std::string listed = path + ".anchors";
    const std::string command =
        std::string(VORN_SYSTEM_PYTHON) + " " WORD97_TESTS_DIR "/drawing_anchors.py " + path + " > " + listed + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << FileText(listed);
    std::vector<DrawingAnchor> anchors;
    std::istringstream lines(FileText(listed));
    for (DrawingAnchor a{};
         lines >> a.cp >> a.spid >> a.left >> a.top >> a.right >> a.bottom >> a.bx >> a.by >> a.wr;) {
        anchors.push_back(a);
    }
    return anchors;
}

const DrawingsDocument& LibreOfficeDrawingsDocument()
{
    // Never destroyed: the folder outlives every test of the program.
    static const DrawingsDocument* made = [] {
        auto* folder = new base_testing::ScratchFolder();
        const std::string command = std::string(VORN_SYSTEM_PYTHON) +
                                    " " WORD97_TESTS_DIR "/../../ole/tests/make_drawings.py " + folder->path() + " > " +
                                    folder->path() + "/make.log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << folder->Read("make.log");
        auto* document = new DrawingsDocument();
        document->folder = folder;
        document->path = folder->path() + "/drawings.doc";
        document->anchors = DrawingAnchorsOf(document->path);
        return document;
    }();
    return *made;
}

std::vector<const CFrame*> DrawingFrames(FennikDoc* doc)
{
    std::vector<const CFrame*> out;
    for (const CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            const CFrame* frame = c->isAnchorLink() ? c->getFrame(doc) : nullptr;
            if (frame != nullptr && frame->m_nType != CFrame::kTable && (frame->m_flags[1] & 0x03) != 1) {
                out.push_back(frame);
            }
        }
    }
    return out;
}

}  // namespace word97_testing
