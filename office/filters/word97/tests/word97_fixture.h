// Word 97 documents opened through the import dispatch: LibreOffice's documents made once
// per test program from python-docx's (tests/make_documents.py) with what the judges read
// of them, and hostile copies made from them stream by stream.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "word97/word97_work.h"
#include "wordproc_fixture.h"

class CBCell;
class CCharSet;
class CFrame;
class CLine;
class FennikDoc;

namespace word97_testing {

// The folder of LibreOffice's documents (NAME.doc, NAME.txt, NAME.judge).
const std::string& Documents();
std::string DocumentPath(const std::string& name);
// One of them made alone, without its judges, for a test program that reads no other: one
// LibreOffice start instead of the whole set's.
std::string LoneDocumentPath(const std::string& name);
std::string FileText(const std::string& path);

// A compound file's root streams by name, and one written from such a set.
using Streams = std::map<std::string, std::string>;
Streams ReadStreams(const std::string& path);
void WriteStreams(const Streams& streams, const std::string& path);
void Put16(std::string& bytes, size_t offset, uint16_t value);
void Put32(std::string& bytes, size_t offset, uint32_t value);
uint32_t Get32(const std::string& bytes, size_t offset);

// A table frame's cells, row by row; a cell's own paragraphs (tables in it leave none).
std::vector<const CBCell*> TableCells(const CFrame* frame);
std::vector<std::string> CellParagraphs(const FennikDoc* doc, const CBCell* cell);
// A text frame's paragraphs (a text box's, a shape's text).
std::vector<std::string> FrameParagraphs(const FennikDoc* doc, const CFrame* frame);
// The tables standing in the lines from `first` on, each followed by those in its cells.
std::vector<const CFrame*> TablesIn(const FennikDoc* doc, const CLine* first);

class Word97Import : public wordproc_testing::WordDoc {
protected:
    void SetUp() override;
    void TearDown() override;

    // The file opened through the dispatch into a new `doc`; doOpenDoc's result.
    int Open(const std::string& path, int firstPage = INT32_MAX - 8);
    // Every page the document has, converted.
    void ConvertAll();
    // At most `most` steps of the reader's count `count` (`name` in the message).
    struct WorkLimit {
        const char* name;
        long w97::WorkCounts::*count;
        long most;
    };
    // The copy opened and converted whole on the engine's fiber, as the user's road does:
    // within `limits` (the steps a cost out of proportion to its bytes passes; the
    // conversion is stopped at the turn it passes one) and holding at most 16 times the
    // file's bytes while it converts.
    void OpenBounded(const Streams& streams, std::initializer_list<WorkLimit> limits);
    // The document's paragraphs (marks left out), in UTF-8, a table's as its cells' row by
    // row, and their characters.
    std::vector<std::string> Paragraphs() const;
    std::vector<std::vector<const CCharSet*>> ParagraphChars() const;

    base_testing::ScratchFolder folder;
};

// The suite of the documents' tests: one LibreOffice start for all of them.
class Word97Open : public Word97Import {};

// The saves' tests: the Word 97 save registered, the engine's working folder a scratch one.
class Word97Save : public Word97Import {
protected:
    // The style name of each paragraph of the main text, as our reader gave it.
    std::vector<std::string> StyleNames() const;
    void SetUp() override;
    void TearDown() override;
    // The document saved to `path` through the save dispatch, as modified or not.
    int Save(const std::string& path, bool modified = true);
    // The judges' findings on the saved files (NAME.streams, .txt, .judge, .cells beside them).
    static void Judge(const std::string& folder, const std::vector<std::string>& files);

    // The engine's working folder of the save.
    base_testing::ScratchFolder working;
};

// LibreOffice's document of shapes and pictures (the drawing records' tests make it), once
// per program, and olefile's reading of the main text's anchor table.
struct DrawingAnchor {
    uint32_t cp;
    int32_t spid, left, top, right, bottom, bx, by, wr;
};
struct DrawingsDocument {
    base_testing::ScratchFolder* folder;  // never freed
    std::string path;
    std::vector<DrawingAnchor> anchors;
};
const DrawingsDocument& LibreOfficeDrawingsDocument();
// The anchor table of a Word 97 file's main text, as olefile reads it.
std::vector<DrawingAnchor> DrawingAnchorsOf(const std::string& path);
// The floating frames anchored in the main text's lines, in their order.
std::vector<const CFrame*> DrawingFrames(FennikDoc* doc);

}  // namespace word97_testing
