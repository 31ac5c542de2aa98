#include "pptx_model_fixture.h"

#include <gtest/gtest.h>

#include "model/kdw_stream.h"

namespace pptx_testing {

namespace {

const char kNamespaces[] = " xmlns:p='urn:p' xmlns:a='urn:a' xmlns:r='urn:r'";

// Hands the children of the root element to another handler, as the record above the one
// under test does in a part.
class Into : public TqCallbackBase {
public:
    explicit Into(TqCallbackBase* h) : handler(h) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        info->handler = handler;
        return 1;
    }
    TqCallbackBase* handler;
};

}  // namespace

int Parse(const std::string& xml, TqCallbackBase* root)
{
    std::string text = xml;
    text.insert(text.find_first_of(" >"), kNamespaces);
    TQ_XML_Parser_User_Data data;
    Initialize_XmlParser(&data);
    KDWMemStream stream(text.data(), static_cast<uint32_t>(text.size()));
    const tagCallbackParam param = {root, 0, 0};
    const int result = ParseXMLInfo(&stream, &param, &data) != 0 && data.refused == 0 ? 1 : 0;
    Finalize_XmlParser(&data);
    return result;
}

int ParseChildren(const std::string& xml, TqCallbackBase* handler)
{
    Into into(handler);
    return Parse(xml, &into);
}

std::unique_ptr<FennikDrawingCompImporter::BCOfficeXThemeX> MakeTheme(const std::string& xml)
{
    auto theme = std::make_unique<FennikDrawingCompImporter::BCOfficeXThemeX>(nullptr);
    EXPECT_EQ(Parse(xml, theme.get()), 1) << xml;
    return theme;
}

std::unique_ptr<BCOfficeXShapeGroup> MakeShapes(const std::string& xml)
{
    auto group = std::make_unique<BCOfficeXShapeGroup>(nullptr);
    EXPECT_EQ(Parse(xml, group.get()), 1) << xml;
    return group;
}

std::unique_ptr<BCOfficeXTextStyle> MakeTextStyle(const std::string& xml)
{
    auto style = std::make_unique<BCOfficeXTextStyle>(nullptr);
    EXPECT_EQ(ParseChildren(xml, style.get()), 1) << xml;
    return style;
}

}  // namespace pptx_testing
