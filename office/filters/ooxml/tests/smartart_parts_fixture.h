// What the SmartArt reader tests share: the four diagram parts written as XML text and read
// through the glue into the importers, in the order the diagram reads them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ooxml/smartart_data_model.h"
#include "ooxml/smartart_layout.h"
#include "ooxml/smartart_style.h"
#include "ooxml_fixture.h"

namespace smartart_testing {

constexpr const char* kNamespaces = " xmlns:dgm='urn:dgm' xmlns:a='urn:a' xmlns:r='urn:r'";

// A data model part holding the points and connections given (their XML).
inline std::string DataPart(const std::string& points, const std::string& connections = "",
                            const std::string& extra = "")
{
    return std::string("<dgm:dataModel") + kNamespaces + "><dgm:ptLst>" + points + "</dgm:ptLst><dgm:cxnLst>" +
           connections + "</dgm:cxnLst>" + extra + "</dgm:dataModel>";
}

// A data point; `text` becomes one paragraph of one run.
inline std::string Point(const std::string& id, const std::string& type = "node", const std::string& text = "")
{
    std::string xml = "<dgm:pt modelId='" + id + "' type='" + type + "'>";
    if (!text.empty()) {
        xml += "<dgm:t><a:bodyPr/><a:p><a:r><a:t>" + text + "</a:t></a:r></a:p></dgm:t>";
    }
    return xml + "</dgm:pt>";
}

// A presentation point of `name` bound to `assoc`, with a count and a label.
inline std::string PresPoint(const std::string& id, const std::string& assoc, const std::string& name, int count = 1,
                             const std::string& label = "node1", const std::string& more = "")
{
    return "<dgm:pt modelId='" + id + "' type='pres'><dgm:prSet presAssocID='" + assoc + "' presName='" + name +
           "' presStyleLbl='" + label + "' presStyleIdx='0' presStyleCnt='" + std::to_string(count) + "'" + more +
           "/></dgm:pt>";
}

inline std::string Connection(const std::string& type, const std::string& src, const std::string& dest, int destOrd = 0)
{
    return "<dgm:cxn modelId='c" + src + dest + type + "' type='" + type + "' srcId='" + src + "' destId='" + dest +
           "' srcOrd='0' destOrd='" + std::to_string(destOrd) + "'/>";
}

// A layout part: its categories and its root node's XML.
inline std::string LayoutPart(const std::string& root,
                              const std::string& categories = "<dgm:cat type='process' pri='1000'/>")
{
    return std::string("<dgm:layoutDef") + kNamespaces + " uniqueId='test'><dgm:title val=''/><dgm:catLst>" +
           categories + "</dgm:catLst>" + root + "</dgm:layoutDef>";
}

// The importers of one diagram, read in the diagram's order.
struct Parts {
    Parts() : model(nullptr), layout(&model, nullptr), quickStyle(&model, nullptr), colors(&quickStyle) {}

    void Read(const std::string& data, const std::string& layoutXml = "", const std::string& quickXml = "",
              const std::string& colorsXml = "")
    {
        FennikOfficeXInstallTextBodyReader();
        EXPECT_EQ(ooxml_testing::Parse(data, &model), 1) << data;
        if (!layoutXml.empty()) {
            EXPECT_EQ(ooxml_testing::Parse(layoutXml, &layout), 1) << layoutXml;
        }
        if (!quickXml.empty()) {
            EXPECT_EQ(ooxml_testing::Parse(quickXml, &quickStyle), 1) << quickXml;
        }
        if (!colorsXml.empty()) {
            EXPECT_EQ(ooxml_testing::Parse(colorsXml, &colors), 1) << colorsXml;
        }
    }

    BCOfficeXDMPresFrame& Frame(const char* name)
    {
        BCOfficeXDMPresFrame* frame = model.GetPresFrame(model.GetRegPresName(name));
        EXPECT_NE(frame, nullptr) << name;
        return *frame;
    }

    BCOfficeXDMDataProperty model;
    BCOfficeXDMLayoutProperty layout;
    BCOfficeXDMQStyleProperty quickStyle;
    BCOfficeXDMCStyleProperty colors;
};

}  // namespace smartart_testing
