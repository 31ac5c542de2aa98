#include "ooxml_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "ebase/tq_text.h"

#include "model/kdw_stream.h"
#include "scratch_folder.h"
#include "ooxml/drawingml_fill.h"

namespace ooxml_testing {

int Parse(const std::string& xml, TqCallbackBase* root)
{
    TQ_XML_Parser_User_Data data;
    Initialize_XmlParser(&data);
    KDWMemStream stream(const_cast<char*>(xml.data()), static_cast<uint32_t>(xml.size()));
    const tagCallbackParam param = {root, 0, 0};
    const int result = ParseXMLInfo(&stream, &param, &data) != 0 && data.refused == 0 ? 1 : 0;
    Finalize_XmlParser(&data);
    return result;
}

int ParseInto(const std::string& xml, TqCallbackBase* handler)
{
    Into into(handler);
    return Parse("<r xmlns:a='urn:a' xmlns:r='urn:r'>" + xml + "</r>", &into);
}

namespace {

// The colour element is the child of a solid fill, as everywhere in a part.
class Holder : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        info->handler = &fill;
        return 1;
    }
    BCOfficeXSolidFillStyle fill{nullptr};
};

}  // namespace

std::unique_ptr<BCOfficeXColor> MakeColor(const std::string& xml)
{
    Holder holder;
    EXPECT_EQ(Parse("<a:solidFill xmlns:a='urn:a'>" + xml + "</a:solidFill>", &holder), 1) << xml;
    std::unique_ptr<BCOfficeXColor> colour(holder.fill.color);
    holder.fill.color = nullptr;
    return colour;
}

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb Resolve(BCOfficeXColor& colour, Rgb start)
{
    auto r = static_cast<uint8_t>(start.r);
    auto g = static_cast<uint8_t>(start.g);
    auto b = static_cast<uint8_t>(start.b);
    EXPECT_EQ(colour.GetColor(r, g, b, nullptr, nullptr), 1);
    return {r, g, b};
}

std::vector<std::string> Judge(const std::string& arguments, const std::string& input)
{
    std::string command = std::string(VORN_SYSTEM_PYTHON) + " " OOXML_TESTS_DIR "/theme_judge.py " + arguments;
    if (!input.empty()) {
        command = "printf '%s' '" + input + "' | " + command;
    }
    std::istringstream out(base_testing::CheckedShell(command));
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

const std::string& PythonDocxFiles()
{
    return base_testing::ProcessFolder("ooxml-python-docx",
                                       [](const std::string& folder) { Judge("make-docx '" + folder + "'"); });
}

std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(OOXML_TESTS_DIR "/fixtures/") + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "no fixture " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace ooxml_testing
