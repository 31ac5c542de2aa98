#include "docx_fixture.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "docx/docx_writer.h"
#include "docx/docx_main.h"
#include "text_import_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_stream.h"
#include "rt/engine_context.h"
#include "wordproc/app_config.h"
#include "wordproc/filter_face.h"
#include "wordproc/font_table.h"
#include "wordproc/line.h"
#include "wordproc/word_filters.h"

namespace docx_testing {

int ParseInto(TqCallbackBase* receiver, int kind, const std::string& xml)
{
    TQ_XML_Parser_User_Data data;
    Initialize_XmlParser(&data);
    std::string text = "<root xmlns:w='w' xmlns:r='r' xmlns:mc='mc'>" + xml + "</root>";
    KDWMemStream stream(text.data(), static_cast<uint32_t>(text.size()));
    // The root element is the receiver's parent: its children come with the kind.
    struct Root : TqCallbackBase {
        TqCallbackBase* target;
        int kind;
        int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
        {
            info->handler = target;
            info->word1 = kind;
            return 1;
        }
    } root;
    root.target = receiver;
    root.kind = kind;
    const tagCallbackParam param{&root, 0, 0};
    const int parsed = ParseXMLInfo(&stream, &param, &data);
    if (parsed == 0 || data.refused != 0) {
        ADD_FAILURE() << "parse " << parsed << " refused " << int(data.refused) << " "
                      << (data.parser != nullptr ? XML_ErrorString(XML_GetErrorCode(data.parser)) : "no parser");
    }
    const int result = parsed != 0 && data.refused == 0 ? 1 : 0;
    data.stream = nullptr;
    Finalize_XmlParser(&data);
    return result;
}

std::vector<std::string> LibreOfficePageWords(const std::vector<std::string>& paths, const std::string& pattern)
{
    std::string list;
    for (const std::string& path : paths) {
        list += "'" + path + "', ";
    }
    const std::string judged = wordproc_testing::RunPython("paths = [" + list + "]\npattern = r'" + pattern + R"('
import os, re, subprocess
out = os.path.dirname(paths[0])
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", out] + paths, check=True, capture_output=True)
for path in paths:
    text = subprocess.run(["pdftotext", path[:-5] + ".pdf", "-"], check=True, capture_output=True, text=True).stdout
    for page in text.split("\f")[:-1]:
        print(" ".join(sorted(re.findall(pattern, page))) or "-")
    print("=")
)");
    std::vector<std::string> pages(1);
    for (size_t at = 0, end; (end = judged.find('\n', at)) != std::string::npos; at = end + 1) {
        if (judged.compare(at, end - at, "=") == 0) {
            pages.emplace_back();
        } else {
            pages.back() += judged.substr(at, end + 1 - at);
        }
    }
    pages.pop_back();
    EXPECT_EQ(pages.size(), paths.size()) << judged;
    pages.resize(paths.size());
    return pages;
}

void DocxImport::SetUp()
{
    WordDoc::SetUp();
    DropDocument();
    RegisterDocxReader();
    g_FennikThreadAtom.errorCode = 1;
}

void DocxImport::TearDown()
{
    CloseTheFace();
    FennikDoc::registerReader(FennikDoc::kReadDocx, nullptr);
    WordDoc::TearDown();
}

std::string NestedPastTheReadersDepth()
{
    std::string open, close;
    for (int i = 0; i <= kTqXmlStackDepth / 2; ++i) {
        open += "<w:sdt><w:sdtContent>";
        close += "</w:sdtContent></w:sdt>";
    }
    return open + "<w:p><w:r><w:t>deeptext</w:t></w:r></w:p>" + close;
}

std::string DocxImport::MakeDocx(const std::string& name, const std::string& program)
{
    const std::string path = folder.path() + "/" + name;
    wordproc_testing::RunPython("import docx\nfrom docx.shared import Pt, RGBColor, Twips\nfolder = '" + folder.path() +
                                "'\nd = docx.Document()\n" + program + "\nd.save('" + path + "')\n");
    return path;
}

std::string DocxImport::MakeRawDocx(const std::string& name, const std::string& body,
                                    const std::vector<std::pair<std::string, std::string>>& parts)
{
    const std::string path = folder.path() + "/" + name;
    std::string program =
        "import zipfile\n"
        "W = 'xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"'\n"
        "R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'\n"
        "parts = [";
    for (const auto& [part, xml] : parts) {
        program += "('" + part + "', '''" + xml + "'''), ";
    }
    program +=
        "]\n"
        "with zipfile.ZipFile('" +
        path +
        "', 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('[Content_Types].xml', '<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats."
        "org/package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-"
        "package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override "
        "PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
        "wordprocessingml.document.main+xml\"/></Types>')\n"
        "    z.writestr('_rels/.rels', '<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats."
        "org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"' + R + 'officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>')\n"
        "    rels = ''.join('<Relationship Id=\"rId%d\" Type=\"%s%s\" Target=\"%s\"/>' % (i + 10, R, n.split('/')[-1]"
        ".split('.')[0], n.split('/', 1)[1])\n"
        "                   for i, (n, x) in enumerate(parts))\n"
        "    z.writestr('word/_rels/document.xml.rels', '<?xml version=\"1.0\"?><Relationships xmlns=\"http://"
        "schemas.openxmlformats.org/package/2006/relationships\">' + rels + '</Relationships>')\n"
        "    z.writestr('word/document.xml', '<?xml version=\"1.0\"?><w:document ' + W + '><w:body>' + '''" +
        body +
        "''' + '</w:body></w:document>')\n"
        "    for n, x in parts:\n"
        "        z.writestr(n, '<?xml version=\"1.0\"?>' + x.replace('W_NS', W))\n";
    wordproc_testing::RunPython(program);
    return path;
}

base_testing::FailureSweep DocxImport::OpenSweep(const std::string& path, std::function<void()> judge)
{
    base_testing::FailureSweep sweep;
    auto name = std::make_shared<BString>();
    sweep.prepare = [this, name, path] {
        DropDocument();
        doc = new FennikDoc();
        *name = BString::fromLatin1(path.c_str());
    };
    sweep.operation = [this, name, judge] {
        int16_t status = 0;
        if (doc->doOpenDoc(nullptr, *name, status, INT_MAX) == 1) {
            judge();
        }
    };
    sweep.check = [] {};
    sweep.release = [this, name] {
        DropDocument();
        *name = BString();
    };
    return sweep;
}

std::string DocxImport::LineText(const CLine* line)
{
    std::u16string text;
    for (int i = 0; line != nullptr && i < line->getCharNum(); ++i) {
        const CCharSet* c = line->getCharSet(i);
        if (c->getLinkType() == 0 && c->code >= 32) {
            text.push_back(static_cast<char16_t>(c->code));
        }
    }
    return wordproc_testing::Utf8(text);
}

int DocxImport::Open(const std::string& path, int firstPage)
{
    CloseTheFace();
    DropDocument();
    doc = new FennikDoc();
    int16_t status = 0;
    return doc->doOpenDoc(nullptr, BString::fromLatin1(path.c_str()), status, firstPage);
}

int DocxImport::OpenFirstPages(const std::string& path)
{
    CloseTheFace();
    LeaveSingletonsToTheFace();
    ViewerPageRequest request;
    EXPECT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), 1, &request), 1);
    KDWDelete(request.page);
    viewerDoc_ = request.document;
    doc = theDOvizDoc;
    if (doc == nullptr) {
        ADD_FAILURE() << "the face opened no document";
        return 0;
    }
    return 1;
}

int DocxImport::OpenPageByPage(const std::string& path, const std::function<void()>& afterStep)
{
    if (OpenFirstPages(path) == 0) {
        return 0;
    }
    // The painter asks for the page after those it has loaded, which the face's count moves
    // on after each step that read something.
    int loaded = s_pConv2Filter->GetEditTotalPageNum();
    int steps = 0;
    for (; DezizEvavido_IsFinishedLoading() == 0 && steps < 100000; ++steps) {
        if (afterStep) {
            afterStep();
        }
        if (ReadWordPagesOn(viewerDoc_, loaded + 1) == 0) {
            break;
        }
        loaded = std::max(loaded, s_pConv2Filter->GetEditTotalPageNum());
    }
    if (afterStep) {
        afterStep();
    }
    EXPECT_EQ(DezizEvavido_IsFinishedLoading(), 1) << "after " << steps << " steps";
    return steps;
}

void DocxImport::CloseTheFace()
{
    if (viewerDoc_ == nullptr && (s_pConv2Filter == nullptr || s_pConv2Filter->document() != doc)) {
        return;
    }
    DezizEvavido_Close_Zad();
    KDWDelete(viewerDoc_);
    viewerDoc_ = nullptr;
    doc = nullptr;
    // The face took the fixture's singletons with it: a document opened next needs them.
    g_pAppConfig = new CAppConfig();
    g_pSysFontInfo = new CSysFontInfo();
}

std::vector<std::string> DocxImport::Paragraphs() const { return wordproc_testing::Paragraphs(doc); }

void DocxSaving::SetUp()
{
    DocxImport::SetUp();
    RegisterDocxWriter();
}

void DocxSaving::TearDown()
{
    FennikDoc::registerWriter(FennikDoc::kSaveDocx, nullptr);
    DocxImport::TearDown();
}

int DocxSaving::Save(const std::string& path, bool modified)
{
    if (modified) {
        doc->drawFlags |= FennikDoc::kModified;
    } else {
        doc->drawFlags &= static_cast<uint8_t>(~FennikDoc::kModified);
    }
    return doc->doSaveDocX(BString::fromLatin1(path.c_str()), nullptr);
}

std::string DocxSaving::OpenAndSave(const std::string& source, const std::string& name)
{
    EXPECT_EQ(Open(source, INT_MAX), 1);
    const std::string saved = folder.path() + "/" + name;
    EXPECT_EQ(Save(saved), 1);
    return saved;
}

}  // namespace docx_testing
