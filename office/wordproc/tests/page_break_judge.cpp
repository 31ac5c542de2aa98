#include "page_break_judge.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "page_furniture_judge.h"

#include "tools_common/run_command.h"

namespace wordproc_testing {

std::string Inches(int32_t twips)
{
    char out[32];
    std::snprintf(out, sizeof(out), "%.5fin", twips / 1440.0);
    return out;
}

std::string OdtHead()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls>
 <style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'"/>
</office:font-face-decls>
<office:styles>
 <style:default-style style:family="paragraph">
  <style:paragraph-properties fo:line-height="18pt" fo:widows="0" fo:orphans="0" fo:margin-top="0in"
   fo:margin-bottom="0in" fo:hyphenation-ladder-count="no-limit"/>
  <style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" style:letter-kerning="false"
   fo:hyphenate="false"/>
 </style:default-style>
 <style:style style:name="Body" style:family="paragraph"/>
)";
}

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
    JudgedDocument doc;
    doc.sections.emplace_back();
    for (const std::string& p : paragraphs) {
        doc.sections.back().paragraphs.push_back(JudgedParagraph{p, {}, {}});
    }
    return FurnitureOdt(doc);
}

std::string ConvertToPdf(const std::string& odt, const std::string& folder, const std::string& infilter)
{
    return ConvertToPdfs({odt}, folder, infilter).front();
}

std::vector<std::string> ConvertToPdfs(const std::vector<std::string>& documents, const std::string& folder,
                                       const std::string& infilter)
{
    std::string command = "soffice -env:UserInstallation=file://" + folder + "/profile --headless";
    if (!infilter.empty()) {
        command += " '--infilter=" + infilter + "'";
    }
    command += " --convert-to pdf --outdir " + folder;
    // LibreOffice names each PDF by its document's base name, overwrites one of the same name
    // and exits 0 when it cannot load a document: a PDF is its document's only when the names
    // differ and nothing stood at its path before.
    std::vector<std::string> targets;
    for (const std::string& document : documents) {
        command += " " + document;
        const std::string base = document.substr(document.rfind('/') + 1);
        const std::string pdf = folder + "/" + base.substr(0, base.rfind('.')) + ".pdf";
        if (std::find(targets.begin(), targets.end(), pdf) != targets.end()) {
            throw std::invalid_argument("two documents convert to " + pdf);
        }
        std::remove(pdf.c_str());
        targets.push_back(pdf);
    }
    std::vector<std::string> pdfs(documents.size());
    if (vorn::tools::run_command(command + " >/dev/null 2>&1").exit_code != 0) {
        return pdfs;
    }
    for (size_t k = 0; k < documents.size(); ++k) {
        if (std::ifstream(targets[k]).good()) {
            pdfs[k] = targets[k];
        }
    }
    return pdfs;
}

std::string PdfText(const std::string& pdf) { return vorn::tools::run_command("pdftotext -layout " + pdf + " -").out; }

}  // namespace wordproc_testing
