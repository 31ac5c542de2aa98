// Plain-text files opened through the word-processor face: Python writes each file in its
// codec and decodes it back, paragraph by paragraph, for the document to be judged against.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/kdw_doc.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"
#include "wordproc/app_static.h"
#include "wordproc/char_set.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {

inline std::string HexBytes(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// The document's paragraphs, marks (paragraph ends, bookmark and field marks) left out, in
// UTF-8.
inline std::vector<std::string> Paragraphs(FennikDoc* doc)
{
    std::vector<std::string> out;
    std::u16string text;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            const bool mark = c->isBookmarkLink() != 0 || (c->isFieldLink() != 0 && !c->isTextLink());
            const uint16_t code = c->code;
            if (code != 10 && !mark) {
                text.push_back(static_cast<char16_t>(code));
            }
        }
        if (line->endsWithParagraphMark()) {
            out.push_back(Utf8(text));
            text.clear();
        }
    }
    if (!text.empty()) {
        out.push_back(Utf8(text) + "<unended>");
    }
    return out;
}

// The body's note references and numbers (their link type's characters), in order, as
// (number, subtype).
inline std::vector<std::pair<int, int>> NoteMarks(FennikDoc* doc)
{
    std::vector<std::pair<int, int>> out;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            if (const CCharSet* c = line->getCharSet(i); c->getLinkType() == CCharSet::kTypeset) {
                out.emplace_back(c->code, c->getSubType());
            }
        }
    }
    return out;
}

// The paragraphs of a page's footnote frame: each one's text in UTF-8, a number standing in
// it in decimal, and the number of the note it belongs to.
struct NoteParagraphs {
    std::vector<std::string> texts;
    std::vector<int> numbers;
};

inline NoteParagraphs FootnoteParagraphs(FennikDoc* doc, uint32_t page = 1)
{
    NoteParagraphs out;
    CFrame* notes = CTextProc::getFootnoteFrame(doc->bodyPages.getPage(page)->getFirstBasic());
    EXPECT_NE(notes, nullptr);
    for (CLine* line = notes != nullptr ? notes->lineList()->getFirst() : nullptr; line != nullptr;
         line = line->getNext()) {
        std::string text;
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            text += c->getLinkType() == CCharSet::kTypeset ? std::to_string(c->code)
                                                           : Utf8(std::u16string(1, static_cast<char16_t>(c->code)));
        }
        out.texts.push_back(text);
        out.numbers.push_back(line->m_nNoteNum);
    }
    return out;
}

class TextImport : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        LeaveSingletonsToTheFace();
        g_FennikThreadAtom.errorCode = 1;
    }
    void TearDown() override
    {
        DezizEvavido_Close_Zad();
        EXPECT_EQ(theDOvizDoc, nullptr);
        WordDoc::TearDown();
    }

    // Python writes the file from its text in the codec and prints the paragraphs it
    // decodes back (line feeds end them, carriage returns dropped), one hex line each.
    std::vector<std::string> Write(const std::string& name, const std::string& pythonText, const std::string& codec)
    {
        return WriteBytes(name, "(" + pythonText + ").encode('" + codec + "')", "'" + codec + "'");
    }
    // The same for the file's bytes as Python gives them, decoded with `decoding` (the
    // arguments of bytes.decode).
    std::vector<std::string> WriteBytes(const std::string& name, const std::string& pythonBytes,
                                        const std::string& decoding)
    {
        path = folder.path() + "/" + name;
        std::istringstream judged(
            RunPython("data = " + pythonBytes + "\nopen('" + path + "', 'wb').write(data)\nbody = open('" + path +
                      "', 'rb').read().decode(" + decoding +
                      ").lstrip('\\ufeff').replace('\\r\\n', '\\n').replace('\\r', '\\n')\n"
                      "paras = body.split('\\n')\nif len(paras) > 1 and paras[-1] == '': paras.pop()\n"
                      "print(len(paras))\nfor p in paras: print('x' + p.encode().hex())\n"));
        size_t count = 0;
        judged >> count;
        std::vector<std::string> out;
        std::string hex;
        while (judged >> hex) {
            out.push_back(HexBytes(hex.substr(1)));
        }
        EXPECT_EQ(out.size(), count);
        return out;
    }

    // Background steps as the painter runs them until the face says it is done; the steps
    // taken (a bound keeps a face that never finishes from hanging the test).
    int LoadInBackground(KDWDoc* viewerDoc)
    {
        int steps = 0;
        while (DezizEvavido_IsFinishedLoading() == 0 && steps < 400) {
            EXPECT_EQ(DezizEvavido_ReadOnlyPage_Zad(viewerDoc, s_pConv2Filter->GetEditTotalPageNum()), 1);
            ++steps;
        }
        EXPECT_EQ(DezizEvavido_IsFinishedLoading(), 1) << "after " << steps << " steps";
        return steps;
    }

    base_testing::ScratchFolder folder;
    std::string path;
};

// A reader put in its slot of the import dispatch for each test and taken out after it,
// the document left for the dispatch to make.
template <FennikDoc::ReaderSlot Slot, void (*Register)()>
class RegisteredReader : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        DropDocument();
        Register();
        g_FennikThreadAtom.errorCode = 1;
    }
    void TearDown() override
    {
        FennikDoc::registerReader(Slot, nullptr);
        WordDoc::TearDown();
    }
};

}  // namespace wordproc_testing
