#include "ooxml_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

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

std::string Python(const std::string& script)
{
    return base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " -c '" + script + "'");
}

}  // namespace ooxml_testing
