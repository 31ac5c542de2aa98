// What the table tests share: a table read from the children of one `tbl`, table styles
// read as a presentation's table styles part holds them, and fills named by their colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ebase/tq_numtext.h"
#include "ooxml/drawingml_color.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_table.h"
#include "ooxml/drawingml_table_style.h"
#include "ooxml_fixture.h"

namespace table_testing {

// The table of `<a:tbl>inner</a:tbl>`.
inline std::unique_ptr<BCOfficeXTable> ReadTable(const std::string& inner)
{
    auto table = std::make_unique<BCOfficeXTable>(nullptr);
    ooxml_testing::Into into(table.get());
    EXPECT_EQ(ooxml_testing::ParseInto("<a:tbl>" + inner + "</a:tbl>", &into), 1) << inner;
    return table;
}

// The `tblStyle` entries of `<a:tblStyleLst>inner</a:tblStyleLst>`, each made as the part's
// reader makes them.
inline FennikOfficeXTableStyleList ReadTableStyles(const std::string& inner)
{
    class List : public TqCallbackBase {
    public:
        int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
        {
            if (std::strcmp(trimNamespace(info->element->name), "tblStyle") != 0) {
                info->flags |= kTqXmlSkip;
                return 1;
            }
            styles.emplace_back(FennikOfficeXMakeTableStyle(nullptr, info));
            return 1;
        }
        FennikOfficeXTableStyleList styles;
    };
    List list;
    ooxml_testing::Into into(&list);
    EXPECT_EQ(ooxml_testing::ParseInto("<a:tblStyleLst>" + inner + "</a:tblStyleLst>", &into), 1) << inner;
    return std::move(list.styles);
}

// The colour a solid fill or a colour record resolves to, as six hexadecimal digits with red
// first; "none" for null.
template <class Record>
std::string Hex(Record* record)
{
    uint8_t r = 0, g = 0, b = 0;
    if (record == nullptr) {
        return "none";
    }
    if (record->GetColor(r, g, b, nullptr, nullptr) == 0) {
        return "unresolved";
    }
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", r, g, b);
    return text;
}

}  // namespace table_testing
