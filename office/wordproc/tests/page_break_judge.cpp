#include "page_break_judge.h"

#include <fstream>

#include "tools_common/run_command.h"

namespace wordproc_testing {

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    }
    return out;
}

std::string FlatOdt(const std::vector<std::string>& paragraphs)
{
    std::string odt = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
 <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'"
  xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/>
</office:font-face-decls>
<office:styles>
 <style:default-style style:family="paragraph">
  <style:paragraph-properties fo:line-height="18pt" fo:widows="0" fo:orphans="0" fo:margin-top="0in"
   fo:margin-bottom="0in" fo:hyphenation-ladder-count="no-limit"/>
  <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" style:letter-kerning="false"
   fo:hyphenate="false"/>
 </style:default-style>
</office:styles>
<office:automatic-styles>
 <style:page-layout style:name="pm1">
  <style:page-layout-properties fo:page-width="8.268056in" fo:page-height="11.693056in" fo:margin-top="0.7875in"
   fo:margin-bottom="0.59028in" fo:margin-left="1.18125in" fo:margin-right="1.18125in"/>
 </style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
<office:body><office:text>
)";
    for (const std::string& p : paragraphs) {
        odt += "<text:p>" + Escaped(p) + "</text:p>\n";
    }
    odt += "</office:text></office:body></office:document>\n";
    return odt;
}

std::string ConvertToPdf(const std::string& odt, const std::string& folder)
{
    std::string command = "soffice -env:UserInstallation=file://" + folder +
                          "/profile --headless --convert-to pdf --outdir " + folder + " " + odt + " >/dev/null 2>&1";
    if (vorn::tools::run_command(command).exit_code != 0) {
        return {};
    }
    std::string base = odt.substr(odt.rfind('/') + 1);
    std::string pdf = folder + "/" + base.substr(0, base.rfind('.')) + ".pdf";
    return std::ifstream(pdf).good() ? pdf : std::string();
}

std::string PdfText(const std::string& pdf) { return vorn::tools::run_command("pdftotext -layout " + pdf + " -").out; }

}  // namespace wordproc_testing
