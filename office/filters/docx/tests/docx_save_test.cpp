// The DOCX save: documents opened from DOCX files and saved again, judged by python-docx,
// zipfile and xml.etree (docx_saved_judge.py) against the file they came from and by
// LibreOffice's reading of both; saves whose file calls fail at each step in turn; the
// unchanged document's copy.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "docx/docx_writer.h"
#include "docx_fixture.h"
#include "ebase/bstring.h"
#include "ebase/tq_paths.h"
#include "opc/fennik_package.h"
#include "porting/host_seams.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"
#include "testing/case_sample.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_att.h"

namespace docx_testing {
namespace {

const std::string kSavedJudge = WORDPROC_TESTS_DIR "/../../filters/docx/tests/docx_saved_judge.py";

std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string SavedJudge(const std::string& what, const std::string& path)
{
    return wordproc_testing::RunPython("import runpy, sys\nsys.argv = ['judge', '" + what + "', '" + path +
                                       "']\nrunpy.run_path('" + kSavedJudge + "', run_name='__main__')\n");
}

// A python-docx document of every run formatting the writer carries, characters XML
// escapes, a table of a row span and a column span, and two sections of their own pages.
const char kFormattedDocument[] = R"(
p = d.add_paragraph()
p.add_run('Plain & <tagged> "quoted" \'apostrophe\' ')
r = p.add_run('bold'); r.bold = True
r = p.add_run(' italic'); r.italic = True
r = p.add_run(' under'); r.underline = True
r = p.add_run(' large'); r.font.size = Pt(16)
r = p.add_run(' red'); r.font.color.rgb = RGBColor(0xFF, 0, 0)
r = p.add_run(' blue bold'); r.font.color.rgb = RGBColor(0, 0, 0xFF); r.bold = True
d.add_paragraph('A second paragraph\twith a tab.')
t = d.add_table(rows=3, cols=3)
for i, row in enumerate(t.rows):
    for j, cell in enumerate(row.cells):
        cell.text = 'c%d%d' % (i, j)
t.cell(0, 0).merge(t.cell(0, 1))
t.cell(1, 2).merge(t.cell(2, 2))
d.add_paragraph('After the table.')
from docx.enum.section import WD_ORIENT
s = d.add_section()
s.orientation = WD_ORIENT.LANDSCAPE
s.page_width, s.page_height = Twips(15840), Twips(12240)
s.left_margin, s.right_margin, s.top_margin, s.bottom_margin = Twips(720), Twips(1080), Twips(1440), Twips(900)
d.add_paragraph('The landscape section.')
)";

// A comment added to the package at `path`, showing the picture file as word/media/`media`
// (its relationship naming it by its URI); a body picture of that name is moved to "body-"
// and its name first.
void AddCommentWithPicture(const std::string& path, const std::string& picture, const std::string& media)
{
    wordproc_testing::RunPython("path, picture, media = '" + path + "', '" + picture + "', 'word/media/" + media +
                                R"('
import zipfile, shutil
from urllib.parse import quote
shutil.move(path, path + '.in')
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
aside = media.rsplit('/', 1)[0] + '/body-' + media.rsplit('/', 1)[1]
with zipfile.ZipFile(path + '.in') as z, zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as out:
    for n in z.namelist():
        data = z.read(n)
        if n == media:
            n = aside
        elif n == 'word/_rels/document.xml.rels':
            data = data.replace(media[5:].encode(), aside[5:].encode()).replace(b'</Relationships>',
                b'<Relationship Id="rIdC" Type="' + R.encode() + b'comments" Target="comments.xml"/></Relationships>')
        elif n == '[Content_Types].xml':
            extension = media.rsplit('.', 1)[1]
            if b'Extension="%s"' % extension.encode() not in data:
                data = data.replace(b'</Types>', b'<Default Extension="%s" ContentType="image/%s"/></Types>'
                                    % (extension.encode(), extension.encode()))
            data = data.replace(b'</Types>', b'<Override PartName="/word/comments.xml" ContentType="application/'
                b'vnd.openxmlformats-officedocument.wordprocessingml.comments+xml"/></Types>')
        out.writestr(n, data)
    out.writestr('word/comments.xml', '<w:comments xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/'
                 '2006/main"><w:comment w:id="0" w:author="A"><w:p><w:r><w:t>see</w:t></w:r></w:p></w:comment>'
                 '</w:comments>')
    out.writestr('word/_rels/comments.xml.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/'
                 '2006/relationships"><Relationship Id="i" Type="' + R + 'image" Target="' + quote(media[5:]) + '"/>'
                 '</Relationships>')
    out.write(picture, media)
import os
os.remove(path + '.in')
)");
}

// The engine's temporary folder, where a save's copier takes out the parts it carries, moved
// to a scratch folder for the test's life, so that whatever a save leaves in it shows.
using TemporaryFolder = base_testing::EngineTemporaryFolder;

class DocxSave : public docx_testing::DocxSaving {
protected:
    // `parts` custom XML items added to the package at `path`, each with a relationship from
    // the document and an Override of its own (item i of type "application/vnd.example.i"
    // i % 7 "+xml"); item 1 named first by an Override of type "...first+xml".
    static void AddManyCustomParts(const std::string& path, int parts)
    {
        wordproc_testing::RunPython("path, n = '" + path + "', " + std::to_string(parts) + R"(
import zipfile, shutil
shutil.move(path, path + '.in')
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml'
with zipfile.ZipFile(path + '.in') as z, zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as out:
    for name in z.namelist():
        data = z.read(name)
        if name == 'word/_rels/document.xml.rels':
            rels = ''.join('<Relationship Id="rIdM%d" Type="%s" Target="../customXml/many%d.xml"/>' % (i, R, i)
                           for i in range(1, n + 1))
            data = data.replace(b'</Relationships>', rels.encode() + b'</Relationships>')
        elif name == '[Content_Types].xml':
            over = '<Override PartName="/customXml/many1.xml" ContentType="application/vnd.example.first+xml"/>'
            over += ''.join('<Override PartName="/customXml/many%d.xml" ContentType="application/vnd.example.i%d+xml"/>'
                            % (i, i % 7) for i in range(1, n + 1))
            data = data.replace(b'</Types>', over.encode() + b'</Types>')
        out.writestr(name, data)
    for i in range(1, n + 1):
        out.writestr('customXml/many%d.xml' % i, '<item n="%d"/>' % i)
import os
os.remove(path + '.in')
)");
    }

    // Each body picture's bytes as python-docx finds them, by digest in their order in the
    // body; then, with `comments`, the comments' pictures.
    static std::string BodyPictures(const std::string& path, bool comments = false)
    {
        return wordproc_testing::RunPython(
            "import docx, hashlib\nd = docx.Document('" + path + R"(')
order = [e.get('{http://schemas.openxmlformats.org/officeDocument/2006/relationships}embed')
         for e in d.element.body.iter('{http://schemas.openxmlformats.org/drawingml/2006/main}blip')]
order += [e.get('{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id')
          for e in d.element.body.iter('{urn:schemas-microsoft-com:vml}imagedata')]
print([hashlib.md5(d.part.related_parts[i].blob).hexdigest()[:8] for i in order])
)" +
            (comments ? R"(c = [r for r in d.part.rels.values() if r.reltype.endswith('/comments')][0].target_part
print([hashlib.md5(r.target_part.blob).hexdigest()[:8] for r in c.rels.values()])
)"
                      : ""));
    }
    // The judge's findings that are not the kinds line, and the relationship kinds.
    static std::pair<std::vector<std::string>, std::string> PackageFaults(const std::string& path)
    {
        std::vector<std::string> faults;
        std::string kinds;
        for (const std::string& line : TextLines(SavedJudge("package", path))) {
            (line.rfind("kinds ", 0) == 0 ? kinds : faults.emplace_back()) = line;
        }
        return {faults, kinds};
    }
    // The save to `path` of the document as opened from `source`: a whole save makes the
    // document the saved file's, and a test saving it again and again means each save to
    // start from the opened file, as its first did.
    int SaveAsOpened(const std::string& source, const std::string& path, bool modified = true)
    {
        doc->SetPathName(BString::fromLatin1(source.c_str()));
        return Save(path, modified);
    }
    // `each` run for a save of the document once changed (written anew) and once unchanged
    // (copied).
    static void WrittenAndCopied(const std::function<void(bool modified)>& each)
    {
        for (const bool modified : {true, false}) {
            SCOPED_TRACE(modified ? "written" : "copied");
            each(modified);
        }
    }
    // What a save left as "target.docx" in `target`: a sound package when the document was
    // written, else a byte copy of the fixture folder's `source`.
    void ExpectSaved(const base_testing::ScratchFolder& target, bool modified, const std::string& source) const
    {
        if (modified) {
            EXPECT_EQ(PackageFaults(target.path() + "/target.docx").first, std::vector<std::string>{});
        } else {
            EXPECT_EQ(target.Read("target.docx"), folder.Read(source));
        }
    }
};

// python-docx reads back from the saved file what it reads from the source: each paragraph's
// text with its runs' bold, italic, underline, size and colour, the table's cell texts with
// their grid spans and vertical merges, and each section's page size, orientation and margins.
TEST_F(DocxSave, PythonDocxReadsBackWhatTheSourceHolds)
{
    const std::string source = MakeDocx("formatted.docx", kFormattedDocument);
    const std::string saved = OpenAndSave(source, "saved.docx");
    const std::vector<std::string> expected = TextLines(SavedJudge("content", source));
    const std::vector<std::string> got = TextLines(SavedJudge("content", saved));
    ASSERT_GE(expected.size(), 8u);
    EXPECT_EQ(got, expected);
}

// Every part parses, has its content type and is reached; the first four relationships are
// web settings, font table, settings and styles, ids run in order; no theme without pictures.
// Texts holding control characters XML forbids still give parts that parse.
TEST_F(DocxSave, ThePackageIsWholeAndItsRelationshipsInOrder)
{
    ASSERT_EQ(Open(MakeDocx("plain.docx", "d.add_paragraph('one & two < three')\nd.add_paragraph('four')"), INT_MAX),
              1);
    CLine* first = doc->getFirstLine();
    ASSERT_NE(first, nullptr);
    ASSERT_GE(first->getCharNum(), 3);
    first->getCharSet(0)->code = 0x01;
    first->getCharSet(1)->code = 0x1F;
    const std::string saved = folder.path() + "/controls.docx";
    ASSERT_EQ(Save(saved), 1);
    const auto [faults, kinds] = PackageFaults(saved);
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(kinds.rfind("kinds webSettings fontTable settings styles", 0), 0u) << kinds;
    EXPECT_EQ(kinds.find("theme"), std::string::npos) << kinds;
    const std::string text = SavedJudge("content", saved);
    EXPECT_NE(text.find("e & two < three"), std::string::npos) << text;
}

// Footnotes and endnotes get their parts with the separators, their relationships (kinds 18
// and 17, in that order, after the body's) and their overrides; the notes' texts are kept.
TEST_F(DocxSave, NotesGetTheirPartsAndRelationships)
{
    const std::string source = MakeRawDocx(
        "notes.docx",
        "<w:p><w:r><w:t>Body</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>"
        "<w:r><w:t> more</w:t></w:r><w:r><w:endnoteReference w:id=\"1\"/></w:r></w:p>",
        {{"word/footnotes.xml",
          "<w:footnotes W_NS><w:footnote w:id=\"1\"><w:p><w:r><w:t>The footnote</w:t></w:r></w:p></w:footnote>"
          "</w:footnotes>"},
         {"word/endnotes.xml",
          "<w:endnotes W_NS><w:endnote w:id=\"1\"><w:p><w:r><w:t>The endnote</w:t></w:r></w:p></w:endnote>"
          "</w:endnotes>"}});
    const std::string saved = OpenAndSave(source, "notes-saved.docx");
    const auto [faults, kinds] = PackageFaults(saved);
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_NE(kinds.find("footnotes endnotes"), std::string::npos) << kinds;
    const std::string parts = wordproc_testing::RunPython(
        "import zipfile, xml.etree.ElementTree as ET\nz = zipfile.ZipFile('" + saved +
        "')\nW = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
        "for name in ('word/footnotes.xml', 'word/endnotes.xml'):\n"
        "    root = ET.fromstring(z.read(name))\n"
        "    for n in root:\n"
        "        print(name, n.get(W + 'type') or '-', ''.join(t.text or '' for t in n.iter(W + 't')))\n");
    EXPECT_NE(parts.find("word/footnotes.xml separator"), std::string::npos) << parts;
    EXPECT_NE(parts.find("word/footnotes.xml - The footnote"), std::string::npos) << parts;
    EXPECT_NE(parts.find("word/endnotes.xml continuationSeparator"), std::string::npos) << parts;
    EXPECT_NE(parts.find("word/endnotes.xml - The endnote"), std::string::npos) << parts;
}

// A part of the opened DOCX the engine does not model, the comments, is carried over as it
// was, with its relationship and its content type.
TEST_F(DocxSave, CommentsOfTheOpenedFileAreCarriedOver)
{
    const std::string comments =
        "<w:comments W_NS><w:comment w:id=\"0\" w:author=\"A\"><w:p><w:r><w:t>A remark</w:t></w:r></w:p>"
        "</w:comment></w:comments>";
    const std::string source = MakeRawDocx(
        "commented.docx",
        "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>Remarked</w:t></w:r><w:commentRangeEnd w:id=\"0\"/>"
        "<w:r><w:commentReference w:id=\"0\"/></w:r></w:p>",
        {{"word/comments.xml", comments}});
    const std::string saved = OpenAndSave(source, "commented-saved.docx");
    const auto [faults, kinds] = PackageFaults(saved);
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_NE(kinds.find("comments"), std::string::npos) << kinds;
    const std::string carried = wordproc_testing::RunPython(
        "import zipfile\nz, s = zipfile.ZipFile('" + saved + "'), zipfile.ZipFile('" + source +
        "')\nprint(z.read('word/comments.xml') == s.read('word/comments.xml'))\n"
        "print(b'wordprocessingml.comments+xml' in z.read('[Content_Types].xml'))\n");
    EXPECT_EQ(carried, "True\nTrue\n");
}

// The body's pictures are named by the writer, the comments' pictures carried under their
// own names: a comment's picture named as one of the writer's (Word numbers the pictures of
// all parts in one row) must neither fail the save nor take the body picture's place.
TEST_F(DocxSave, ACommentsPictureKeepsItsNameBesideTheBodysPictures)
{
    const std::string source = MakeDocx("pictured.docx", R"(
from PIL import Image
for n, colour in enumerate([(255, 0, 0), (0, 0, 255), (0, 255, 0)]):
    Image.new('RGB', (4 + n, 2), colour).save(folder + '/p%d.png' % n)
d.add_picture(folder + '/p0.png', width=Pt(40))
d.add_paragraph('between')
d.add_picture(folder + '/p1.png', width=Pt(40))
)");
    // A comment showing the third picture as image2.png, the body's second moved aside.
    AddCommentWithPicture(source, folder.path() + "/p2.png", "image2.png");
    const std::string saved = OpenAndSave(source, "pictured-saved.docx");
    EXPECT_EQ(PackageFaults(saved).first, std::vector<std::string>{});
    // Each picture's bytes as python-docx finds them: the body's in order, then the comment's.
    EXPECT_EQ(BodyPictures(saved, true), BodyPictures(source, true));
}

// A save carrying many parts of the opened file (custom XML items, each with an Override of
// its own) gives every entry of the package one content type, each the source gave it, and
// names no part in two Overrides; a source naming a part twice is read by its first entry.
// The type of each carried part was looked up from the first Override on (5,000 parts when
// the sweep runs whole, 2,000 in CI).
TEST_F(DocxSave, EveryPartOfAManyPartSaveHasOneContentType)
{
    const int parts = case_sample::Whole(case_sample::CurrentTest()) ? 5000 : 2000;
    const std::string source = MakeDocx("many.docx", "d.add_paragraph('many parts')");
    AddManyCustomParts(source, parts);

    ASSERT_EQ(Open(source, INT_MAX), 1);
    const std::string saved = folder.path() + "/many-saved.docx";
    ASSERT_EQ(Save(saved), 1) << doc->resultCode;
    EXPECT_EQ(
        wordproc_testing::RunPython("import zipfile, collections, xml.etree.ElementTree as ET\nz = zipfile.ZipFile('" +
                                    saved + R"(')
T = '{http://schemas.openxmlformats.org/package/2006/content-types}'
types = ET.fromstring(z.read('[Content_Types].xml'))
overrides = collections.Counter(o.get('PartName').lower() for o in types.iter(T + 'Override'))
kinds = {o.get('PartName'): o.get('ContentType') for o in types.iter(T + 'Override')}
defaults = {d.get('Extension').lower() for d in types.iter(T + 'Default')}
names = [n for n in z.namelist() if not n.endswith('/')]
print('twice', [p for p, k in overrides.items() if k > 1][:3])
print('untyped', [n for n in names if ('/' + n).lower() not in overrides and n.rsplit('.', 1)[-1].lower() not in defaults][:3])
print('unnamed', [p for p in overrides if p[1:] not in {n.lower() for n in names}][:3])
many = [n for n in names if n.startswith('customXml/many')]
print(len(many), kinds['/customXml/many1.xml'],
      sum(kinds['/' + n] == 'application/vnd.example.i%d+xml' % (int(n[14:-4]) % 7) for n in many[1:]) == len(many) - 1)
)"),
        "twice []\nuntyped []\nunnamed []\n" + std::to_string(parts) + " application/vnd.example.first+xml True\n");
}

// Part names a URI cannot hold as they are (a space, "%", Korean) are written in the saved
// package as their URIs, percent-encoded UTF-8, and the same ASCII text serves as the entry's
// name, the relationship's target and the Override: LibreOffice and python-docx match targets
// to entries literally and find every part. The sources are as other producers write them:
// entries raw with targets and Overrides encoded, or all raw; both open whole (a body picture
// of such a name, the reader's side, was once not found, so not saved) and their saves carry
// a comment's picture and a custom XML item of such names with their bytes and types.
// (LibreOffice's PDF draws no picture of a comment, in the margin or not, so the comment's
// picture is judged by python-docx and zipfile only.)
TEST_F(DocxSave, PartNamesAreWrittenAsTheirUrisAndReadBackSo)
{
    const std::string picture = "그림 1 100%.png";
    const std::string item = "customXml/항목 2 %.xml";
    const std::string remark = "사진 %.png";
    // A source of a blue body picture, a custom XML item and a comment's red picture, each
    // under its raw name, targets and Overrides encoded; its twin `-raw.docx` names them raw.
    const auto named = [&](const std::string& name) {
        const std::string source = MakeDocx(name, R"(
from PIL import Image
Image.new('RGB', (60, 40), (0, 0, 255)).save(folder + '/blue.png')
Image.new('RGB', (60, 40), (255, 0, 0)).save(folder + '/red.png')
d.add_paragraph('before')
d.add_picture(folder + '/blue.png', width=Pt(120))
d.add_paragraph('after')
)");
        wordproc_testing::RunPython("path, picture, item = '" + source + "', '" + picture + "', '" + item + R"('
import zipfile, shutil
from urllib.parse import quote
shutil.move(path, path + '.in')
R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
with zipfile.ZipFile(path + '.in') as z, zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as out:
    for n in z.namelist():
        data = z.read(n)
        if n == 'word/media/image1.png':
            n = 'word/media/' + picture
        elif n == 'word/_rels/document.xml.rels':
            data = data.replace(b'media/image1.png', quote('media/' + picture).encode())
            data = data.replace(b'</Relationships>', ('<Relationship Id="rIdN" Type="' + R + 'customXml" Target="'
                                + quote('../' + item) + '"/></Relationships>').encode())
        elif n == '[Content_Types].xml':
            data = data.replace(b'</Types>', ('<Override PartName="' + quote('/' + item) +
                                '" ContentType="application/vnd.example.named+xml"/></Types>').encode())
        out.writestr(n, data)
    out.writestr(item, '<named/>')
import os
os.remove(path + '.in')
)");
        AddCommentWithPicture(source, folder.path() + "/red.png", remark);
        wordproc_testing::RunPython("path = '" + source + R"py('
import zipfile, re
from urllib.parse import unquote
raw = lambda m: m.group(1) + unquote(m.group(2)) + '"'
with zipfile.ZipFile(path) as z, zipfile.ZipFile(path[:-5] + '-raw.docx', 'w', zipfile.ZIP_DEFLATED) as out:
    for n in z.namelist():
        data = z.read(n)
        if n.endswith('.rels') or n == '[Content_Types].xml':
            data = re.sub(r'((?:Target|PartName)=")([^"]*)"', raw, data.decode()).encode()
        out.writestr(n, data)
)py");
        return source;
    };
    // The blue and red pixels LibreOffice draws of the file's first page.
    const auto drawn = [](const std::string& path) {
        return wordproc_testing::RunPython("path = '" + path + R"('
import os, subprocess
out = os.path.dirname(path)
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", out, path], check=True, capture_output=True)
subprocess.run(["pdftoppm", "-r", "50", "-f", "1", "-l", "1", path[:-5] + ".pdf", path[:-5] + "-ink"], check=True)
name = [f for f in os.listdir(out) if f.startswith(os.path.basename(path[:-5]) + "-ink") and f.endswith(".ppm")][0]
px = open(os.path.join(out, name), "rb").read().split(b"\n", 3)[3]
px = [px[i:i + 3] for i in range(0, len(px), 3)]
print(sum(1 for p in px if p[2] > 180 and p[0] < 80 and p[1] < 80), sum(1 for p in px if p[0] > 180 and p[1] < 80 and p[2] < 80))
)");
    };
    // Findings of zipfile and xml.etree: entries, Overrides or targets not ASCII, Overrides or
    // targets naming no entry literally; then the decoded names of the media and custom XML.
    const auto judged = [](const std::string& path) {
        return wordproc_testing::RunPython(
            "import zipfile, posixpath, xml.etree.ElementTree as ET\nz = zipfile.ZipFile('" + path + R"(')
from urllib.parse import unquote
T = '{http://schemas.openxmlformats.org/package/2006/content-types}'
R = '{http://schemas.openxmlformats.org/package/2006/relationships}'
names = set(z.namelist())
raw = lambda t: any(c == ' ' or ord(c) > 127 for c in t)
bad = [n for n in names if raw(n) or z.getinfo(n).flag_bits & 0x800]
bad += [o.get('PartName') for o in ET.fromstring(z.read('[Content_Types].xml')).iter(T + 'Override')
        if raw(o.get('PartName')) or o.get('PartName')[1:] not in names]
for n in sorted(names):
    if not n.endswith('.rels'):
        continue
    folder = posixpath.dirname(posixpath.dirname(n))
    for r in ET.fromstring(z.read(n)).iter(R + 'Relationship'):
        t = r.get('Target')
        if r.get('TargetMode') == 'External':
            continue
        full = t[1:] if t.startswith('/') else posixpath.normpath(posixpath.join(folder, t))
        if raw(t) or full not in names:
            bad.append(n + ' ' + t)
print('bad', bad)
print(sorted(unquote(n) for n in names if n.startswith('word/media/') or n.startswith('customXml/')))
)");
    };
    // What python-docx reads of the file: the body's and the comment's pictures, the custom
    // XML item's bytes and type.
    const auto read = [&](const std::string& path) {
        return BodyPictures(path, true) + wordproc_testing::RunPython("import docx\nd = docx.Document('" + path + R"(')
print([(p.blob, p.content_type) for p in d.part.package.iter_parts() if 'example' in p.content_type])
)");
    };
    const std::string source = named("named.docx");
    const std::string rawSource = source.substr(0, source.size() - 5) + "-raw.docx";
    const std::string expected = read(rawSource);
    ASSERT_NE(expected.find("b'<named/>', 'application/vnd.example.named+xml'"), std::string::npos) << expected;
    // LibreOffice finds the source's pictures only where they are named raw.
    const int blue = std::stoi(drawn(rawSource));
    EXPECT_GT(blue, 300);
    EXPECT_EQ(drawn(source), "0 0\n");
    for (const std::string& from : {source, rawSource}) {
        SCOPED_TRACE(from);
        const std::string saved = OpenAndSave(from, from == source ? "named-saved.docx" : "raw-saved.docx");
        EXPECT_EQ(read(saved), expected);
        EXPECT_EQ(judged(saved), "bad []\n['customXml/item1.xml', '" + item +
                                     "', 'word/media/image1.png', 'word/media/" + remark + "']\n");
        const std::string ink = drawn(saved);
        EXPECT_GE(std::stoi(ink), blue * 9 / 10) << ink;
        EXPECT_EQ(ink.substr(ink.find(' ')), " 0\n") << "LibreOffice now draws a comment's picture: judge it";
    }
}

// A document of two pictures (and a comment's) edited and saved over its own file, edited
// and saved over it again, then saved elsewhere, read whole or page by page: each save
// carries every picture byte for byte as the source holds it, in its place, with every edit,
// and the document's own pictures (what a redraw decodes) stay the source's. After the first
// save the document's package reads the written file, whose relationships are numbered anew.
TEST_F(DocxSave, PicturesStayWholeThroughSavesOverTheDocumentsOwnFile)
{
    const std::string source = MakeDocx("own-pictures.docx", R"(
from PIL import Image
for n, colour in enumerate([(255, 0, 0), (0, 0, 255)]):
    Image.new('RGB', (30 + 7 * n, 20 + n), colour).save(folder + '/p%d.png' % n)
d.add_paragraph('first')
d.add_picture(folder + '/p0.png', width=Pt(40))
d.add_paragraph('between')
d.add_picture(folder + '/p1.png', width=Pt(60))
d.add_paragraph('last')
)");
    AddCommentWithPicture(source, folder.path() + "/p0.png", "comment.png");
    const std::string want = BodyPictures(source, true);
    ASSERT_NE(want.find("', '"), std::string::npos) << want;
    // The pictures' bytes the document holds, in frame order.
    const auto held = [&] {
        std::vector<std::string> pictures;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            const auto* picture = dynamic_cast<const CImageObject*>(f);
            int32_t size = 0;
            const uint8_t* bytes =
                picture != nullptr && picture->isPictureFrame() ? picture->getRawImage(doc, &size) : nullptr;
            if (bytes != nullptr) {
                pictures.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
            }
        }
        return pictures;
    };
    const struct {
        const char* name;
        std::function<void(const std::string&)> open;
    } opens[] = {
        {"read whole", [&](const std::string& path) { ASSERT_EQ(Open(path, INT_MAX), 1); }},
        {"read page by page", [&](const std::string& path) { OpenPageByPage(path); }},
    };
    for (const auto& open : opens) {
        SCOPED_TRACE(open.name);
        const std::string own = folder.path() + "/own-" + std::to_string(&open - opens) + ".docx";
        ASSERT_EQ(std::system(("cp '" + source + "' '" + own + "'").c_str()), 0);
        open.open(own);
        ASSERT_NE(doc, nullptr);
        const std::vector<std::string> opened = held();
        ASSERT_EQ(opened.size(), 2U);
        const std::string other = folder.path() + "/elsewhere-" + std::to_string(&open - opens) + ".docx";
        int edit = 0;
        for (const std::string& target : {own, own, other}) {
            SCOPED_TRACE("save " + std::to_string(edit + 1) + (target == other ? " elsewhere" : " over its own file"));
            AddParagraph(u"edit " + std::u16string(1, static_cast<char16_t>(u'1' + edit++)), 0);
            doc->setModifiedFlag(1);
            ASSERT_EQ(Save(target), 1) << doc->resultCode;
            EXPECT_EQ(BodyPictures(target, true), want);
            EXPECT_EQ(wordproc_testing::RunPython("import docx\nprint(sum(p.text.startswith('edit ') for p in "
                                                  "docx.Document('" +
                                                  target + "').paragraphs))"),
                      std::to_string(edit) + "\n");
            EXPECT_EQ(held(), opened);
        }
    }
}

// LibreOffice shows the saved file's text as it shows the source's, the list numbers too
// (the lists and tables seeds of the DOCX tests).
TEST_F(DocxSave, LibreOfficeReadsTheSourcesText)
{
    std::vector<std::string> paths;
    for (int seed : {1}) {
        const std::string source = folder.path() + "/lists" + std::to_string(seed) + ".docx";
        wordproc_testing::RunPython("import sys\nsys.path.insert(0, '" VANTOR_RENDER_TESTS_DIR
                                    "')\nimport lists_and_tables as m\nm.lists_and_tables_document(" +
                                    std::to_string(seed) + ", '" + source + "')\n");
        paths.push_back(source);
        paths.push_back(OpenAndSave(source, "lists" + std::to_string(seed) + "-saved.docx"));
    }
    std::string list;
    for (const std::string& path : paths) {
        list += "'" + path + "', ";
    }
    // The PDF's words, list numbers among them, each as often; LibreOffice's text of each file
    // in document order; and the PDF's words in reading order, as the acceptance measures it.
    // All three stand at 1.0000 and are held at 0.99. The last fell to 0.857 while the reader
    // gave a list paragraph in a cell of a styled table the document defaults' spacing (276 and
    // 200 after) over the table style's (240 and none): LibreOffice laid the save on 37 pages
    // for the source's 36, rows were cut at other page ends and pdftotext ordered the words of
    // the cut rows' cells otherwise.
    const std::string ratios = wordproc_testing::RunPython("paths = [" + list + R"(]
import os, subprocess, sys
sys.path.insert(0, ')" VANTOR_RENDER_TESTS_DIR R"(')
from long_matches import LongMatcher
out = os.path.dirname(paths[0])
for kind in ("pdf", "txt:Text (encoded):UTF8"):
    subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", kind,
                    "--outdir", out] + paths, check=True, capture_output=True)
def read(path):
    # A Symbol bullet reads as the character it shows, as the reader keeps it.
    text = subprocess.run(["pdftotext", path[:-5] + ".pdf", "-"], check=True, capture_output=True, text=True).stdout
    return text.replace("\uf0b7", "\u2022").split()
def shown(path):
    return sorted(read(path))
def inOrder(path):
    return " ".join(read(path))
def exported(path):
    with open(path[:-5] + ".txt", encoding="utf-8-sig") as f:
        return " ".join(f.read().replace("\uf0b7", "\u2022").split())
for source, saved in zip(paths[::2], paths[1::2]):
    for a, b in ((shown(source), shown(saved)), (exported(source), exported(saved)), (inOrder(source), inOrder(saved))):
        matcher = LongMatcher(a, b)
        print("%.4f %d %d" % (matcher.ratio(), len(a), len(b)))
        # What differs first, for the failure's message.
        for op, i, j, k, l in [o for o in matcher.get_opcodes() if o[0] != "equal"][:8]:
            print("# %s %r %r" % (op, a[max(0, i - 20):j + 20], b[max(0, k - 20):l + 20]))
)");
    std::vector<std::string> rows = TextLines(ratios);
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("#", 0) == 0; }),
               rows.end());
    ASSERT_EQ(rows.size(), 3u) << ratios;
    const double floors[] = {0.99, 0.99, 0.99};
    for (size_t i = 0; i < rows.size(); ++i) {
        std::istringstream words(rows[i]);
        double ratio = 0;
        int sourceLength = 0;
        words >> ratio >> sourceLength;
        EXPECT_GE(ratio, floors[i]) << rows[i] << "\n" << ratios;
        EXPECT_GT(sourceLength, 1000) << rows[i];
    }
}

// The save keeps the document defaults it opened (faces, size, spacing) and the default
// paragraph style's face and size, and every paragraph's spacing and every run's size come
// back as they were over them (the judge's `defaults`, by xml.etree). The defaults were
// written as Times New Roman with no size or spacing and the Normal style in Batang, and a
// paragraph's zero spacing and a run of the format's default size were left out, so that
// they took the defaults' spacing and size once those were kept.
TEST_F(DocxSave, TheDocumentDefaultsAndTheNormalStyleAreKept)
{
    const std::string source = MakeDocx("defaults.docx", R"(
from docx.oxml.ns import qn
from docx.oxml import parse_xml
styles = d.styles.element
old = styles.find(qn('w:docDefaults'))
if old is not None:
    styles.remove(old)
styles.insert(0, parse_xml(
    '<w:docDefaults xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
    '<w:rPrDefault><w:rPr><w:rFonts w:ascii="Georgia" w:hAnsi="Georgia" w:eastAsia="Georgia" w:cs="Georgia"/>'
    '<w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr></w:rPrDefault>'
    '<w:pPrDefault><w:pPr><w:spacing w:after="200" w:line="276" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
    '</w:docDefaults>'))
d.styles['Normal'].font.name = 'Calibri'
d.styles['Normal'].font.size = Pt(10)
d.add_paragraph('plain, spaced after by the defaults')
d.add_paragraph('tight').paragraph_format.space_after = Pt(0)
d.add_paragraph('before').paragraph_format.space_before = Pt(12)
p = d.add_paragraph()
p.add_run('ten points').font.size = Pt(10)
p.add_run(' fourteen points').font.size = Pt(14)
d.add_paragraph()
d.add_paragraph('last')
)");
    const std::string saved = OpenAndSave(source, "defaults-saved.docx");
    const std::vector<std::string> expected = TextLines(SavedJudge("defaults", source));
    ASSERT_GE(expected.size(), 8u);
    EXPECT_EQ(expected[0], "defaults Georgia 22 ['0', '200', '276']");
    EXPECT_EQ(expected[1], "normal Calibri 20");
    std::vector<std::string> got = TextLines(SavedJudge("defaults", saved));
    // The save ends its section in a paragraph of its own.
    if (got.size() == expected.size() + 1) {
        got.pop_back();
    }
    EXPECT_EQ(got, expected);
}

// What the save keeps of the seeded document's tables, a row per attribute (the judge's
// `kept`): the source's value (its table style's, else the document defaults') beside every
// value the saved file gives. The cell margins were written as attributes, which no reader
// takes, in place of the sides' children, and a borderless table's top and bottom margins
// came back a twip wide. (The spacing of a cell paragraph the layout carries onto the next
// page is the vantor-render road's row: this open lays no pages out.)
TEST_F(DocxSave, TheSaveKeepsTheTablesSpacingAndMargins)
{
    const std::string source = folder.path() + "/kept.docx";
    wordproc_testing::RunPython("import sys\nsys.path.insert(0, '" VANTOR_RENDER_TESTS_DIR
                                "')\nimport lists_and_tables as m\nm.lists_and_tables_document(1, '" +
                                source + "')\n");
    const std::string saved = OpenAndSave(source, "kept-saved.docx");
    const std::vector<std::string> rows = TextLines(
        wordproc_testing::RunPython("import runpy, sys\nsys.argv = ['judge', 'kept', '" + source + "', '" + saved +
                                    "']\nrunpy.run_path('" + kSavedJudge + "', run_name='__main__')\n"));
    const std::set<std::string> attributes = {"w:after of a cell paragraph by its document defaults",
                                              "w:after of a cell paragraph by its table style",
                                              "w:line of a cell paragraph by its document defaults",
                                              "w:line of a cell paragraph by its table style",
                                              "w:tblCellMar bottom",
                                              "w:tblCellMar left",
                                              "w:tblCellMar right",
                                              "w:tblCellMar top"};
    std::set<std::string> seen;
    for (const std::string& row : rows) {
        const size_t first = row.find('|');
        const size_t second = row.find('|', first + 1);
        ASSERT_NE(second, std::string::npos) << row;
        seen.insert(row.substr(0, first));
        // The source's value, and the saved file's, every one of them the same.
        EXPECT_EQ(row.substr(first + 1, second - first - 1), row.substr(second + 1)) << row;
    }
    EXPECT_EQ(seen, attributes);
}

// A table the layout cut at a page end is saved as the source's one table: a row for each of
// the source's rows, a row cut there once with its cells' whole text, cells merged across
// and down as they were (python-docx's rows of both files, the judge's `tables`). It was
// saved a table a piece and a cut row as a row in each, the seeded document's 13 tables of
// 113 rows as 44 of 139.
TEST_F(DocxSave, ATableCutOverPagesIsSavedAsOneTable)
{
    const std::string seeded = folder.path() + "/cut-seeded.docx";
    wordproc_testing::RunPython("import sys\nsys.path.insert(0, '" VANTOR_RENDER_TESTS_DIR
                                "')\nimport lists_and_tables as m\nm.lists_and_tables_document(1, '" +
                                seeded + "')\n");
    // A row whose first cell runs on over two page ends, beside a cell merged down three
    // rows and below a cell across two columns.
    const std::string cut = MakeDocx("cut-row.docx", R"(
for i in range(24):
    d.add_paragraph('Filler paragraph %d before the table.' % i)
t = d.add_table(rows=4, cols=3)
t.style = 'Table Grid'
for i, row in enumerate(t.rows):
    for j, cell in enumerate(row.cells):
        cell.text = 'cell%d%d' % (i, j)
t.cell(0, 0).merge(t.cell(0, 1))
t.cell(0, 2).merge(t.cell(2, 2))
t.cell(1, 0).text = ' '.join('word%04d' % k for k in range(700))
t.cell(1, 0).add_paragraph('second%04d paragraph' % 1)
d.add_paragraph('After the table.')
)");
    const auto tables = [](const std::string& path) { return TextLines(SavedJudge("tables", path)); };
    for (const std::string& source : {cut, seeded}) {
        SCOPED_TRACE(source);
        // As the viewer opens it, which lays every page out.
        OpenPageByPage(source);
        ASSERT_NE(doc, nullptr);
        // The layout cut a table: a piece continues another, a cell stands in parts.
        int continuing = 0;
        int parts = 0;
        for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
            auto* piece = frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
            if (piece == nullptr) {
                continue;
            }
            continuing += CBTable::getLinked(doc, piece, true) != nullptr ? 1 : 0;
            for (CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
                for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                    parts += cell->isSplitCell() ? 1 : 0;
                }
            }
        }
        ASSERT_GT(continuing, 0);
        ASSERT_GT(parts, 0);
        const std::string saved = source.substr(0, source.size() - 5) + "-saved.docx";
        ASSERT_EQ(Save(saved), 1);
        const std::vector<std::string> expected = tables(source);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(tables(saved), expected);
    }
}

// A row made only of cells continuing merges from above has no cell edge of its own in the
// document (the merged cells reach over it), and such rows were dropped on save: in the
// middle of a table, two in a row, last, and in a table the layout cut over a page end,
// from either open (python-docx's rows of both files, the judge's `tables`).
TEST_F(DocxSave, RowsThatOnlyContinueMergesAreKept)
{
    const std::string source = MakeDocx("continuing.docx", R"(
def merged(rows, cols, spans, text='x'):
    t = d.add_table(rows=rows, cols=cols)
    t.style = 'Table Grid'
    for i, row in enumerate(t.rows):
        for j, cell in enumerate(row.cells):
            cell.text = '%s%d%d' % (text, i, j)
    for (top, bottom, col) in spans:
        t.cell(top, col).merge(t.cell(bottom, col))
    d.add_paragraph('Between.')
merged(4, 2, [(0, 1, 0), (0, 1, 1)])
merged(5, 3, [(1, 3, 0), (0, 3, 1), (1, 3, 2)])
merged(3, 2, [(1, 2, 0), (1, 2, 1)])
for i in range(30):
    d.add_paragraph('Filler paragraph %d before the long table.' % i)
merged(3, 2, [(0, 2, 0), (0, 2, 1)], ' '.join('word%04d' % k for k in range(400)) + ' ')
)");
    const auto tables = [](const std::string& path) { return TextLines(SavedJudge("tables", path)); };
    const std::vector<std::string> expected = tables(source);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), "table 4 rows"), 1) << expected.front();
    const std::vector<std::pair<const char*, std::function<void()>>> opens = {
        {"whole", [&] { ASSERT_EQ(Open(source, INT_MAX), 1); }}, {"page by page", [&] { OpenPageByPage(source); }}};
    for (const auto& [name, open] : opens) {
        SCOPED_TRACE(name);
        open();
        ASSERT_NE(doc, nullptr);
        const std::string saved = folder.path() + "/continuing-" + name[0] + ".docx";
        ASSERT_EQ(Save(saved), 1);
        EXPECT_EQ(tables(saved), expected);
    }
}

// A one-level list used in two places is one abstract numbering whose level text holds the
// text before the number, "%1" and the text after it whole, however long (a level text is
// never cut to a buffer); each listed paragraph names its numbering.
TEST_F(DocxSave, ListsGetTheirNumberingAndWholeLevelTexts)
{
    ASSERT_EQ(
        Open(MakeDocx("listed.docx", "for t in ('one', 'two', 'between', 'three'):\n    d.add_paragraph(t)"), INT_MAX),
        1);
    const std::string front = "(" + std::string(60, 'f');
    const std::string back = std::string(60, 'b') + ")";
    CBullet bullet;
    bullet.addBulletItem(new CBulletItem(-360, 720, 0, 0, 0, front.c_str(), back.c_str()));
    const int number = doc->bulletArray.getAttrID(bullet) + 1;
    ASSERT_GT(number, 0);
    int paragraph = 0;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext(), ++paragraph) {
        if (paragraph != 2) {
            line->m_nBulletID = number;
            line->setBulletLink(1);
        }
    }
    const std::string saved = folder.path() + "/listed-saved.docx";
    ASSERT_EQ(Save(saved), 1);
    EXPECT_EQ(PackageFaults(saved).first, std::vector<std::string>{});
    const std::string numbering =
        wordproc_testing::RunPython("import zipfile, xml.etree.ElementTree as ET\nz = zipfile.ZipFile('" + saved +
                                    "')\nW = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                                    "n = ET.fromstring(z.read('word/numbering.xml'))\n"
                                    "print(len(n.findall(W + 'abstractNum')), len(n.findall(W + 'num')))\n"
                                    "print(n.find(W + 'abstractNum/' + W + 'lvl/' + W + 'lvlText').get(W + 'val'))\n"
                                    "body = ET.fromstring(z.read('word/document.xml')).find(W + 'body')\n"
                                    "for p in body.iter(W + 'p'):\n"
                                    "    num = p.find(W + 'pPr/' + W + 'numPr/' + W + 'numId')\n"
                                    "    print(num.get(W + 'val') if num is not None else '-')\n");
    const std::vector<std::string> lines = TextLines(numbering);
    ASSERT_GE(lines.size(), 6u) << numbering;
    EXPECT_EQ(lines[0], "1 1");
    EXPECT_EQ(lines[1], front + "%1" + back);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 6),
              (std::vector<std::string>{"1", "1", "-", "1"}));
}

// A list opened from DOCX is saved as numbering, whether the document was read whole or as
// the viewer reads it, page by page: every listed paragraph names a numbering (python-docx
// finds its w:numPr and a numbering part) and holds no label of its own, and LibreOffice
// shows the numbers and bullets the source shows (its text export of both files). Both
// saves wrote the labels as literal text, with no numbering; then an item the layout had
// wrapped onto a line of its own lost its numbering, named by that last line; a numbering
// of the same levels as one before it went on counting from that one's last number; a list
// starting at 5 was saved starting at 1.
TEST_F(DocxSave, ListsAreSavedAsNumberingFromEitherOpen)
{
    const std::string source = MakeDocx("numbered.docx", R"(
for t in ('first', 'second', 'third'):
    d.add_paragraph('number ' + t, style='List Number')
d.add_paragraph('between the lists')
for t in ('first', 'second'):
    d.add_paragraph('bullet ' + t, style='List Bullet')
# Items a little over a line: the line the layout wraps onto named no list.
words = ['summary%04d' % k for k in range(12)]
for n in (9, 12):
    d.add_paragraph('bullet ' + ' '.join(words[:n]), style='List Bullet')
    d.add_paragraph('number ' + ' '.join(words[:n]), style='List Number')
d.add_paragraph('number fourth', style='List Number')
d.add_paragraph('deeper ' + 'first', style='List Number 2')
# Numberings of the same levels that count again from 1, and from 5.
numbering = d.part.numbering_part.element
listed = d.styles['List Number'].element.pPr.numPr.numId.val
for start, word in ((1, 'again'), (5, 'fifth')):
    num = numbering.add_num(numbering.num_having_numId(listed).abstractNumId.val)
    num.add_lvlOverride(ilvl=0).add_startOverride(start)
    for t in ('first', 'second'):
        numPr = d.add_paragraph(word + ' ' + t, style='List Number')._p.get_or_add_pPr().get_or_add_numPr()
        numPr.get_or_add_ilvl().val = 0
        numPr.get_or_add_numId().val = num.numId
)");
    const auto listed = [](const std::string& path) {
        return wordproc_testing::RunPython("import docx, re\nd = docx.Document('" + path + R"(')
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
try:
    print('numbering part', d.part.numbering_part is not None)
except (KeyError, NotImplementedError):
    print('numbering part', False)
for p in d.paragraphs:
    numbered = p.style.element.find(W + 'pPr/' + W + 'numPr') is not None or p._p.find(W + 'pPr/' + W + 'numPr') is not None
    print(numbered, bool(re.match(r'^\s*(\d+\.|\u2022|\uf0b7)', p.text)), p.text)
)");
    };
    const auto shown = [&](const std::vector<std::string>& paths) {
        std::string list;
        for (const std::string& path : paths) {
            list += "'" + path + "', ";
        }
        return TextLines(wordproc_testing::RunPython("paths = [" + list + R"(]
import os, subprocess
out = os.path.dirname(paths[0])
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to",
                "txt:Text (encoded):UTF8", "--outdir", out] + paths, check=True, capture_output=True)
for path in paths:
    with open(path[:-5] + ".txt", encoding="utf-8-sig") as f:
        print(" | ".join(" ".join(line.split()) for line in f.read().splitlines() if line.strip()))
)"));
    };
    const std::string expected = listed(source);
    ASSERT_NE(expected.find("True False number first"), std::string::npos) << expected;
    const struct {
        const char* name;
        std::function<void()> open;
    } opens[] = {
        {"read whole", [&] { ASSERT_EQ(Open(source, INT_MAX), 1); }},
        {"read page by page", [&] { OpenPageByPage(source); }},
    };
    std::vector<std::string> paths{source};
    for (const auto& open : opens) {
        SCOPED_TRACE(open.name);
        open.open();
        ASSERT_NE(doc, nullptr);
        const std::string saved = folder.path() + "/numbered-" + std::to_string(paths.size()) + ".docx";
        ASSERT_EQ(Save(saved), 1);
        EXPECT_EQ(listed(saved), expected);
        paths.push_back(saved);
    }
    const std::vector<std::string> texts = shown(paths);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("1. number first | 2. number second"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("1. again first | 2. again second"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("5. fifth first | 6. fifth second"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(texts[2], texts[0]);
}

// A save whose file calls fail at each step in turn (every open, read, write, sync and rename)
// keeps the target's bytes and leaves no temporary or working file, in the target's folder
// or the engine's; a save that outlives a failure has put a whole package in place (a part
// that failed, the settings' among them, is never reported saved).
TEST_F(DocxSave, AFailedFileCallKeepsTheTargetAndLeavesNothing)
{
    // With a picture: its file in the working folder is one more to fail and to clear.
    const std::string source = MakeDocx("sweep.docx",
                                        "d.add_paragraph('swept text')\n"
                                        "from PIL import Image\n"
                                        "Image.new('RGB', (4, 2), (0, 0, 255)).save(folder + '/blue.png')\n"
                                        "d.add_picture(folder + '/blue.png', width=Pt(40))\n"
                                        "Image.new('RGB', (2, 2), (0, 255, 0)).save(folder + '/green.jpeg')\n");
    // And a comment with a picture: the copier's extractions and moves are steps to fail too,
    // and a JPEG, which the body's pictures bring no content type for.
    AddCommentWithPicture(source, folder.path() + "/green.jpeg", "comment.jpeg");
    ASSERT_EQ(Open(source, INT_MAX), 1);
    base_testing::ScratchFolder target;
    const TemporaryFolder temporary;
    const std::string path = target.path() + "/target.docx";
    // Each failure alone, and from there on every call of its kind (a failed write and then
    // the cleaning up after it).
    for (const auto& [call, sticky] : {std::pair{porting::FileCall::Open, false},
                                       {porting::FileCall::Read, false},
                                       {porting::FileCall::Write, false},
                                       {porting::FileCall::Sync, false},
                                       {porting::FileCall::Rename, false},
                                       {porting::FileCall::Open, true},
                                       {porting::FileCall::Read, true},
                                       {porting::FileCall::Write, true},
                                       {porting::FileCall::Rename, true}}) {
        int failures = 0;
        // A sample of the steps in CI, with the first and each of the last up to the save's end
        // (the step no call of the kind reaches); VORN_EVERY_CASE names DocxSaveFileCalls for
        // every step.
        const std::string sweep =
            "DocxSaveFileCalls/" + std::to_string(static_cast<int>(call)) + (sticky ? "/from" : "");
        // A save makes some 1,200 writes, ten times its reads: a third of them would treble the
        // test's time in CI, a ninth holds it near the other kinds' share.
        const long stride = call == porting::FileCall::Write ? 9 : 3;
        for (case_sample::Walk walk(sweep, stride);;) {
            const long n = walk.step();
            SCOPED_TRACE(testing::Message()
                         << "call " << static_cast<int>(call) << (sticky ? " from" : "") << " number " << n);
            target.Write("target.docx", "the old file");
            porting::FailFileCall(call, n, sticky);
            const int result = SaveAsOpened(source, path);
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_EQ(base_testing::EntriesOf(target.path()), std::set<std::string>{"target.docx"});
            EXPECT_EQ(base_testing::EntriesOf(temporary.folder.path()), std::set<std::string>{});
            if (!failed || result == 1) {
                EXPECT_EQ(result, 1);
                EXPECT_EQ(PackageFaults(path).first, std::vector<std::string>{});
            } else {
                ++failures;
                EXPECT_EQ(target.Read("target.docx"), "the old file");
                // The document still reads its own file, where its pictures are drawn from.
                int size = 0;
                char* picture = doc->package->GetEmbedingPackageByPartname("word/media/image1.png", &size);
                EXPECT_NE(picture, nullptr);
                TqFree(picture);
            }
            if (!walk.next(failed)) {
                break;
            }
        }
        EXPECT_GT(failures, 0);
    }
}

// A save that cannot open the document's file a second time, to carry the parts it does not
// write itself (comments, custom XML), fails while the file is still there: the target keeps
// its bytes and nothing is left beside it or in the working folder. A request refused inside
// that open (the pool short, as with a package of some 10,000 parts) once read as a file that
// is no package, and the save said done without those parts. Each of the first requests
// from the last file closed before that open is refused in turn (a save that outlives one
// carries every part); with none refused, the same save carries every part, and with the
// file gone it saves the document alone.
TEST_F(DocxSave, ASaveThatCannotOpenTheFileAgainFails)
{
    const std::string source = MakeRawDocx(
        "reopened.docx",
        "<w:p><w:commentRangeStart w:id=\"0\"/><w:r><w:t>Remarked</w:t></w:r><w:commentRangeEnd w:id=\"0\"/>"
        "<w:r><w:commentReference w:id=\"0\"/></w:r></w:p>",
        {{"word/comments.xml",
          "<w:comments W_NS><w:comment w:id=\"0\" w:author=\"A\"><w:p><w:r><w:t>A remark"
          "</w:t></w:r></w:p></w:comment></w:comments>"}});
    AddManyCustomParts(source, 3);
    ASSERT_EQ(Open(source, INT_MAX), 1);
    base_testing::ScratchFolder target;
    const TemporaryFolder temporary;
    // The copier opens the file with minizip, past the file calls: the last file closed before
    // its first part is taken out (counted on a save refusing nothing) marks where it begins,
    // and the `s_request`th request from there is refused.
    static const porting::FileBackEnd* s_before = nullptr;
    static bool s_taken = false;
    static int s_closes = 0;
    static int s_lastClose = 0;
    static long s_request = 0;
    porting::FileBackEndOverride files;
    s_before = &files.Before();
    files.Calls().open = [](const char* path, const char* mode) {
        s_taken = s_taken || std::string(path).find("/opc_package_") != std::string::npos;
        return s_before->open(path, mode);
    };
    files.Calls().close = [](BFileObject* file) {
        if (!s_taken && ++s_closes == s_lastClose) {
            rt::RefuseHeapPoolRequest(s_request);
        }
        return s_before->close(file);
    };
    const std::string path = target.path() + "/target.docx";
    const auto save = [&](long request) {
        target.Write("target.docx", "the old file");
        s_taken = false;
        s_closes = 0;
        s_request = request;
        const int result = SaveAsOpened(source, path);
        const bool refused = request != 0 && !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        return std::pair{result, refused};
    };
    s_lastClose = -1;
    ASSERT_EQ(save(0).first, 1);
    ASSERT_TRUE(s_taken);
    s_lastClose = s_closes;
    const std::string carried = "import zipfile\nz, s = zipfile.ZipFile('" + path + "'), zipfile.ZipFile('" + source +
                                "')\nnames = [n for n in s.namelist() if n.startswith(('word/comments', "
                                "'customXml/'))]\nprint(len(names), all(n in z.namelist() and z.read(n) == "
                                "s.read(n) for n in names))\n";
    EXPECT_EQ(wordproc_testing::RunPython(carried), "4 True\n");
    int failures = 0;
    for (long request = 1; request <= 24; ++request) {
        SCOPED_TRACE(testing::Message() << "request " << request);
        const auto [result, refused] = save(request);
        EXPECT_EQ(base_testing::EntriesOf(target.path()), std::set<std::string>{"target.docx"});
        EXPECT_EQ(base_testing::EntriesOf(temporary.folder.path()), std::set<std::string>{});
        if (!refused || result == 1) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(wordproc_testing::RunPython(carried), "4 True\n");
            continue;
        }
        ++failures;
        EXPECT_EQ(target.Read("target.docx"), "the old file");
    }
    EXPECT_GT(failures, 0);
    // A file gone since it was opened has nothing to carry: the save is the document alone.
    s_lastClose = -1;
    ASSERT_EQ(::rename(source.c_str(), (source + ".gone").c_str()), 0);
    EXPECT_EQ(save(0).first, 1);
    EXPECT_EQ(PackageFaults(path).first, std::vector<std::string>{});
}

// A changed document saved over its own file reads that file from then on as it now is:
// every entry the document's package lists gives the new file's bytes of that name, never
// the bytes at the place the old file had it.
TEST_F(DocxSave, ASaveOverItsOwnFileIsReadAsTheNewFile)
{
    const std::string source = MakeDocx("own.docx",
                                        "d.add_paragraph('x' * 3000)\n"
                                        "from PIL import Image\n"
                                        "Image.new('RGB', (40, 20), (0, 0, 255)).save(folder + '/b.png')\n"
                                        "d.add_picture(folder + '/b.png', width=Pt(40))\n");
    ASSERT_EQ(Open(source, INT_MAX), 1);
    doc->setModifiedFlag(1);
    ASSERT_EQ(Save(source), 1) << doc->resultCode;
    std::string read;
    for (int i = 0; i < doc->package->entryCount(); ++i) {
        int size = 0;
        char* bytes = doc->package->GetEmbedingPackageByPartname(doc->package->entryName(i), &size);
        read += std::string(doc->package->entryName(i)) + " " +
                (bytes != nullptr ? std::to_string(size) : std::string("-")) + "\n";
        TqFree(bytes);
    }
    const std::string sizes = wordproc_testing::RunPython("import zipfile\nfor i in zipfile.ZipFile('" + source +
                                                          "').infolist(): print(i.filename, i.file_size)\n");
    EXPECT_EQ(read, sizes);
}

// A document saved unchanged under another name is a byte copy of its file; onto its own
// file nothing is written.
TEST_F(DocxSave, AnUnchangedDocumentIsCopiedAndLeftAloneOnItsOwnFile)
{
    const std::string source = MakeDocx("unchanged.docx", "d.add_paragraph('as it was')");
    ASSERT_EQ(Open(source, INT_MAX), 1);
    const std::string bytes = folder.Read("unchanged.docx");
    ASSERT_EQ(Save(folder.path() + "/copy.docx", false), 1);
    EXPECT_EQ(folder.Read("copy.docx"), bytes);
    folder.Write("unchanged.docx", "replaced meanwhile");
    ASSERT_EQ(Save(source, false), 1);
    EXPECT_EQ(folder.Read("unchanged.docx"), "replaced meanwhile");
}

// A document saved under a new name is that file's from then on, a DOCX document whatever it
// was opened from: saved again unchanged under another name it is a copy of the file it was
// saved to (not of the one it was opened from, which lacks its changes, nor written anew),
// and onto that file nothing is written.
TEST_F(DocxSave, ASavedDocumentFollowsTheFileItWasSavedTo)
{
    folder.Write("opened.txt", "as opened\n");
    const std::string sources[] = {MakeDocx("opened.docx", "d.add_paragraph('as opened')"),
                                   folder.path() + "/opened.txt"};
    const std::string saved = folder.path() + "/saved.docx";
    const std::string copy = folder.path() + "/copy.docx";
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        ASSERT_EQ(Open(source, INT_MAX), 1);
        CLine* first = doc->getFirstLine();
        ASSERT_NE(first, nullptr);
        ASSERT_GT(first->getCharNum(), 0);
        (*first->charSets())[0].code = u'Z';  // the edit the opened file lacks
        ASSERT_EQ(Save(saved), 1) << doc->resultCode;
        EXPECT_EQ(doc->docType, 15);
        EXPECT_STREQ(doc->path.latin1(), saved.c_str());
        ASSERT_EQ(Save(copy, false), 1);
        EXPECT_TRUE(folder.Read("copy.docx") == folder.Read("saved.docx")) << "not a copy of the saved file";
        EXPECT_EQ(wordproc_testing::RunPython("import docx\nprint(docx.Document('" + copy + "').paragraphs[0].text)"),
                  "Zs opened\n");
        folder.Write("saved.docx", "replaced meanwhile");
        ASSERT_EQ(Save(saved, false), 1);
        EXPECT_EQ(folder.Read("saved.docx"), "replaced meanwhile");
        ASSERT_EQ(Save(copy, false), 1);
        EXPECT_EQ(folder.Read("copy.docx"), "replaced meanwhile");
    }
}

// The unchanged document's copy whose read fails at each of its reads in turn: the target
// keeps its old bytes and no temporary is left, or the copy is whole; never a copy cut short
// at the failed read and reported saved.
TEST_F(DocxSave, AnUnchangedCopyWhoseReadFailsKeepsTheTarget)
{
    const std::string source = MakeDocx("unchanged.docx", "d.add_paragraph('as it was')");
    ASSERT_EQ(Open(source, INT_MAX), 1);
    const std::string bytes = folder.Read("unchanged.docx");
    int failures = 0;
    for (long n = 1; n <= 3; ++n) {
        SCOPED_TRACE(testing::Message() << "read " << n);
        folder.Write("copy.docx", "the old file");
        porting::FailFileCall(porting::FileCall::Read, n, true);
        const int result = Save(folder.path() + "/copy.docx", false);
        const bool failed = !porting::FileCallFailurePending(porting::FileCall::Read);
        porting::FailFileCall(porting::FileCall::Read, 0);
        EXPECT_EQ(folder.Read("copy.docx"), failed ? "the old file" : bytes);
        EXPECT_EQ(result, failed ? 0 : 1);
        EXPECT_EQ(base_testing::EntriesOf(folder.path()).count("copy.docx.qbk"), 0u);
        failures += failed ? 1 : 0;
    }
    EXPECT_GT(failures, 0);
}

// A file of the user's beside the target under the temporary's name keeps its bytes, the
// new document written or copied unchanged: the save wrote its zip over it and removed it.
// With every name the save may take held, it fails and leaves all of them and the target.
TEST_F(DocxSave, AUsersFileNamedAsTheTemporaryIsLeftAlone)
{
    const std::string source = MakeDocx("beside.docx", "d.add_paragraph('beside text')");
    ASSERT_EQ(Open(source, INT_MAX), 1);
    base_testing::ScratchFolder target;
    const std::string path = target.path() + "/target.docx";
    WrittenAndCopied([&](bool modified) {
        target.Write("target.docx.qbk", "the user's own");
        ASSERT_EQ(SaveAsOpened(source, path, modified), 1) << doc->resultCode;
        EXPECT_EQ(target.Read("target.docx.qbk"), "the user's own");
        EXPECT_EQ(base_testing::EntriesOf(target.path()), (std::set<std::string>{"target.docx", "target.docx.qbk"}));
        ExpectSaved(target, modified, "beside.docx");
    });
    std::set<std::string> held = {"target.docx", "target.docx.qbk"};
    for (int n = 1; n < 100; ++n) {
        const std::string name = "target.docx." + std::to_string(n) + ".qbk";
        target.Write(name, "held");
        held.insert(name);
    }
    target.Write("target.docx", "the old file");
    EXPECT_EQ(SaveAsOpened(source, path), 0);
    EXPECT_EQ(target.Read("target.docx"), "the old file");
    EXPECT_EQ(target.Read("target.docx.qbk"), "the user's own");
    EXPECT_EQ(base_testing::EntriesOf(target.path()), held);
}

struct stat Stat(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// A save over a file keeps its permission bits, written anew or copied unchanged: the new
// file took the default ones (a 600 file became 644). Giving them is a step of its own: when
// it fails, the target keeps its bytes and bits and nothing is left beside it.
TEST_F(DocxSave, ASaveOverAFileKeepsItsPermissions)
{
    const std::string source = MakeDocx("kept.docx", "d.add_paragraph('private words')");
    ASSERT_EQ(Open(source, INT_MAX), 1);
    base_testing::ScratchFolder target;
    const std::string path = target.path() + "/target.docx";
    WrittenAndCopied([&](bool modified) {
        for (const mode_t mode : {0600, 0640, 0444}) {
            SCOPED_TRACE(testing::Message() << std::oct << mode);
            ::unlink(path.c_str());
            target.Write("target.docx", "the old file");
            ASSERT_EQ(::chmod(path.c_str(), mode), 0);
            {
                porting::FileBackEndOverride refused;
                refused.Calls().keepAccessOf = [](const char*, const char*) { return -1; };
                EXPECT_EQ(SaveAsOpened(source, path, modified), 0);
            }
            EXPECT_EQ(target.Read("target.docx"), "the old file");
            EXPECT_EQ(Stat(path).st_mode & 0777, mode);
            EXPECT_EQ(base_testing::EntriesOf(target.path()), std::set<std::string>{"target.docx"});
            ASSERT_EQ(SaveAsOpened(source, path, modified), 1);
            EXPECT_EQ(Stat(path).st_mode & 0777, mode);
            ExpectSaved(target, modified, "kept.docx");
        }
    });
}

// An unchanged document saved onto its own file reached another way (a symbolic link, a
// path relative to the working folder) writes nothing: the file keeps its inode and time.
// Only the same path text was seen as its own file, and the file was rewritten.
TEST_F(DocxSave, AnUnchangedDocumentReachedAnotherWayIsLeftAlone)
{
    const std::string source = MakeDocx("own.docx", "d.add_paragraph('as it was')");
    const std::string link = folder.path() + "/link.docx";
    ASSERT_EQ(::symlink(source.c_str(), link.c_str()), 0);
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof(before)), nullptr);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    const struct {
        const char* name;
        std::string opened;
    } ways[] = {{"a link", link}, {"a relative path", "own.docx"}, {"a relative link", "./link.docx"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(Open(way.opened, INT_MAX), 1);
        const struct stat was = Stat(source);
        ::usleep(20000);
        EXPECT_EQ(Save(source, false), 1);
        const struct stat is = Stat(source);
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(is.st_mtim.tv_sec, was.st_mtim.tv_sec);
        EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    }
    ASSERT_EQ(::chdir(before), 0);
}

// A document opened as the viewer opens it (its first pages, read on only as pages are
// asked for) is saved whole: the save reads the rest of the body before it writes. Saved after
// the first pages, it held their text alone. python-docx reads every body paragraph's text
// of the source back from the save, and every cell paragraph's, in order: a table the
// layout carried over a page end is written whole, a paragraph cut there as one.
TEST_F(DocxSave, APageByPageOpenIsSavedWhole)
{
    const std::string source = folder.path() + "/pages.docx";
    wordproc_testing::RunPython("import sys\nsys.path.insert(0, '" VANTOR_RENDER_TESTS_DIR
                                "')\nimport lists_and_tables as m\nm.lists_and_tables_document(1, '" +
                                source + "')\n");
    const auto texts = [](const std::string& path) {
        return wordproc_testing::RunPython("import docx\nd = docx.Document('" + path + R"(')
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
for p in d.paragraphs:
    print(repr(p.text))
for t in d.element.body.iter(W + 'tbl'):
    for p in t.iter(W + 'p'):
        text = ''.join(r.text or '' for r in p.iter(W + 't'))
        if text.strip():
            print('cell', repr(text))
)");
    };
    const std::string expected = texts(source);
    ASSERT_GT(expected.size(), 20000u);
    const struct {
        const char* name;
        std::function<void()> open;
        bool readWhole;
    } opens[] = {
        {"first pages only", [&] { ASSERT_EQ(OpenFirstPages(source), 1); }, false},
        {"read on page by page", [&] { OpenPageByPage(source); }, true},
    };
    for (const auto& open : opens) {
        SCOPED_TRACE(open.name);
        open.open();
        ASSERT_NE(doc, nullptr);
        const std::string saved = folder.path() + "/pages-saved.docx";
        ASSERT_EQ(doc->isFullyLoaded(), open.readWhole);
        ASSERT_EQ(Save(saved), 1) << doc->resultCode;
        EXPECT_TRUE(doc->isFullyLoaded());
        const std::string got = texts(saved);
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << got.substr(0, 2000);
    }
}

}  // namespace
}  // namespace docx_testing
