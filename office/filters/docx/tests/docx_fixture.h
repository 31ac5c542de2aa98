// DOCX files opened through the import dispatch: python-docx (or zipfile, for the parts a
// test writes by hand) makes each package, and the document's paragraphs are read back.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CLine;
class KDWDoc;

#include "base_fixture.h"
#include "opc/xml_glue.h"
#include "scratch_folder.h"
#include "wordproc_fixture.h"

namespace docx_testing {

// The XML fragment parsed into `receiver`, its children arriving with kind `kind`: the
// glue's own parse, so the records see what a part would give them. 1 when parsed.
int ParseInto(TqCallbackBase* receiver, int kind, const std::string& xml);

// LibreOffice's layout of the files `paths` (one start for all, the PDFs beside them): for
// each file, a line a page of the words `pattern` (a Python regular expression) finds on
// it, sorted and space-separated, "-" where none.
std::vector<std::string> LibreOfficePageWords(const std::vector<std::string>& paths, const std::string& pattern);

// A paragraph inside content controls nested past the levels the XML reader follows (a part
// holding it does not read whole).
std::string NestedPastTheReadersDepth();

class DocxImport : public wordproc_testing::WordDoc {
protected:
    void SetUp() override;
    void TearDown() override;

    // A package written by python-docx: `program` builds the document `d` (python-docx's
    // Document()) and may read `folder`; the path.
    std::string MakeDocx(const std::string& name, const std::string& program);
    // A package of hand-written parts: word/document.xml holds `body` inside w:body, and
    // `parts` adds other parts (name, XML) with their relationships from the document.
    std::string MakeRawDocx(const std::string& name, const std::string& body,
                            const std::vector<std::pair<std::string, std::string>>& parts = {});
    // The file opened through the dispatch into a new `doc`; doOpenDoc's result.
    int Open(const std::string& path, int firstPage = 1);
    // The file opened as the viewer opens it, through the filter face at its first page, and
    // read on by the background steps the painter takes (each asking for the page after
    // those loaded) until the face is done: `doc` is the face's; `afterStep` runs after
    // the open and after each step. The steps taken.
    int OpenPageByPage(const std::string& path, const std::function<void()>& afterStep = {});
    // The file opened as the viewer opens it at its first page, nothing read on: 1 when the
    // face gave `doc`.
    int OpenFirstPages(const std::string& path);
    // A heap sweep of the dispatch's open of `path` whole: `judge` looks at each open that
    // succeeds.
    base_testing::FailureSweep OpenSweep(const std::string& path, std::function<void()> judge);
    // The text characters of a line (marks and anchors left out), in UTF-8.
    static std::string LineText(const CLine* line);
    // The document's paragraphs (list characters included, marks left out), in UTF-8.
    std::vector<std::string> Paragraphs() const;

    base_testing::ScratchFolder folder;

private:
    void CloseTheFace();

    // The viewer's document of a page-by-page open, the face's document being `doc`.
    KDWDoc* viewerDoc_ = nullptr;
};

// Documents opened from DOCX and saved through the word processor's registered DOCX writer.
class DocxSaving : public DocxImport {
protected:
    void SetUp() override;
    void TearDown() override;
    // The open document saved as DOCX at `path`, changed or as it was opened.
    int Save(const std::string& path, bool modified = true);
    // `source` opened and saved, changed, as `name` in the test's folder; the saved path.
    std::string OpenAndSave(const std::string& source, const std::string& name);
};

}  // namespace docx_testing
