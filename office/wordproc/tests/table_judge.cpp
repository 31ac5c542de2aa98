#include "table_judge.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "page_break_judge.h"
#include "tools_common/run_command.h"

namespace wordproc_testing {

namespace {

std::string Row(const JudgedTable& table, const std::vector<std::string>& texts)
{
    std::string row = "<table:table-row table:style-name=\"Row\">";
    for (const std::string& text : texts) {
        row +=
            "<table:table-cell table:style-name=\"Cell\" office:value-type=\"string\"><text:p "
            "text:style-name=\"Body\">" +
            Escaped(text) + "</text:p></table:table-cell>";
    }
    (void)table;
    return row + "</table:table-row>\n";
}

// The value of attribute `name` in the tag starting at `from`; empty without it.
std::string Attribute(const std::string& text, size_t from, const std::string& name)
{
    const size_t end = text.find('>', from);
    const size_t at = text.find(" " + name + "=\"", from);
    if (at == std::string::npos || at > end) {
        return {};
    }
    const size_t start = at + name.size() + 3;
    return text.substr(start, text.find('"', start) - start);
}

int32_t Twips(const std::string& points) { return static_cast<int32_t>(std::lround(std::atof(points.c_str()) * 20)); }

std::string Unescaped(std::string text)
{
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                   {"&gt;", ">"},
                                   {"&quot;", "\""},
                                   {"&apos;", "'"},
                                   {"&amp;", "&"}}) {
        for (size_t at; (at = text.find(from)) != std::string::npos;) {
            text.replace(at, from.size(), to);
        }
    }
    return text;
}

}  // namespace

std::string TableOdt(const JudgedTable& table)
{
    int32_t width = 0;
    std::string columns;
    std::string columnStyles;
    for (size_t c = 0; c < table.columnWidths.size(); ++c) {
        width += table.columnWidths[c];
        const std::string name = "Col" + std::to_string(c);
        columnStyles += " <style:style style:name=\"" + name +
                        "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
                        Inches(table.columnWidths[c]) + "\"/></style:style>\n";
        columns += "<table:table-column table:style-name=\"" + name + "\"/>";
    }
    const std::string rowHeight = table.rowHeight > 0 ? "style:row-height=\"" + Inches(table.rowHeight) + "\""
                                                      : "style:min-row-height=\"" + Inches(table.leastRowHeight) + "\"";
    std::string odt =
        OdtHead() + R"(</office:styles>
<office:automatic-styles>
 <style:style style:name="Tbl" style:family="table"><style:table-properties style:width=")" +
        Inches(width) +
        R"(" table:align="left" fo:margin-left="0in" fo:margin-top="0in" fo:margin-bottom="0in"/></style:style>
)" + columnStyles +
        " <style:style style:name=\"Row\" style:family=\"table-row\"><style:table-row-properties " + rowHeight +
        " fo:keep-together=\"always\"/></style:style>\n" +
        " <style:style style:name=\"Cell\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:padding=\"" +
        Inches(table.padding) + R"(" fo:border="none" style:vertical-align="top"/></style:style>
 <style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.26806in" fo:page-height="11.69306in"
  fo:margin-top=")" +
        Inches(1134) + "\" fo:margin-bottom=\"" + Inches(850) + "\" fo:margin-left=\"" + Inches(1701) +
        "\" fo:margin-right=\"" + Inches(1701) + R"("/></style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
<office:body><office:text>
<table:table table:name="Judged" table:style-name="Tbl">)" +
        columns + "\n";
    const size_t heading = static_cast<size_t>(table.headingRows);
    for (size_t r = 0; r < table.cells.size(); ++r) {
        if (r == 0 && heading > 0) {
            odt += "<table:table-header-rows>\n";
        }
        odt += Row(table, table.cells[r]);
        if (heading > 0 && r + 1 == heading) {
            odt += "</table:table-header-rows>\n";
        }
    }
    return odt + "</table:table>\n<text:p text:style-name=\"Body\"/>\n</office:text></office:body></office:document>\n";
}

std::vector<PdfWord> PdfWords(const std::string& pdf)
{
    const vorn::tools::CommandOutcome run = vorn::tools::run_command("pdftotext -bbox-layout " + pdf + " -");
    std::vector<PdfWord> words;
    if (run.exit_code != 0) {
        return words;
    }
    const std::string& html = run.out;
    int page = 0;
    for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        if (html.compare(at, 6, "<page ") == 0) {
            ++page;
        } else if (html.compare(at, 6, "<word ") == 0) {
            const size_t textStart = html.find('>', at) + 1;
            const size_t textEnd = html.find("</word>", textStart);
            words.push_back(PdfWord{page, Twips(Attribute(html, at, "xMin")), Twips(Attribute(html, at, "yMin")),
                                    Twips(Attribute(html, at, "yMax")),
                                    Unescaped(html.substr(textStart, textEnd - textStart))});
            at = textEnd;
        }
    }
    return words;
}

std::string WriteTableOdt(const JudgedTable& table, const std::string& folder, const std::string& name)
{
    const std::string odt = folder + "/" + name + ".fodt";
    std::ofstream(odt) << TableOdt(table);
    return odt;
}

std::vector<PdfWord> OfficeTableWords(const JudgedTable& table, const std::string& folder)
{
    const std::string pdf = ConvertToPdf(WriteTableOdt(table, folder, "table"), folder);
    return pdf.empty() ? std::vector<PdfWord>() : PdfWords(pdf);
}

}  // namespace wordproc_testing
