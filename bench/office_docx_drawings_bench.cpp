// Opens DOCX files of 2,000 and of 8,000 floating shapes (each its own paragraph, in stacking
// orders shuffled, wrapped square or not wrapped) through the engine's interface object to
// every page read, and prints the time of each and the ratio of 8,000 to 2,000: an open that
// grows with the number of drawings stays near 4; a lookup or an insert that walks every
// drawing before it made it 8 and more. Best of ROUNDS runs (3 by default), each in a process
// of its own.
// Usage: office_docx_drawings_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "viewer_session.h"
#include "word_bench_document.h"

namespace {

constexpr int kFew = 2000;
constexpr int kMany = 8000;
constexpr const char* kEngineRun = "--engine-run";

// `count` anchored rectangles, 20 to a row of the column, their stacking orders a permutation
// of the document order; `wrap` the wrap element each has.
void WriteDrawings(const std::string& path, int count, const std::string& wrap)
{
    const std::string program =
        "import sys, zipfile\n"
        "n, wrap = int(sys.argv[2]), sys.argv[3]\n"
        "m = 'http://schemas.openxmlformats.org'\n"
        "def shape(i):\n"
        "    return ('<w:p><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
        "'\n"
        "            'relativeHeight=\"%d\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\">'\n"
        "            '<wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>%d'\n"
        "            '</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0'\n"
        "            '</wp:posOffset></wp:positionV><wp:extent cx=\"254000\" cy=\"127000\"/>%s'\n"
        "            '<wp:docPr id=\"%d\" name=\"s%d\"/><a:graphic><a:graphicData "
        "uri=\"http://schemas.microsoft.com/'\n"
        "            'office/word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x=\"0\" "
        "'\n"
        "            'y=\"0\"/><a:ext cx=\"254000\" cy=\"127000\"/></a:xfrm><a:prstGeom prst=\"rect\"/><a:solidFill>'\n"
        "            '<a:srgbClr val=\"3366CC\"/></a:solidFill></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData>'\n"
        "            '</a:graphic></wp:anchor></w:drawing></w:r><w:r><w:t>x</w:t></w:r></w:p>'\n"
        "            % (1000 + i * 7919 % n, i % 20 * 254000, wrap, i + 1, i))\n"
        "ns = ('xmlns:w=\"%s/wordprocessingml/2006/main\" xmlns:wp=\"%s/drawingml/2006/wordprocessingDrawing\" '\n"
        "      'xmlns:a=\"%s/drawingml/2006/main\" xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/'\n"
        "      'wordprocessingShape\"' % (m, m, m))\n"
        "doc = '<?xml version=\"1.0\"?><w:document %s><w:body>%s<w:sectPr/></w:body></w:document>' % (\n"
        "    ns, ''.join(shape(i) for i in range(n)))\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    z.writestr('[Content_Types].xml', '<?xml version=\"1.0\"?><Types "
        "xmlns=\"%s/package/2006/content-types\">'\n"
        "               '<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships'\n"
        "               '+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/><Override "
        "PartName=\"/word/'\n"
        "               'document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.'\n"
        "               'document.main+xml\"/></Types>' % m)\n"
        "    z.writestr('_rels/.rels', '<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"%s/package/2006/relationships\">'\n"
        "               '<Relationship Id=\"rId1\" Type=\"%s/officeDocument/2006/relationships/officeDocument\" '\n"
        "               'Target=\"word/document.xml\"/></Relationships>' % (m, m))\n"
        "    z.writestr('word/document.xml', doc)\n";
    const std::string script = path + ".py";
    FILE* out = std::fopen(script.c_str(), "w");
    if (out == nullptr || std::fputs(program.c_str(), out) < 0 || std::fclose(out) != 0) {
        std::fprintf(stderr, "office_docx_drawings_bench: cannot write %s\n", script.c_str());
        std::exit(1);
    }
    const std::string command = std::string(VORN_SYSTEM_PYTHON) + " '" + script + "' '" + path + "' " +
                                std::to_string(count) + " '" + wrap + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "office_docx_drawings_bench: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// Open to every page read, in this process.
double RunEngine(const std::string& docx)
{
    const auto start = std::chrono::steady_clock::now();
    vantor_render::ViewerSession session;
    if (!session.Open(docx, vantor_render::ViewerSession::Reading::kWhole,
                      vantor_render::ViewerSession::Drawing::kNone)) {
        std::fprintf(stderr, "office_docx_drawings_bench: %s\n", session.Error().c_str());
        std::exit(1);
    }
    return word_bench::Seconds(start);
}

double RunEngineAlone(const std::string& docx)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    FILE* child = popen(("'" + self + "' " + kEngineRun + " '" + docx + "'").c_str(), "r");
    double seconds = 0;
    const bool read = child != nullptr && std::fscanf(child, "%lf", &seconds) == 1;
    if (child == nullptr || pclose(child) != 0 || !read) {
        std::fprintf(stderr, "office_docx_drawings_bench: the engine's run on %s failed\n", docx.c_str());
        std::exit(1);
    }
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kEngineRun) == 0) {
        std::printf("%.6f\n", RunEngine(argv[2]));
        return 0;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    if (argc > 2 || rounds < 1) {
        std::fprintf(stderr, "usage: office_docx_drawings_bench [ROUNDS]\n");
        return 2;
    }
    const std::string work = word_bench::MakeWorkFolder("office_docx_drawings_bench");
    std::printf("best of %d runs                 %6d drawings  %6d drawings   ratio\n", rounds, kFew, kMany);
    const struct {
        const char* name;
        const char* wrap;
    } kinds[] = {{"wrapped square", "<wp:wrapSquare wrapText=\"bothSides\"/>"}, {"not wrapped", "<wp:wrapNone/>"}};
    for (const auto& kind : kinds) {
        double best[2] = {1e9, 1e9};
        const int counts[2] = {kFew, kMany};
        for (int i = 0; i < 2; ++i) {
            const std::string docx = work + "/drawings-" + std::to_string(counts[i]) + ".docx";
            WriteDrawings(docx, counts[i], kind.wrap);
            for (int round = 0; round < rounds; ++round) {
                best[i] = std::min(best[i], RunEngineAlone(docx));
            }
        }
        std::printf("%-30s %12.2f s %12.2f s %7.2f\n", kind.name, best[0], best[1], best[1] / best[0]);
    }
    std::filesystem::remove_all(work);
    return 0;
}
