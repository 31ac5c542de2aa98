#include "page_furniture_judge.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "page_break_judge.h"
#include "tools_common/run_command.h"

namespace wordproc_testing {

namespace {

const char* NumFormat(JudgedPageNumbers::Format format) { return format == JudgedPageNumbers::kUpperRoman ? "I" : "1"; }

const char* Alignment(JudgedPageNumbers::Side side, bool leftPage)
{
    switch (side) {
        case JudgedPageNumbers::kLeft: return "start";
        case JudgedPageNumbers::kRight: return "end";
        case JudgedPageNumbers::kInside: return leftPage ? "end" : "start";
        case JudgedPageNumbers::kOutside: return leftPage ? "start" : "end";
        default: return "center";
    }
}

// The paragraph of a header or footer: its text, then the page number when it stands there.
std::string FurnitureParagraph(const std::string& text, const JudgedPageNumbers& numbers, bool numberHere,
                               bool leftPage)
{
    std::string p =
        std::string("<text:p text:style-name=\"") + (leftPage ? "FurnLeft" : "FurnRight") + "\">" + Escaped(text);
    if (numberHere && numbers.format != JudgedPageNumbers::kNone) {
        p += std::string(text.empty() ? "" : " ") + (numbers.dashes ? "- " : "") +
             "<text:page-number text:select-page=\"current\" style:num-format=\"" + NumFormat(numbers.format) +
             "\">1</text:page-number>" + (numbers.dashes ? " -" : "");
    }
    return p + "</text:p>";
}

std::string AreaStyle(const char* kind, int32_t height, int32_t spacing)
{
    std::string margin = std::string(kind) == "header" ? "fo:margin-bottom" : "fo:margin-top";
    return std::string("<style:") + kind + "-style><style:header-footer-properties fo:min-height=\"" + Inches(height) +
           "\" " + margin + "=\"" + Inches(spacing) +
           "\" fo:margin-left=\"0in\" fo:margin-right=\"0in\" style:dynamic-spacing=\"false\"/></style:" + kind +
           "-style>\n";
}

std::string Areas(const JudgedDocument& doc, bool leftPage)
{
    const JudgedPageNumbers& n = doc.numbers;
    const char* suffix = leftPage ? "-left" : "";
    std::string out;
    if (!doc.header.empty() || (n.format != JudgedPageNumbers::kNone && n.inHeader)) {
        out += std::string("<style:header") + suffix + ">" + FurnitureParagraph(doc.header, n, n.inHeader, leftPage) +
               "</style:header" + suffix + ">";
    }
    if (!doc.footer.empty() || (n.format != JudgedPageNumbers::kNone && !n.inHeader)) {
        out += std::string("<style:footer") + suffix + ">" + FurnitureParagraph(doc.footer, n, !n.inHeader, leftPage) +
               "</style:footer" + suffix + ">";
    }
    return out;
}

bool HasHeader(const JudgedDocument& doc)
{
    return !doc.header.empty() || (doc.numbers.format != JudgedPageNumbers::kNone && doc.numbers.inHeader);
}

bool HasFooter(const JudgedDocument& doc)
{
    return !doc.footer.empty() || (doc.numbers.format != JudgedPageNumbers::kNone && !doc.numbers.inHeader);
}

// A paragraph's words with the references of its notes after theirs.
// Text boxes without border, padding or wrap distance, placed from the paper's left and
// the paragraph's top.
std::string FrameStyle(const char* name, const char* wrap)
{
    return std::string(" <style:style style:name=\"") + name +
           "\" style:family=\"graphic\"><style:graphic-properties style:wrap=\"" + wrap +
           "\" style:number-wrapped-paragraphs=\"no-limit\" style:wrap-contour=\"false\" "
           "style:vertical-pos=\"from-top\" style:vertical-rel=\"paragraph\" style:horizontal-pos=\"from-left\" "
           "style:horizontal-rel=\"page\" fo:margin-left=\"0in\" fo:margin-right=\"0in\" fo:margin-top=\"0in\" "
           "fo:margin-bottom=\"0in\" fo:padding=\"0in\" fo:border=\"none\"/></style:style>\n";
}

std::string AnchoredFrames(const JudgedParagraph& p)
{
    std::string out;
    for (const JudgedFrame& f : p.frames) {
        out += std::string("<draw:frame draw:style-name=\"") + (f.topAndBottom ? "FrameTopBottom" : "FrameSquare") +
               "\" text:anchor-type=\"paragraph\" svg:x=\"" + Inches(f.left) + "\" svg:y=\"" + Inches(f.top) +
               "\" svg:width=\"" + Inches(f.width) + "\" svg:height=\"" + Inches(f.height) +
               "\" draw:z-index=\"0\"><draw:text-box/></draw:frame>";
    }
    return out;
}

std::string BodyParagraph(const JudgedParagraph& p, const std::string& style, int& noteId)
{
    std::istringstream in(p.text);
    std::string out = "<text:p text:style-name=\"" + style + "\">" + AnchoredFrames(p);
    size_t next = 0;
    int index = 0;
    for (std::string word; in >> word; ++index) {
        out += (index == 0 ? "" : " ") + Escaped(word);
        while (next < p.notes.size() && p.notes[next].afterWord == index) {
            ++noteId;
            out += "<text:note text:id=\"ftn" + std::to_string(noteId) +
                   "\" text:note-class=\"footnote\"><text:note-citation>" + std::to_string(noteId) +
                   "</text:note-citation><text:note-body><text:p text:style-name=\"Note\">" +
                   Escaped(p.notes[next].text) + "</text:p></text:note-body></text:note>";
            ++next;
        }
    }
    return out + "</text:p>\n";
}

std::string SectionStyle(int index, const JudgedSection& s)
{
    return "<style:style style:name=\"Sect" + std::to_string(index) +
           "\" style:family=\"section\"><style:section-properties text:dont-balance-text-columns=\"" +
           (s.balanced ? "false" : "true") + "\"><style:columns fo:column-count=\"" + std::to_string(s.columns) +
           "\" fo:column-gap=\"" + Inches(s.gap) + "\"/></style:section-properties></style:style>\n";
}

bool IsNumberToken(const std::string& t)
{
    if (t.empty()) {
        return false;
    }
    const bool digits =
        std::all_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-'; });
    const bool roman =
        std::all_of(t.begin(), t.end(), [](char c) { return std::strchr("IVXLCDMivxlcdm", c) != nullptr; });
    return digits || roman;
}

bool IsCapitals(const std::string& t)
{
    return t.size() >= 2 &&
           std::all_of(t.begin(), t.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

// The number after `prefix` followed by three digits inside the token; -1 without.
int MarkedNumber(const std::string& t, const std::string& prefix)
{
    const size_t at = t.find(prefix);
    if (at == std::string::npos || t.size() < at + prefix.size() + 3) {
        return -1;
    }
    const std::string digits = t.substr(at + prefix.size(), 3);
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return -1;
    }
    return std::stoi(digits);
}

// kNumber: a row of digits, dashes or Roman numerals only (a page number, or a raised
// reference mark that pdftotext put on a row of its own).
enum class RowKind { kBody, kNote, kFurniture, kNumber, kOther };

RowKind KindOf(const std::vector<std::string>& tokens)
{
    bool number = !tokens.empty();
    for (const std::string& t : tokens) {
        if (IsCapitals(t) && !IsNumberToken(t)) {
            return RowKind::kFurniture;
        }
        number = number && IsNumberToken(t);
    }
    for (const std::string& t : tokens) {
        if (MarkedNumber(t, "Nt") >= 0 ||
            (std::isupper(static_cast<unsigned char>(t[0])) && t[0] != 'Q' && !IsNumberToken(t))) {
            return RowKind::kNote;
        }
        if (std::islower(static_cast<unsigned char>(t[0])) || MarkedNumber(t, "Q") >= 0) {
            if (!IsNumberToken(t)) {
                return RowKind::kBody;
            }
        }
    }
    return number ? RowKind::kNumber : RowKind::kOther;
}

// A body word without the reference digits pdftotext glues to it.
std::string BodyWord(const std::string& t)
{
    if (t.rfind('r', 0) == 0 && MarkedNumber(t, "r") >= 0) {
        return t.substr(0, 4);
    }
    if (t.rfind('Q', 0) == 0 && MarkedNumber(t, "Q") >= 0) {
        return t.substr(0, 5);
    }
    std::string w = t;
    while (!w.empty() && !std::isalpha(static_cast<unsigned char>(w.back()))) {
        w.pop_back();
    }
    return w;
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words) {
        out += (out.empty() ? "" : " ") + w;
    }
    return out;
}

}  // namespace

std::string PageNumberText(const JudgedPageNumbers& numbers, int n)
{
    std::string number;
    if (numbers.format == JudgedPageNumbers::kUpperRoman) {
        static const char* const kRoman[] = {"M", "CM", "D", "CD", "C", "XC", "L", "XL", "X", "IX", "V", "IV", "I"};
        static const int kValue[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
        for (int i = 0; i < 13; ++i) {
            for (; n >= kValue[i]; n -= kValue[i]) {
                number += kRoman[i];
            }
        }
    } else {
        number = std::to_string(n);
    }
    return numbers.dashes ? "- " + number + " -" : number;
}

std::string FurnitureOdt(const JudgedDocument& doc)
{
    const int32_t topMargin = HasHeader(doc) ? doc.headerDistance : doc.top;
    const int32_t bottomMargin = HasFooter(doc) ? doc.footerDistance : doc.bottom;
    std::string odt = OdtHead() + R"( <style:style style:name="Note" style:family="paragraph"/>
 <text:notes-configuration text:note-class="footnote" style:num-format="1" text:start-value="0"
  text:footnotes-position="page" text:start-numbering-at="document"/>
</office:styles>
<office:automatic-styles>
 <style:style style:name="PageBreak" style:family="paragraph" style:parent-style-name="Body">
  <style:paragraph-properties fo:break-before="page"/></style:style>
 <style:style style:name="FirstPage" style:family="paragraph" style:parent-style-name="Body"
  style:master-page-name="Standard"><style:paragraph-properties style:page-number=")" +
                      std::to_string(doc.numbers.firstNumber) + R"("/></style:style>
 <style:style style:name="FurnLeft" style:family="paragraph"><style:paragraph-properties fo:text-align=")" +
                      std::string(Alignment(doc.numbers.side, true)) + R"("/></style:style>
 <style:style style:name="FurnRight" style:family="paragraph"><style:paragraph-properties fo:text-align=")" +
                      std::string(Alignment(doc.numbers.side, false)) + R"("/></style:style>
)" + FrameStyle("FrameSquare", "parallel") +
                      FrameStyle("FrameTopBottom", "none");
    for (size_t s = 0; s < doc.sections.size(); ++s) {
        odt += SectionStyle(static_cast<int>(s), doc.sections[s]);
    }
    odt += " <style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"" +
           Inches(doc.paperWidth) + "\" fo:page-height=\"" + Inches(doc.paperHeight) + "\" fo:margin-top=\"" +
           Inches(topMargin) + "\" fo:margin-bottom=\"" + Inches(bottomMargin) + "\" fo:margin-left=\"" +
           Inches(doc.left) + "\" fo:margin-right=\"" + Inches(doc.right) +
           "\" style:footnote-max-height=\"0in\"><style:footnote-sep style:width=\"0.007in\" "
           "style:distance-before-sep=\"0.0396in\" style:distance-after-sep=\"0.0396in\" style:line-style=\"solid\" "
           "style:adjustment=\"left\" style:rel-width=\"25%\" style:color=\"#000000\"/>"
           "</style:page-layout-properties>\n";
    if (HasHeader(doc)) {
        odt += AreaStyle("header", doc.headerHeight, doc.top - doc.headerDistance - doc.headerHeight);
    }
    if (HasFooter(doc)) {
        odt += AreaStyle("footer", doc.footerHeight, doc.bottom - doc.footerDistance - doc.footerHeight);
    }
    odt +=
        " </style:page-layout>\n</office:automatic-styles>\n<office:master-styles><style:master-page "
        "style:name=\"Standard\" style:page-layout-name=\"pm1\">" +
        Areas(doc, false) + Areas(doc, true) +
        "</style:master-page></office:master-styles>\n<office:body><office:text>\n";
    int noteId = 0;
    for (size_t s = 0; s < doc.sections.size(); ++s) {
        const JudgedSection& section = doc.sections[s];
        odt += "<text:section text:style-name=\"Sect" + std::to_string(s) + "\" text:name=\"Section" +
               std::to_string(s) + "\">\n";
        for (size_t p = 0; p < section.paragraphs.size(); ++p) {
            const bool breaks = p == 0 && s > 0 && section.newPage;
            const bool opens = p == 0 && s == 0;
            odt += BodyParagraph(section.paragraphs[p], breaks ? "PageBreak" : opens ? "FirstPage" : "Body", noteId);
        }
        odt += "</text:section>\n";
    }
    return odt + "</office:text></office:body></office:document>\n";
}

PageReading ReadPage(std::vector<TextRow> rows, int32_t middle)
{
    std::stable_sort(rows.begin(), rows.end(), [](const TextRow& a, const TextRow& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    std::vector<std::vector<std::string>> tokens;
    std::vector<RowKind> kinds;
    for (const TextRow& row : rows) {
        // Marks without a glyph of their own (a paragraph end) are no part of a word.
        std::string text = row.text;
        std::replace_if(
            text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; }, ' ');
        std::istringstream in(text);
        tokens.emplace_back();
        for (std::string t; in >> t;) {
            if (t == "-" ||
                std::any_of(t.begin(), t.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
                tokens.back().push_back(t);
            }
        }
        kinds.push_back(KindOf(tokens.back()));
    }
    size_t first = 0;
    while (first < rows.size() && kinds[first] != RowKind::kBody && kinds[first] != RowKind::kNote) {
        ++first;
    }
    size_t last = rows.size();
    while (last > first && kinds[last - 1] != RowKind::kBody && kinds[last - 1] != RowKind::kNote) {
        --last;
    }
    PageReading page;
    std::vector<std::string> header;
    std::vector<std::string> footer;
    for (size_t r = 0; r < rows.size(); ++r) {
        // A number row is a page number only as the page's outermost row.
        const bool outermost = r == 0 || r + 1 == rows.size();
        const bool furniture = kinds[r] == RowKind::kFurniture || (kinds[r] == RowKind::kNumber && outermost);
        if (furniture && (r < first || r >= last)) {
            std::vector<std::string>& to = r < first ? header : footer;
            to.insert(to.end(), tokens[r].begin(), tokens[r].end());
            if (r >= last && footer.size() == tokens[r].size()) {
                page.footerOnRight = rows[r].left > middle;
            }
            continue;
        }
        for (const std::string& t : tokens[r]) {
            if (const int n = MarkedNumber(t, "Nt"); n >= 0) {
                page.noteStarts.insert(n);
            } else if (kinds[r] == RowKind::kBody && (std::islower(static_cast<unsigned char>(t[0])) || t[0] == 'Q') &&
                       !IsNumberToken(t)) {
                const std::string w = BodyWord(t);
                if (const int ref = MarkedNumber(w, "r"); ref >= 0 && w.size() == 4) {
                    page.references.insert(ref);
                }
                page.body.push_back(w);
            }
        }
    }
    page.header = Joined(header);
    page.footer = Joined(footer);
    return page;
}

namespace {

// pdftotext drops the spaces of a page number that stands alone between dashes ("-7-").
std::string SpacedDashes(const std::string& row)
{
    const size_t end = row.find_last_not_of(' ');
    const std::string text = row.substr(0, end + 1);
    if (text.size() >= 3 && text.front() == '-' && text.back() == '-' && text.find(' ') == std::string::npos) {
        return "- " + text.substr(1, text.size() - 2) + " -";
    }
    return row;
}

}  // namespace

std::vector<std::vector<TextRow>> LayoutRows(const std::string& text)
{
    std::vector<std::vector<TextRow>> pages(1);
    std::istringstream in(text);
    int32_t index = 0;
    for (std::string row; std::getline(in, row);) {
        for (size_t feed; (feed = row.find('\f')) != std::string::npos;) {
            pages.emplace_back();
            row.erase(0, feed + 1);
        }
        const size_t at = row.find_first_not_of(' ');
        if (at != std::string::npos) {
            pages.back().push_back(TextRow{index, static_cast<int32_t>(at), SpacedDashes(row.substr(at))});
        }
        ++index;
    }
    while (!pages.empty() && pages.back().empty()) {
        pages.pop_back();
    }
    return pages;
}

PageComparison ComparePages(const std::vector<PageReading>& engine, const std::vector<PageReading>& office)
{
    PageComparison c;
    c.enginePages = static_cast<int>(engine.size());
    c.officePages = static_cast<int>(office.size());
    auto where = [](const std::vector<PageReading>& pages, int note, bool reference) {
        for (size_t p = 0; p < pages.size(); ++p) {
            const std::set<int>& in = reference ? pages[p].references : pages[p].noteStarts;
            if (in.count(note) != 0) {
                return static_cast<int>(p) + 1;
            }
        }
        return 0;
    };
    std::set<int> notes;
    for (const auto* side : {&engine, &office}) {
        for (const PageReading& p : *side) {
            notes.insert(p.noteStarts.begin(), p.noteStarts.end());
            notes.insert(p.references.begin(), p.references.end());
        }
    }
    for (int n : notes) {
        for (const auto& [name, side] : {std::pair{"engine", &engine}, std::pair{"LibreOffice", &office}}) {
            const int ref = where(*side, n, true);
            const int start = where(*side, n, false);
            if (ref == 0 || ref != start) {
                c.faults.push_back(std::string(name) + ": note " + std::to_string(n) + " starts on page " +
                                   std::to_string(start) + ", its reference stands on page " + std::to_string(ref));
            }
        }
    }
    for (size_t p = 0; p < engine.size() && p < office.size(); ++p) {
        const PageReading& e = engine[p];
        const PageReading& o = office[p];
        // A page that holds only the notes carried on from the page before has no body words
        // on either side, and agrees.
        const bool same = e.body.empty() == o.body.empty() &&
                          (e.body.empty() || (e.body.front() == o.body.front() && e.body.back() == o.body.back()));
        c.sameFirstAndLast += same ? 1 : 0;
        const std::string page = "page " + std::to_string(p + 1) + ": ";
        if (e.header != o.header) {
            c.faults.push_back(page + "header \"" + e.header + "\", LibreOffice \"" + o.header + "\"");
        }
        if (e.footer != o.footer) {
            c.faults.push_back(page + "footer \"" + e.footer + "\", LibreOffice \"" + o.footer + "\"");
        }
        if (!e.footer.empty() && e.footerOnRight != o.footerOnRight) {
            c.faults.push_back(page + "the footer stands on the " + (e.footerOnRight ? "right" : "left") +
                               ", LibreOffice's on the other side");
        }
    }
    return c;
}

namespace {

// Read at a fixed pitch, a row's first column says where it stands on the paper; in
// pdftotext's own layout a page whose text fills only its left column has its rows squeezed
// to the left, and a footer on its right half would read as standing left.
constexpr int kPitchPoints = 2;

// The converted document read back as pdftotext's rows of each page (at the fixed pitch
// when `fixedPitch`).
std::vector<std::vector<TextRow>> PdfRows(const std::string& pdf, bool fixedPitch)
{
    return LayoutRows(fixedPitch ? vorn::tools::run_command("pdftotext -layout -fixed " + std::to_string(kPitchPoints) +
                                                            " " + pdf + " -")
                                       .out
                                 : PdfText(pdf));
}

// The document written and converted in `folder`; its PDF's path, empty when LibreOffice fails.
std::string OfficeConversion(const JudgedDocument& doc, const std::string& folder)
{
    return ConvertToPdf(WriteFurnitureOdt(doc, folder, "judged"), folder);
}

}  // namespace

std::string WriteFurnitureOdt(const JudgedDocument& doc, const std::string& folder, const std::string& name)
{
    const std::string odt = folder + "/" + name + ".fodt";
    std::ofstream(odt) << FurnitureOdt(doc);
    return odt;
}

std::vector<PageReading> OfficeReadingOfPdf(const JudgedDocument& doc, const std::string& pdf)
{
    if (pdf.empty()) {
        return {};
    }
    const auto middle = static_cast<int32_t>(doc.paperWidth / 20.0 / 2 / kPitchPoints);
    std::vector<PageReading> out;
    for (const auto& page : PdfRows(pdf, true)) {
        out.push_back(ReadPage(page, middle));
    }
    return out;
}

std::vector<PageReading> OfficeReading(const JudgedDocument& doc, const std::string& folder)
{
    return OfficeReadingOfPdf(doc, OfficeConversion(doc, folder));
}

std::vector<int> OfficeRowsPerParagraph(const JudgedDocument& doc, const std::string& folder)
{
    const std::string pdf = OfficeConversion(doc, folder);
    if (pdf.empty()) {
        return {};
    }
    std::vector<int> rows;
    int current = -1;
    for (const std::vector<TextRow>& page : PdfRows(pdf, false)) {
        for (const TextRow& row : page) {
            std::istringstream in(row.text);
            for (std::string t; in >> t;) {
                const int n = t.size() == 5 ? MarkedNumber(t, "Q0") : -1;
                if (n >= 0) {
                    current = n;
                    break;
                }
            }
            if (current < 0) {
                continue;
            }
            if (rows.size() <= static_cast<size_t>(current)) {
                rows.resize(static_cast<size_t>(current) + 1, 0);
            }
            ++rows[static_cast<size_t>(current)];
        }
    }
    return rows;
}

std::vector<TextRow> OcrRows(const std::string& image) { return OcrRowsOfEach({image}).front(); }

namespace {

// Tesseract's texts of the listed images in one start, in order (it writes a form feed
// between two); fewer or more texts than images when a start reads only some of them.
std::vector<std::string> OcrTexts(const std::vector<std::string>& images)
{
    std::string list;
    for (const std::string& image : images) {
        list += image + "\n";
    }
    const std::string listPath = images.front().substr(0, images.front().rfind('/') + 1) + "tesseract-images.txt";
    if (!(std::ofstream(listPath) << list)) {
        return {};
    }
    const vorn::tools::CommandOutcome outcome =
        vorn::tools::run_command("OMP_THREAD_LIMIT=1 tesseract " + listPath + " - --psm 4 2>/dev/null");
    std::remove(listPath.c_str());
    if (outcome.exit_code != 0) {
        return {};
    }
    std::vector<std::string> texts(1);
    for (const char c : outcome.out) {
        if (c == '\f') {
            texts.emplace_back();
        } else {
            texts.back().push_back(c);
        }
    }
    return texts;
}

}  // namespace

std::vector<std::vector<TextRow>> OcrRowsOfEach(const std::vector<std::string>& images)
{
    std::vector<size_t> read;
    std::vector<std::string> named;
    for (size_t k = 0; k < images.size(); ++k) {
        if (!images[k].empty()) {
            read.push_back(k);
            named.push_back(images[k]);
        }
    }
    std::vector<std::vector<TextRow>> rows(images.size());
    if (read.empty()) {
        return rows;
    }
    std::vector<std::string> texts = OcrTexts(named);
    if (texts.size() != named.size()) {
        // Tesseract stops a list at an image it cannot read: each image is read alone then.
        texts.assign(named.size(), std::string());
        for (size_t i = 0; named.size() > 1 && i < named.size(); ++i) {
            const std::vector<std::string> alone = OcrTexts({named[i]});
            texts[i] = alone.size() == 1 ? alone.front() : std::string();
        }
    }
    for (size_t i = 0; i < read.size(); ++i) {
        for (const std::vector<TextRow>& page : LayoutRows(texts[i])) {
            rows[read[i]].insert(rows[read[i]].end(), page.begin(), page.end());
        }
    }
    return rows;
}

namespace {

constexpr int32_t kBandDpi = 200;

int32_t PixelRow(int32_t twips) { return static_cast<int32_t>(static_cast<int64_t>(twips) * kBandDpi / 1440); }

}  // namespace

FurnitureBands FurnitureBandsOf(const JudgedDocument& doc)
{
    const int32_t bodyBottom = PixelRow(doc.paperHeight - doc.bottom);
    const int32_t paperBottom = PixelRow(doc.paperHeight + 1439);
    return {{0, PixelRow(doc.top)}, {bodyBottom, paperBottom - bodyBottom}};
}

std::string RenderPdfBand(const std::string& pdf, int n, const PixelBand& band, const std::string& folder,
                          const std::string& name)
{
    // A PPM holds the same pixels as a PNG without the compression, which costs pdftoppm
    // twenty times its drawing; the band's rows are those of the whole page's rendering.
    const std::string base = folder + "/" + name + std::to_string(n) + "-" + std::to_string(band.top);
    const std::string page = std::to_string(n);
    if (vorn::tools::run_command("pdftoppm -r " + std::to_string(kBandDpi) + " -singlefile -f " + page + " -l " + page +
                                 " -y " + std::to_string(band.top) + " -H " + std::to_string(band.height) + " " + pdf +
                                 " " + base)
            .exit_code != 0) {
        return {};
    }
    return base + ".ppm";
}

PageReading ReadFurnitureBands(const std::vector<TextRow>& header, const std::vector<TextRow>& footer)
{
    std::vector<TextRow> rows = header;
    int32_t top = 0;
    for (const TextRow& row : header) {
        top = std::max(top, row.top + 1);
    }
    rows.push_back(TextRow{top, 0, "body"});
    for (TextRow row : footer) {
        row.top += top + 1;
        rows.push_back(row);
    }
    return ReadPage(std::move(rows), 1 << 30);
}

}  // namespace wordproc_testing
