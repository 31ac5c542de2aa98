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
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace docx_testing {
namespace {

constexpr char kNotes[] = R"(
import os, random, re, subprocess, zipfile
import xml.etree.ElementTree as E
import docx
from docx.oxml import parse_xml
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
rng = random.Random(seed)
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
if ordered:
    out = os.path.dirname(path)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                    "--outdir", out, path], check=True, capture_output=True)
    text = subprocess.run(["pdftotext", path[:-5] + ".pdf", "-"], check=True, capture_output=True, text=True).stdout
    for page in text.split("\f")[:-1]:
        print(" ".join(sorted(re.findall(r"notemark\w+", page))) or "-")
else:
    # xml.etree's reading: each reference in order, the text of the last note of its id;
    # a reference to no note, or to a note referenced before, shows none.
    w = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
    texts = {}
    for note in E.fromstring(parts["word/footnotes.xml"]).iter(w + "footnote"):
        if note.get(w + "type") is None:
            texts[note.get(w + "id")] = "".join(t.text for t in note.iter(w + "t")).split()[0]
    seen = set()
    for note in E.fromstring(parts["word/document.xml"]).iter(w + "footnoteReference"):
        n = note.get(w + "id")
        if n in texts and n not in seen:
            seen.add(n)
            print(texts[n])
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
    for (int seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE(seed);
        const std::string path = folder.path() + "/notes" + std::to_string(seed) + ".docx";
        const std::string judged = Notes(path, seed, true);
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
// each reference that finds its note is numbered in turn and takes the note its id names,
// as xml.etree reads the parts; the note's own mark and lines carry that number.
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
