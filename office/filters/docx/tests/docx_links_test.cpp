// Hyperlinks and bookmarks: python-docx's relationships name each link's target, the file
// its text and bookmarks; the document holds a hyperlink field between its marks for each,
// and a bookmark entry with its marks. Hostile links and bookmarks open without a stray mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "docx_fixture.h"
#include "text_import_fixture.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/page_furniture.h"

namespace docx_testing {
namespace {

std::string Utf8(const BString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const uint32_t c = text.at(i).unicode;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

struct Link {
    std::string text, target;
    int kind;
    bool operator==(const Link& o) const { return text == o.text && target == o.target && kind == o.kind; }
};

std::ostream& operator<<(std::ostream& out, const Link& l)
{
    return out << "{" << l.text << ", " << l.target << ", " << l.kind << "}";
}

// What the programs below start with: link(p, target, text, part) appends a w:hyperlink of
// that text to the paragraph, related by `part` (the document's when none is named).
const char kLinkMaker[] = R"(
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.oxml import OxmlElement, parse_xml
from docx.oxml.ns import qn
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
def link(p, target, text, part=None):
    rid = (part or d.part).relate_to(target, RT.HYPERLINK, is_external=True)
    h = OxmlElement('w:hyperlink')
    h.set(qn('r:id'), rid)
    r = OxmlElement('w:r')
    t = OxmlElement('w:t')
    t.text = text
    r.append(t)
    h.append(r)
    p._p.append(h)
)";

// Writes links of each kind; python-docx names each w:hyperlink's text and the target of
// its relationship (none for one that is no hyperlink's), then each bookmark's name.
const char kLinks[] = R"(
p = d.add_paragraph('See ')
link(p, 'http://example.com/a', 'Example')
p.add_run(' and ')
link(p, 'https://secure.example/x?y=1', 'Secure')
p = d.add_paragraph()
link(p, 'mailto:someone@example.com', 'Mail me')
link(p, 'http://example.com/empty', '')
p = d.add_paragraph()
link(p, 'HTTPS://UPPER.example', 'Upper')
link(p, 'file:///etc/passwd', 'File')
link(p, 'javascript://%0Aalert(1)', 'Script')
link(p, 'javascript:alert(1)', 'Bare')
link(p, 'intent://scan/#Intent;end', 'Intent')
p = d.add_paragraph('Marked')
p._p.insert(0, parse_xml('<w:bookmarkStart %s w:id="7" w:name="Intro"/>' % W))
p._p.append(parse_xml('<w:bookmarkEnd %s w:id="7"/>' % W))
)";

const char kJudgeLinks[] = R"(
import sys, docx
from docx.opc.constants import RELATIONSHIP_TYPE as RT
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
body = d.element.body
for h in body.iter(qn('w:hyperlink')):
    rel = d.part.rels.get(h.get(qn('r:id')))
    if rel is None or rel.reltype != RT.HYPERLINK:
        continue
    text = ''.join(t.text or '' for t in h.iter(qn('w:t')))
    print('L', text.encode().hex() or '-', rel.target_ref.encode().hex())
for b in body.iter(qn('w:bookmarkStart')):
    print('B', b.get(qn('w:name')).encode().hex())
)";

// A link in the header, the footer, a footnote, an endnote and the body, each related by
// its own part: the header's, footer's and notes' ids are the same "rId1" (python-docx
// numbers each part's relationships from 1; the notes parts are written here, as it makes
// none), each naming another target.
const char kPartLinks[] = R"(
import zipfile
s = d.sections[0]
link(s.header.paragraphs[0], 'http://example.com/header', 'Top', s.header.part)
link(s.footer.paragraphs[0], 'mailto:foot@example.com', 'Foot', s.footer.part)
p = d.add_paragraph('Body ')
link(p, 'http://example.com/body', 'Inside')
p._p.append(parse_xml('<w:r %s><w:footnoteReference w:id="1"/></w:r>' % W))
p._p.append(parse_xml('<w:r %s><w:endnoteReference w:id="1"/></w:r>' % W))
path = folder + '/part-links-notes.docx'  # python-docx's own file, with the notes parts added
d.save(path)
z = zipfile.ZipFile(path)
parts = {n: z.read(n) for n in z.namelist()}
z.close()
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
T = 'application/vnd.openxmlformats-officedocument.wordprocessingml.'
for kind, target in (('footnote', 'http://example.com/footnote'), ('endnote', 'http://example.com/endnote')):
    parts['word/%ss.xml' % kind] = ('<?xml version="1.0"?><w:%ss %s xmlns:r="%s"><w:%s w:id="1"><w:p>'
        '<w:r><w:t xml:space="preserve">Note </w:t></w:r><w:hyperlink r:id="rId1"><w:r><w:t>%s</w:t></w:r>'
        '</w:hyperlink></w:p></w:%s></w:%ss>' % (kind, W, R, kind, kind.capitalize(), kind, kind)).encode()
    parts['word/_rels/%ss.xml.rels' % kind] = ('<?xml version="1.0"?><Relationships xmlns='
        '"http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%s/hyperlink" '
        'Target="%s" TargetMode="External"/></Relationships>' % (R, target)).encode()
    parts['word/_rels/document.xml.rels'] = parts['word/_rels/document.xml.rels'].replace(b'</Relationships>',
        ('<Relationship Id="rId%ss" Type="%s/%ss" Target="%ss.xml"/></Relationships>' % (kind, R, kind, kind)).encode())
    parts['[Content_Types].xml'] = parts['[Content_Types].xml'].replace(b'</Types>',
        ('<Override PartName="/word/%ss.xml" ContentType="%s%ss+xml"/></Types>' % (kind, T, kind)).encode())
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for n, data in parts.items():
        z.writestr(n, data)
)";

// LibreOffice's reading of the file's links: each one's text and target, sorted.
const char kJudgePartLinks[] = R"(
import os, subprocess, sys
import xml.etree.ElementTree as E
path = sys.argv[1]
out = os.path.dirname(path)
subprocess.run(['soffice', '-env:UserInstallation=file://' + out + '/profile', '--headless', '--convert-to', 'fodt',
                '--outdir', out, path], check=True, capture_output=True)
ns = {'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0', 'xlink': 'http://www.w3.org/1999/xlink'}
links = set()
for a in E.parse(path[:-5] + '.fodt').iter('{%s}a' % ns['text']):
    links.add((''.join(a.itertext()), a.get('{%s}href' % ns['xlink'])))
for text, target in sorted(links):
    print(text.encode().hex(), target.encode().hex())
)";

class DocxLinks : public DocxImport {
protected:
    using TextsAndTargets = std::vector<std::pair<std::string, std::string>>;

    // LibreOffice's reading of the links of the file at `path`: each one's text and target.
    TextsAndTargets LibreOfficesLinks(const std::string& path) const
    {
        std::istringstream lines(Judge("part_links_judge.py", kJudgePartLinks, path));
        TextsAndTargets judged;
        for (std::string text, target; lines >> text >> target;) {
            judged.emplace_back(wordproc_testing::HexBytes(text), wordproc_testing::HexBytes(target));
        }
        return judged;
    }

    // What the judge `program` (saved as `name`, run on its own) prints of the file at `path`.
    std::string Judge(const std::string& name, const char* program, const std::string& path) const
    {
        const std::string judge = folder.path() + "/" + name;
        wordproc_testing::RunPython("open('" + judge + "', 'w').write(" + "'''" + program + "''')\n");
        return wordproc_testing::RunPython(
            "import subprocess, sys\nsys.stdout.write(subprocess.run([sys.executable, '" + judge + "', '" + path +
            "'], capture_output=True, text=True, check=True).stdout)\n");
    }

    // The hyperlink fields in text order, each with its start and end mark; marks that
    // name no field, an end without a start or a start without an end fail the test.
    std::vector<Link> Links() const { return LinksIn(doc->getFirstLine(), false); }

    // The same in the lines from `first` on: the document's, or a frame's own (`inFrame`).
    std::vector<Link> LinksIn(const CLine* first, bool inFrame) const
    {
        std::vector<Link> out;
        std::map<int, const CField*> fields;  // by id (the table's own search is linear)
        for (uint32_t i = 0; i < doc->fieldArray.count(); ++i) {
            fields[doc->fieldArray.at(i)->id] = doc->fieldArray.at(i);
        }
        int open = -1;
        for (const CLine* line = first; line != nullptr; line = inFrame ? line->getNextInFrame() : line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* c = line->getCharSet(i);
                if (c->isFieldStartLink()) {
                    EXPECT_EQ(open, -1) << "a link inside a link";
                    open = c->code;
                } else if (c->isFieldEndLink()) {
                    EXPECT_EQ(open, c->code) << "an end mark of another link";
                    const CField* field = fields.count(c->code) != 0 ? fields.at(c->code) : nullptr;
                    EXPECT_NE(field, nullptr);
                    if (field != nullptr && field->kind == CField::kHyperlink) {
                        const auto* link = static_cast<const CFieldHyper*>(field);
                        out.push_back({Utf8(link->getDispText()), Utf8(link->getTarget()), link->linkType});
                    }
                    open = -1;
                }
            }
        }
        EXPECT_EQ(open, -1) << "a link without its end";
        return out;
    }

    // Each bookmark's name with the number of its start and end marks in the text.
    std::map<std::string, std::pair<int, int>> Bookmarks() const
    {
        std::map<std::string, std::pair<int, int>> out;
        for (uint32_t i = 0; i < doc->bookmarkArray.count(); ++i) {
            out[Utf8(doc->bookmarkArray.itemAt(i)->name)];
        }
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* c = line->getCharSet(i);
                const CBookMark* mark = c->isBookmarkLink() != 0 ? doc->bookmarkArray.getItem(c->code) : nullptr;
                if (c->isBookmarkLink() != 0) {
                    EXPECT_NE(mark, nullptr) << "a mark of no bookmark";
                }
                if (mark != nullptr) {
                    auto& counts = out[Utf8(mark->name)];
                    (c->isBookmarkStartLink() ? counts.first : counts.second) += 1;
                }
            }
        }
        return out;
    }
};

TEST_F(DocxLinks, EachHyperlinkIsAFieldOfItsRelationshipsTarget)
{
    const std::string path = MakeDocx("links.docx", std::string(kLinkMaker) + kLinks);
    ASSERT_EQ(Open(path, INT_MAX), 1);
    std::istringstream lines(Judge("links_judge.py", kJudgeLinks, path));
    // The kind each target is: an address, an e-mail; other schemes are bookmark links,
    // which the viewer pages never hand on to be opened.
    const std::map<std::string, int> kinds = {
        {"http://example.com/a", CFieldHyper::kAddress},     {"https://secure.example/x?y=1", CFieldHyper::kAddress},
        {"mailto:someone@example.com", CFieldHyper::kEmail}, {"HTTPS://UPPER.example", CFieldHyper::kAddress},
        {"file:///etc/passwd", CFieldHyper::kBookmark},      {"javascript://%0Aalert(1)", CFieldHyper::kBookmark},
        {"javascript:alert(1)", CFieldHyper::kBookmark},     {"intent://scan/#Intent;end", CFieldHyper::kBookmark}};
    std::vector<Link> judged;
    std::vector<std::string> names;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, a, b;
        words >> kind >> a >> b;
        if (kind == "L" && a != "-") {  // a link without text makes no field
            judged.push_back({wordproc_testing::HexBytes(a), wordproc_testing::HexBytes(b),
                              kinds.at(wordproc_testing::HexBytes(b))});
        } else if (kind == "B") {
            names.push_back(wordproc_testing::HexBytes(a));
        }
    }
    ASSERT_EQ(judged.size(), 8u) << "the judge's reading of the file changed";
    EXPECT_EQ(Links(), judged);
    const auto bookmarks = Bookmarks();
    ASSERT_EQ(names, std::vector<std::string>{"Intro"});
    ASSERT_EQ(bookmarks.size(), 1u);
    EXPECT_EQ(bookmarks.at("Intro"), std::make_pair(1, 1));
    // The marks are not text.
    EXPECT_EQ(Paragraphs(),
              (std::vector<std::string>{"See Example and Secure", "Mail me", "UpperFileScriptBareIntent", "Marked"}));
}

// The notes parts moved to a folder below the document's ("word/notes/footnotes.xml"), their
// relationships beside them; where the notes' relationships would be if the parts had not
// moved, a file holds other targets of the same ids, which LibreOffice does not read.
const char kNotesInASubFolder[] = R"(
z = zipfile.ZipFile(path)
parts = {n: z.read(n) for n in z.namelist()}
z.close()
for kind in ('footnote', 'endnote'):
    name, rels = 'word/%ss.xml' % kind, 'word/_rels/%ss.xml.rels' % kind
    parts['word/notes/%ss.xml' % kind] = parts.pop(name)
    parts['word/notes/_rels/%ss.xml.rels' % kind] = parts[rels]
    parts[rels] = parts[rels].replace(b'example.com/', b'example.com/misread-')
    parts['word/_rels/document.xml.rels'] = parts['word/_rels/document.xml.rels'].replace(
        ('Target="%ss.xml"' % kind).encode(), ('Target="notes/%ss.xml"' % kind).encode())
    parts['[Content_Types].xml'] = parts['[Content_Types].xml'].replace(('/' + name).encode(),
        ('/word/notes/%ss.xml' % kind).encode())
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for n, data in parts.items():
        z.writestr(n, data)
)";

// Each link resolves through the relationships of the part it is in, as LibreOffice reads
// them: none is lost, none takes the body's target of its id, wherever the notes are kept.
TEST_F(DocxLinks, LinksInHeadersFootersAndNotesTakeTheirOwnPartsTargets)
{
    for (const char* moved : {"", kNotesInASubFolder}) {
        SCOPED_TRACE(moved);
        MakeDocx("part-links.docx", std::string(kLinkMaker) + kPartLinks + moved);
        const std::string path = folder.path() + "/part-links-notes.docx";
        ASSERT_EQ(Open(path, INT_MAX), 1);
        const TextsAndTargets judged = LibreOfficesLinks(path);
        ASSERT_EQ(judged.size(), 5u) << "LibreOffice's reading of the file changed";

        // The body's and the endnotes' (which follow the body), the footnote's in its note
        // frame, the header's and footer's in the page furniture.
        std::vector<Link> found = Links();
        const CPage* page = doc->bodyPages.getPage(1);
        ASSERT_NE(page, nullptr);
        for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
            if (f->m_nType == CFrame::kNote) {
                for (const Link& l : LinksIn(f->getFirstLine(), true)) {
                    found.push_back(l);
                }
            }
        }
        for (const bool header : {true, false}) {
            const CFrame* frame = doc->pageFurniture.frameAt(0, header, CPageFurniture::kOddPage);
            ASSERT_NE(frame, nullptr);
            for (const Link& l : LinksIn(frame->getFirstLine(), true)) {
                found.push_back(l);
            }
        }
        TextsAndTargets made;
        for (const Link& l : found) {
            made.emplace_back(l.text, l.target);
        }
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, judged);
    }
}

// A header kept in a folder below the document's ("word/<sub>/h.xml", `sub` named before
// the program) keeps its relationships beside it ("word/<sub>/_rels/h.xml.rels"); a file
// where the header's path would wrongly lead ("word/_rels/<sub>/h.xml.rels") holds another
// target of the same id, which LibreOffice does not read either.
const char kSubFolderHeader[] = R"(
import zipfile
s = d.sections[0]
link(s.header.paragraphs[0], 'http://example.com/kept-beside', 'Top', s.header.part)
name = s.header.part.partname[1:]  # python-docx's "word/header1.xml"
d.add_paragraph('Body')
path = folder + '/sub-header-moved.docx'
d.save(path)
z = zipfile.ZipFile(path)
parts = {n: z.read(n) for n in z.namelist()}
z.close()
base = name[len('word/'):]
moved = 'word/%s/h.xml' % sub
parts[moved] = parts.pop(name)
parts['word/%s/_rels/h.xml.rels' % sub] = parts.pop('word/_rels/%s.rels' % base)
parts['word/_rels/%s/h.xml.rels' % sub] = parts['word/%s/_rels/h.xml.rels' % sub].replace(b'kept-beside', b'misread')
parts['word/_rels/document.xml.rels'] = parts['word/_rels/document.xml.rels'].replace(
    ('Target="%s"' % base).encode(), ('Target="%s/h.xml"' % sub).encode())
parts['[Content_Types].xml'] = parts['[Content_Types].xml'].replace(('/' + name).encode(), ('/' + moved).encode())
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for n, data in parts.items():
        z.writestr(n, data)
)";

// Folders of one and of several levels, and one whose name holds a space and a letter past
// ASCII (the archive names its entries in UTF-8).
TEST_F(DocxLinks, AHeaderInASubFolderTakesTheLinksKeptBesideIt)
{
    for (const char* sub : {"sub", "deep/er", "s \xC3\xA9"}) {
        SCOPED_TRACE(sub);
        MakeDocx("sub-header.docx", std::string(kLinkMaker) + "sub = '" + sub + "'\n" + kSubFolderHeader);
        const std::string path = folder.path() + "/sub-header-moved.docx";
        ASSERT_EQ(Open(path, INT_MAX), 1);
        const TextsAndTargets judged = LibreOfficesLinks(path);
        ASSERT_EQ(judged, (TextsAndTargets{{"Top", "http://example.com/kept-beside"}}))
            << "LibreOffice's reading of the file changed";
        const CFrame* frame = doc->pageFurniture.frameAt(0, true, CPageFurniture::kOddPage);
        ASSERT_NE(frame, nullptr);
        TextsAndTargets made;
        for (const Link& l : LinksIn(frame->getFirstLine(), true)) {
            made.emplace_back(l.text, l.target);
        }
        EXPECT_EQ(made, judged);
        DropDocument();
    }
}

// Links without a hyperlink relationship, links in links, bookmarks without an end or a
// start, ids repeated, names past their field: each opens, every mark pairs up or names its
// bookmark, and no mark is made past the ids marks can hold.
TEST_F(DocxLinks, HostileLinksAndBookmarksLeaveNoStrayMark)
{
    auto run = [](const std::string& text) { return "<w:r><w:t>" + text + "</w:t></w:r>"; };
    const std::string longName = std::string(41, 'n') + "\xF0\x9F\x98\x80" + "tail";  // a pair across 42
    const std::string body = "<w:p><w:hyperlink>" + run("no id") + "</w:hyperlink>" + "<w:hyperlink r:id='rIdNone'>" +
                             run("no relationship") + "</w:hyperlink>" + "<w:hyperlink r:id='rId10'>" + run("styles") +
                             "</w:hyperlink>" + "<w:hyperlink w:anchor='_Toc1'>" + run("anchor only") +
                             "</w:hyperlink></w:p>" + "<w:p><w:hyperlink r:id='rId11'>" + run("outer ") +
                             "<w:hyperlink r:id='rId11'>" + run("inner") + "</w:hyperlink>" + run(" after") +
                             "</w:hyperlink></w:p>" + "<w:p><w:bookmarkStart w:id='1' w:name='Open'/>" + run("no end") +
                             "<w:bookmarkEnd w:id='99'/><w:bookmarkEnd/>" +
                             "<w:bookmarkStart w:id='2' w:name='First'/><w:bookmarkStart w:id='2' w:name='Second'/>" +
                             run("twice") + "<w:bookmarkEnd w:id='2'/><w:bookmarkStart w:name='" + longName +
                             "'/><w:bookmarkStart w:id='3'/></w:p>" + "<w:sectPr/>";
    // The fixture relates each part by its name: rId10 styles, rId11 a hyperlink.
    const std::vector<std::pair<std::string, std::string>> parts = {{"word/styles.xml", "<w:styles W_NS/>"},
                                                                    {"word/hyperlink.xml", "<x/>"}};
    ASSERT_EQ(Open(MakeRawDocx("hostile-links.docx", body, parts), INT_MAX), 1);
    EXPECT_EQ(Links(), (std::vector<Link>{{"outer inner after", "hyperlink.xml", CFieldHyper::kBookmark}}));
    const auto bookmarks = Bookmarks();
    EXPECT_EQ(bookmarks.at("Open"), std::make_pair(1, 0));
    EXPECT_EQ(bookmarks.at("First"), std::make_pair(1, 1));  // the first of an id takes its end
    EXPECT_EQ(bookmarks.at("Second"), std::make_pair(1, 0));
    EXPECT_EQ(bookmarks.at(std::string(41, 'n')), std::make_pair(1, 0));  // never half a pair
    EXPECT_EQ(bookmarks.at(""), std::make_pair(1, 0));
    EXPECT_EQ(bookmarks.size(), 5u);
    EXPECT_EQ(Paragraphs(),
              (std::vector<std::string>{"no idno relationshipstylesanchor only", "outer inner after", "no endtwice"}));
}

// Past the 65,536 ids a mark holds no bookmark and no hyperlink field is made, so that no
// two share a mark; the later links stay plain text.
TEST_F(DocxLinks, BookmarksAndLinksPastTheIdsOfAMarkAreNotMade)
{
    std::string body = "<w:p>";
    for (int i = 0; i < 65540; ++i) {
        body += "<w:bookmarkStart w:id='" + std::to_string(i) + "' w:name='b'/>";
    }
    body += "<w:r><w:t>many</w:t></w:r></w:p>";
    const int links = 65540;  // a hundred a paragraph
    for (int i = 0; i < links; ++i) {
        body += std::string(i % 100 == 0 ? "<w:p>" : "") +
                "<w:hyperlink r:id='rId11'><w:r><w:t>x</w:t></w:r></w:hyperlink>" +
                (i % 100 == 99 || i + 1 == links ? "</w:p>" : "");
    }
    body += "<w:sectPr/>";
    const std::vector<std::pair<std::string, std::string>> parts = {{"word/styles.xml", "<w:styles W_NS/>"},
                                                                    {"word/hyperlink.xml", "<x/>"}};
    ASSERT_EQ(Open(MakeRawDocx("many-marks.docx", body, parts), INT_MAX), 1);
    EXPECT_EQ(doc->bookmarkArray.count(), 65536u);
    EXPECT_EQ(doc->fieldArray.count(), 65536u);  // the table's own first field and 65,535 links
    int bookmarkMarks = 0;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            bookmarkMarks += line->getCharSet(i)->isBookmarkStartLink() ? 1 : 0;
        }
    }
    EXPECT_EQ(bookmarkMarks, 65536);
    const std::vector<Link> made = Links();  // every mark pairs with its own field
    ASSERT_EQ(made.size(), 65535u);
    EXPECT_EQ(made.back(), (Link{"x", "hyperlink.xml", CFieldHyper::kBookmark}));
    const std::vector<std::string> paragraphs = Paragraphs();
    ASSERT_EQ(paragraphs.size(), 657u);
    EXPECT_EQ(paragraphs.back(), std::string(40, 'x'));  // the links past the ids are text
}

}  // namespace
}  // namespace docx_testing
