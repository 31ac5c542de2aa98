// What the package tests share: the engine floor, a scratch folder, an importer that
// records every event it receives, texts parsed through the glue, and packages made by
// python's zipfile (tests/make_packages.py) and python-docx.
#pragma once

#include <string>
#include <vector>

#include "base_fixture.h"
#include "opc/xml_glue.h"
#include "scratch_folder.h"

namespace opc_testing {

class PackageTest : public base_testing::EngineBase {
protected:
    base_testing::ScratchFolder scratch;
};

// Each event as one line: "start NAME a=v ...", "end NAME TEXT".
class Recorder : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    std::vector<std::string> events;
    // Names whose start sets these flags.
    std::string skip;
    std::string wantEnd;
    std::string suspendAt;  // an end that suspends the kept parse
};

// `xml` through ParseXMLInfo into `importer`; its result.
int ParseText(const std::string& xml, TqCallbackBase* importer);

// The package of tests/make_packages.py KIND copied to `path` (every kind made once for the
// process); the path.
std::string MakePackage(const std::string& kind, const std::string& path);
std::string Python(const std::string& script, const std::string& arguments);
// LibreOffice's text.docx, table.xlsx and slides.pptx, made once per process; the folder.
const std::string& LibreOfficePackages();

}  // namespace opc_testing
