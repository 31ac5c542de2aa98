#include "opc_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/kdw_stream.h"

namespace opc_testing {

int Recorder::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    std::string line = std::string("start ") + info->element->name;
    for (const char** a = info->element->attributes; a != nullptr && *a != nullptr; a += 2) {
        line += std::string(" ") + a[0] + "=" + a[1];
    }
    events.push_back(line);
    const std::string name = info->element->name;
    if (name == skip) {
        info->flags |= kTqXmlSkip;
    }
    if (name == wantEnd) {
        info->flags |= kTqXmlWantEnd;
    }
    return 1;
}

int Recorder::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    events.push_back(std::string("end ") + info->element->name + " " + info->element->text);
    if (!suspendAt.empty() && suspendAt == info->element->name) {
        TqSuspendXmlParser(this);
    }
    return 1;
}

int ParseText(const std::string& xml, TqCallbackBase* importer)
{
    TQ_XML_Parser_User_Data data;
    Initialize_XmlParser(&data);
    KDWMemStream stream(const_cast<char*>(xml.data()), static_cast<uint32_t>(xml.size()));
    const tagCallbackParam param = {importer, 0, 0};
    const int result = ParseXMLInfo(&stream, &param, &data) != 0 && data.refused == 0 ? 1 : 0;
    Finalize_XmlParser(&data);
    return result;
}

std::string Python(const std::string& script, const std::string& arguments)
{
    return base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " OPC_TESTS_DIR "/" + script + " " +
                                      arguments);
}

std::string MakePackage(const std::string& kind, const std::string& path)
{
    // Every kind made in one start, once for the process; each test takes its own copy.
    const std::string& made = base_testing::ProcessFolder(
        "opc-packages", [](const std::string& folder) { Python("make_packages.py", "--every '" + folder + "'"); });
    std::error_code error;
    std::filesystem::copy_file(made + "/" + kind, path, std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << "no package of kind " << kind << " at " << path << ": " << error.message();
    return path;
}

const std::string& LibreOfficePackages()
{
    return base_testing::ProcessFolder("opc-office", [](const std::string& folder) {
        base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " OFFICE_FILES_SCRIPT " '" + folder +
                                   "' --ooxml");
    });
}

}  // namespace opc_testing
