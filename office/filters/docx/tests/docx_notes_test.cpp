// Footnotes: python-docx writes pages of paragraphs, some referencing notes of a notes part
// added beside (separators, a note never referenced, a reference to no note, an id twice);
// LibreOffice lays the file out and says (pdftotext, page by page) which notes stand on
// each page. The open numbers the references in order, each note's own mark with its
// reference's number, and the layout puts every note on its reference's page.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "docx_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace docx_testing {
namespace {

constexpr char kNotes[] = R"(
import random, zipfile
import xml.etree.ElementTree as E
import docx
from docx.oxml import parse_xml
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
rng = random.Random(seed)
cells = seed >= 3 and ordered
d = docx.Document()
refs = []
def reference(p, note):
    refs.append(note)
    p._p.append(parse_xml('<w:r %s><w:rPr><w:vertAlign w:val="superscript"/></w:rPr>'
                          '<w:footnoteReference w:id="%d"/></w:r>' % (W, note)))
for page in range(6):
    for k in range(4):
        p = d.add_paragraph("body %d %d " % (page, k) + "words " * rng.randint(2, 9))
        if rng.random() < 0.5:
            if cells and rng.random() < 0.6:
                # A one-row table after the paragraph, the reference in one of its cells.
                p = d.add_table(rows=1, cols=2).cell(0, rng.randint(0, 1)).paragraphs[0]
                p.text = "cell %d %d " % (page, k)
            # As the files are written: ids in the order of the references (LibreOffice
            # takes the notes in the part's order, whatever their ids).
            reference(p, len(refs) + 1 if ordered else rng.choice((1, 2, 3, 4, 5, 900)))
    if page < 5:
        d.add_page_break()
d.save(path)
notes = ['<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>',
         '<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>']
ids = list(range(1, max([r for r in refs if r != 900] + [1]) + (1 if ordered else 3)))
if not ordered:
    rng.shuffle(ids)
    ids.append(3)  # an id twice: the last is its text
for i, n in enumerate(ids):
    notes.append('<w:footnote w:id="%d"><w:p><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteRef/></w:r>'
                 '<w:r><w:t xml:space="preserve"> notemark%d%s said here</w:t></w:r></w:p></w:footnote>'
                 % (n, n, "x" if i == len(ids) - 1 and not ordered else ""))
z = zipfile.ZipFile(path)
parts = {n: z.read(n) for n in z.namelist()}
z.close()
parts["word/footnotes.xml"] = ('<?xml version="1.0"?><w:footnotes %s>%s</w:footnotes>' % (W, "".join(notes))).encode()
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes"
parts["word/_rels/document.xml.rels"] = parts["word/_rels/document.xml.rels"].replace(
    b"</Relationships>", ('<Relationship Id="rIdNotes" Type="%s" Target="footnotes.xml"/></Relationships>' % R).encode())
parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(b"</Types>", b'<Override PartName="/word/footnotes.xml" '
    b'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml"/></Types>')
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for n, data in parts.items():
        z.writestr(n, data)
if not ordered:
    # xml.etree's reading: each reference in order, the text of the last note of its id;
    # a reference to no note is numbered and shows none; a note referenced again shows again.
    w = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
    texts = {}
    for note in E.fromstring(parts["word/footnotes.xml"]).iter(w + "footnote"):
        if note.get(w + "type") is None:
            texts[note.get(w + "id")] = "".join(t.text for t in note.iter(w + "t")).split()[0]
    for note in E.fromstring(parts["word/document.xml"]).iter(w + "footnoteReference"):
        n = note.get(w + "id")
        print(texts.get(n, ""))
)";

class DocxNotes : public DocxImport {};

// The words "notemarkN" of the page's note frames.
std::string NotesOf(const CPage* page)
{
    std::vector<std::string> marks;
    for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
        if (f->m_nType != CFrame::kNote) {
            continue;
        }
        for (const std::string& w : wordproc_testing::FrameWords(f)) {
            if (w.rfind("notemark", 0) == 0) {
                marks.push_back(w);
            }
        }
    }
    std::sort(marks.begin(), marks.end());
    std::string out;
    for (const std::string& m : marks) {
        out += (out.empty() ? "" : " ") + m;
    }
    return out.empty() ? "-" : out;
}

std::string Notes(const std::string& path, int seed, bool ordered)
{
    return wordproc_testing::RunPython("seed, path, ordered = " + std::to_string(seed) + ", '" + path + "', " +
                                       (ordered ? "True" : "False") + kNotes);
}

TEST_F(DocxNotes, EveryNoteStandsOnItsReferencesPageAsInLibreOffice)
{
    // From seed 3 on some references stand in the cells of tables on every page.
    std::vector<std::string> paths;
    for (int seed = 1; seed <= 3; ++seed) {
        paths.push_back(folder.path() + "/notes" + std::to_string(seed) + ".docx");
        Notes(paths.back(), seed, true);
    }
    const std::vector<std::string> pages = LibreOfficePageWords(paths, R"(notemark\w+)");
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const std::string& path = paths[i];
        const std::string& judged = pages[i];
        ASSERT_EQ(Open(path, 1), 1);
        ASSERT_TRUE(doc->importRestOfText());
        LayOutWhatIsLeft();
        std::string ours;
        for (uint32_t n = 1; n <= doc->bodyPages.count(); ++n) {
            ours += NotesOf(doc->bodyPages.getPage(static_cast<int>(n))) + "\n";
        }
        EXPECT_EQ(ours, judged);
    }
}

// Notes out of order, an id twice, a reference to no note and a note referenced twice:
// each reference is numbered in turn and takes the note its id names, if any,
// as xml.etree reads the parts (a note referenced again shows again: LibreOffice numbers
// the second reference too, with an empty note); the note's own mark and lines carry that
// number.
TEST_F(DocxNotes, EachReferenceTakesTheNoteItsIdNames)
{
    for (int seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const std::string path = folder.path() + "/ids" + std::to_string(seed) + ".docx";
        const std::string judged = Notes(path, seed, false);
        ASSERT_EQ(Open(path, INT_MAX), 1);
        std::vector<int> numbers;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            for (int i = 0; i < l->getCharNum(); ++i) {
                if (l->getCharSet(i)->isTypesetLink() == CTextProc::kFootnoteRef) {
                    numbers.push_back(l->getCharSet(i)->code);
                }
            }
        }
        std::vector<std::string> marks(numbers.size());
        const CPage* page = doc->bodyPages.getPage(1);
        for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
            for (CLine* l = f->m_nType == CFrame::kNote ? f->getFirstLine() : nullptr; l != nullptr;
                 l = l->getNextInFrame()) {
                ASSERT_GE(l->m_nNoteNum, 1);
                ASSERT_LE(l->m_nNoteNum, static_cast<int>(numbers.size()));
                const CCharSet* mark = l->getCharSet(0);
                ASSERT_NE(mark, nullptr);
                EXPECT_EQ(mark->isTypesetLink(), CTextProc::kFootnoteNumber);
                EXPECT_EQ(mark->code, l->m_nNoteNum) << "the note's mark shows its reference's number";
                std::u16string text;
                for (int i = 1; i < l->getCharNum(); ++i) {
                    text.push_back(static_cast<char16_t>(l->getCharSet(i)->code));
                }
                const std::vector<std::string> words = wordproc_testing::SplitWords(wordproc_testing::Utf8(text));
                ASSERT_FALSE(words.empty());
                marks[static_cast<size_t>(l->m_nNoteNum - 1)] = words.front();
            }
        }
        std::string ours;
        for (size_t k = 0; k < numbers.size(); ++k) {
            EXPECT_EQ(numbers[k], static_cast<int>(k) + 1);
            ours += marks[k] + "\n";
        }
        EXPECT_EQ(ours, judged);
    }
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// Endnotes and a footnote referenced from a table's cell, in a package written by hand:
// LibreOffice names each reference's mark (after the word it follows), each footnote's and
// each endnote's (before the note's word). The open shows the same marks, the endnotes after
// the body in reference order and the cell's note on its page.
constexpr char kEndnotes[] = R"py(
import os, re, subprocess, zipfile
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
def para(text, note=None, kind="endnote"):
    runs = '<w:r><w:t>%s</w:t></w:r>' % text
    if note is not None:
        runs += '<w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:%sReference w:id="%d"/></w:r>' % (kind, note)
    return '<w:p>%s</w:p>' % runs
body = (para("alpha", 2) + para("beta", 3) + '<w:tbl><w:tblGrid><w:gridCol w:w="3000"/></w:tblGrid><w:tr><w:tc>' +
        para("cellword", 5, "footnote") + '</w:tc></w:tr></w:tbl>' + para("gamma", 7) + para("delta", 6, "footnote") +
        '<w:sectPr/>')
def notes(kind, texts):
    out = ''.join('<w:%s w:type="%s" w:id="%d"><w:p><w:r><w:%s/></w:r></w:p></w:%s>' % (kind, t, i, t, kind)
                  for i, t in ((-1, "separator"), (0, "continuationSeparator")))
    for i, text in texts:
        out += ('<w:%s w:id="%d"><w:p><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:%sRef/></w:r>'
                '<w:r><w:t xml:space="preserve"> %s</w:t></w:r></w:p></w:%s>' % (kind, i, kind, text, kind))
    return '<?xml version="1.0"?><w:%ss %s>%s</w:%ss>' % (kind, W, out, kind)
parts = {"word/endnotes.xml": notes("endnote", ((2, "endtwo"), (3, "endthree"), (7, "endseven"))),
         "word/footnotes.xml": notes("footnote", ((5, "footfive"), (6, "footsix")))}
CT = "application/vnd.openxmlformats-officedocument.wordprocessingml."
with zipfile.ZipFile(path, "w") as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
               'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships'
               '+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" '
               'ContentType="' + CT + 'document.main+xml"/>' + "".join('<Override PartName="/%s" ContentType="%s%s+xml"/>'
               % (n, CT, n[5:-4]) for n in parts) + '</Types>')
    z.writestr("_rels/.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
               'relationships"><Relationship Id="rId1" Type="%sofficeDocument" Target="word/document.xml"/>'
               '</Relationships>' % R)
    z.writestr("word/_rels/document.xml.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.'
               'org/package/2006/relationships">' + "".join('<Relationship Id="rId%d" Type="%s%s" Target="%s"/>'
               % (i + 10, R, n[5:-4], n[5:]) for i, n in enumerate(parts)) + '</Relationships>')
    z.writestr("word/document.xml", '<?xml version="1.0"?><w:document %s><w:body>%s</w:body></w:document>' % (W, body))
    for n, x in parts.items():
        z.writestr(n, x)
out = os.path.dirname(path)
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", out, path], check=True, capture_output=True)
text = subprocess.run(["pdftotext", path[:-5] + ".pdf", "-"], check=True, capture_output=True, text=True).stdout
print(" ".join(w + ":" + m for w, m in re.findall(r"(alpha|beta|cellword|gamma|delta)(\w+)", text)))
print(" ".join(m + ":" + w for m, w in re.findall(r"(\w+) (foot\w+)", text)))
print(" ".join(m + ":" + w for m, w in re.findall(r"(\w+) (end\w+)", text)))
)py";

class DocxEndnotes : public DocxImport {
protected:
    std::string MarkOf(const CCharSet* c) const
    {
        uint16_t units[CTextProc::kNoteStringUnits];
        const int n = CTextProc::getNoteString(doc, c->code, units, c->isTypesetLink());
        return wordproc_testing::Utf8(std::u16string(units, units + n));
    }

    // "word:mark" for each reference, in the text's order (a table's cells in their place);
    // "mark:word" for each note line of the note frames and of the endnotes after the body.
    void Read(const CLine* line, std::string& refs, std::string& notes) const
    {
        std::u16string word;
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            const CFrame* anchored = c->isAnchorLink() ? c->getFrame(doc) : nullptr;
            if (anchored != nullptr && anchored->m_nType == CFrame::kTable) {
                const auto* table = static_cast<const CBTable*>(anchored->m_pContent);
                for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
                    for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                        for (CLine* l = cell->m_pFrame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
                            Read(l, refs, notes);
                        }
                    }
                }
            } else if (c->isTypesetLink() == CTextProc::kFootnoteRef || c->isTypesetLink() == CTextProc::kEndnoteRef) {
                refs += (refs.empty() ? "" : " ") + wordproc_testing::Utf8(word) + ":" + MarkOf(c);
            } else if (c->isTypesetLink() == CTextProc::kFootnoteNumber ||
                       c->isTypesetLink() == CTextProc::kEndnoteNumber) {
                std::u16string text;
                for (int k = i + 1; k < line->getCharNum() && line->getCharSet(k)->code >= 32; ++k) {
                    text.push_back(static_cast<char16_t>(line->getCharSet(k)->code));
                }
                notes += MarkOf(c) + ":" + wordproc_testing::SplitWords(wordproc_testing::Utf8(text)).front() + " ";
            } else if (c->code >= 32) {
                word.push_back(static_cast<char16_t>(c->code));
            }
        }
    }
    // The file at `path` opened and laid out: the references' marks, the first page's
    // footnotes and the endnotes, a line each.
    std::string MarksOfTheOpenedFile(const std::string& path)
    {
        EXPECT_EQ(Open(path, 1), 1);
        if (doc == nullptr || !doc->importRestOfText()) {
            ADD_FAILURE() << "not read to its end";
            return {};
        }
        LayOutWhatIsLeft();
        std::string refs, endnotes, footnotes;
        bool afterBody = false;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            afterBody = afterBody || l->getStatus(CLine::kTypeset8) != 0;
            EXPECT_EQ(l->getStatus(CLine::kTypeset8) != 0, afterBody) << "the endnotes follow the whole body";
            Read(l, refs, endnotes);
        }
        const CPage* page = doc->bodyPages.getPage(1);
        for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
            for (CLine* l = f->m_nType == CFrame::kNote ? f->getFirstLine() : nullptr; l != nullptr;
                 l = l->getNextInFrame()) {
                Read(l, refs, footnotes);
            }
        }
        auto trimmed = [](std::string s) { return s.empty() ? s : s.substr(0, s.size() - 1); };
        return refs + "\n" + trimmed(footnotes) + "\n" + trimmed(endnotes) + "\n";
    }
};

TEST_F(DocxEndnotes, ReferencesAndNotesShowTheMarksLibreOfficeShows)
{
    const std::string path = folder.path() + "/endnotes.docx";
    const std::string judged = wordproc_testing::RunPython("path = '" + path + "'" + kEndnotes);
    EXPECT_EQ(MarksOfTheOpenedFile(path), judged);
}

// A reference is an element with an id: without one it makes no mark (as LibreOffice shows
// the file); with one it takes its number and shows its mark, with the note its id names or
// none, footnote and endnote alike (LibreOffice's marks). An id that is not a 32-bit decimal
// names no note, never one it would be clamped or wrapped to.
TEST_F(DocxEndnotes, ReferencesOfNoIdOrAnIdThatNamesNoNote)
{
    struct Row {
        const char* word;
        const char* kind;
        const char* id;  // nullptr: no w:id
    };
    const Row rows[] = {
        {"fone", "footnote", "1"},
        {"fpastmax", "footnote", "4294967297"},
        {"fovermax", "footnote", "2147483648"},
        {"fundermin", "footnote", "-2147483649"},
        {"fnoid", "footnote", nullptr},
        {"fmax", "footnote", "2147483647"},
        {"funknown", "footnote", "9"},
        {"fword", "footnote", "x"},
        {"enoid", "endnote", nullptr},
        {"etwo", "endnote", "2"},
        {"epastmax", "endnote", "4294967298"},
        {"eunknown", "endnote", "4"},
    };
    std::string body;
    for (const Row& r : rows) {
        body += std::string("<w:p><w:r><w:t>") + r.word + "</w:t></w:r><w:r><w:" + r.kind + "Reference" +
                (r.id != nullptr ? std::string(" w:id=\"") + r.id + "\"" : "") + "/></w:r></w:p>";
    }
    body += "<w:sectPr/>";
    // Besides each kind's own, notes of the ids a clamp or a wrap would reach, and one of none.
    auto notes = [](const std::string& kind, const std::vector<std::pair<const char*, const char*>>& texts) {
        std::string out = "<w:" + kind + "s W_NS>";
        for (const auto& [id, text] : texts) {
            out += "<w:" + kind + (id != nullptr ? std::string(" w:id=\"") + id + "\"" : "") + "><w:p><w:r><w:" + kind +
                   "Ref/></w:r><w:r><w:t xml:space=\"preserve\"> " + text + "</w:t></w:r></w:p></w:" + kind + ">";
        }
        return out + "</w:" + kind + "s>";
    };
    const std::string path = MakeRawDocx(
        "ids.docx", body,
        {{"word/footnotes.xml", notes("footnote", {{"1", "footone"},
                                                   {"2147483647", "footmax"},
                                                   {"-2147483648", "footmin"},
                                                   {nullptr, "footnoid"},
                                                   {"0", "footzero"}})},
         {"word/endnotes.xml", notes("endnote", {{"2", "endtwo"}, {"2147483647", "endmax"}, {nullptr, "endnoid"}})}});
    EXPECT_EQ(MarksOfTheOpenedFile(path),
              "fone:1 fpastmax:2 fovermax:3 fundermin:4 fmax:5 funknown:6 fword:7 etwo:i "
              "epastmax:ii eunknown:iii\n"
              "1:footone 5:footmax\n"
              "i:endtwo\n");
}

// A notes part that does not read whole (malformed, or nested past what the reader follows,
// after a whole first note) leaves all its notes out, as a header's part does: the reference
// keeps its mark.
TEST_F(DocxEndnotes, ANotesPartThatDoesNotReadWholeIsLeftOut)
{
    struct Row {
        const char* name;
        std::string after;  // what follows the part's first note
        bool whole;
    };
    const std::vector<Row> rows = {
        {"whole", "", true},
        {"malformed", "<w:p><w:r><w:t>cut</w:p>", false},
        {"nested past the reader's depth", NestedPastTheReadersDepth(), false},
    };
    for (const char* kind : {"footnote", "endnote"}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(kind) + ", " + r.name);
            const std::string k = kind;
            const std::string part = "<w:" + k + "s W_NS><w:" + k + " w:id=\"1\"><w:p><w:r><w:" + k +
                                     "Ref/></w:r><w:r><w:t xml:space=\"preserve\"> noteone</w:t></w:r></w:p></w:" + k +
                                     ">" + r.after + "</w:" + k + "s>";
            const std::string path = MakeRawDocx(
                "part.docx", "<w:p><w:r><w:t>word</w:t></w:r><w:r><w:" + k + "Reference w:id=\"1\"/></w:r></w:p>",
                {{"word/" + k + "s.xml", part}});
            const std::string mark = k == "footnote" ? "1" : "i";
            const std::string note = r.whole ? mark + ":noteone" : "";
            EXPECT_EQ(MarksOfTheOpenedFile(path), "word:" + mark + "\n" + (k == "footnote" ? note : "") + "\n" +
                                                      (k == "endnote" ? note : "") + "\n");
        }
    }
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// A body paragraph per note, each referencing its own: as many notes as paragraphs.
constexpr char kNoteOnEveryParagraph[] = R"py(
import zipfile
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
R = "http://schemas.openxmlformats.org/"
body = "".join('<w:p><w:r><w:t>Paragraph %d of the body text that runs on for a while.</w:t></w:r><w:r><w:rPr>'
               '<w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="%d"/></w:r></w:p>' % (i, i)
               for i in range(1, count + 1))
notes = "".join('<w:footnote w:id="%d"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space="preserve"> Note %d text.'
                '</w:t></w:r></w:p></w:footnote>' % (i, i) for i in range(1, count + 1))
CT = "application/vnd.openxmlformats-officedocument.wordprocessingml."
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="%spackage/2006/content-types"><Default '
               'Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default '
               'Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType='
               '"%sdocument.main+xml"/><Override PartName="/word/footnotes.xml" ContentType="%sfootnotes+xml"/></Types>'
               % (R, CT, CT))
    z.writestr("_rels/.rels", '<?xml version="1.0"?><Relationships xmlns="%spackage/2006/relationships"><Relationship '
               'Id="rId1" Type="%sofficeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
               '</Relationships>' % (R, R))
    z.writestr("word/_rels/document.xml.rels", '<?xml version="1.0"?><Relationships xmlns="%spackage/2006/'
               'relationships"><Relationship Id="rId9" Type="%sofficeDocument/2006/relationships/footnotes" '
               'Target="footnotes.xml"/></Relationships>' % (R, R))
    z.writestr("word/document.xml", '<?xml version="1.0"?><w:document %s><w:body>%s<w:sectPr><w:pgSz w:w="12240" '
               'w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/></w:sectPr>'
               '</w:body></w:document>' % (W, body))
    z.writestr("word/footnotes.xml", '<?xml version="1.0"?><w:footnotes %s>%s</w:footnotes>' % (W, notes))
)py";

class DocxNoteLoad : public DocxImport {};

// The background load of a document with a note on every paragraph: each line is laid out
// a bounded number of times (a page's notes again at each of its references), and the heap
// never holds more than a bounded multiple of the text. Each step of the load laying out
// again from the first page makes the work grow with the square of the notes: at 600 notes
// some 330 measures a line where the load takes some 45.
TEST_F(DocxNoteLoad, ANoteOnEveryParagraphLoadsInWorkAndHeapThatGrowWithTheText)
{
    constexpr int kNoteCount = 600;
    const std::string path = folder.path() + "/notes.docx";
    wordproc_testing::RunPython("count, path = " + std::to_string(kNoteCount) + ", '" + path + "'" +
                                kNoteOnEveryParagraph);
    const size_t before = base_testing::HeapHeld();
    size_t peak = before;
    ASSERT_GT(OpenPageByPage(path, [&] { peak = std::max(peak, base_testing::HeapHeld()); }), 0);
    uint64_t lines = 0;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        ++lines;
    }
    ASSERT_GE(lines, static_cast<uint64_t>(kNoteCount));
    EXPECT_LE(doc->linesMeasured, 100 * lines) << "lines: " << lines;
    EXPECT_LE(peak - before, size_t{16} << 20);
}

}  // namespace
}  // namespace docx_testing
