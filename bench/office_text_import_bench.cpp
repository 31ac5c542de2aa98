// Plain-text import beside LibreOffice, in one run: one paragraph of 1 MB without a line feed
// and files of paragraphs, each imported whole by the word processor in the phone's memory
// (every chunk read and laid out, as saving the document reads it), and converted to text
// by `soffice --headless --convert-to txt`, less its start-up (a one-line file converted the
// same way). Each size runs beside a quarter of it: the import is linear when a byte of the
// large file costs what a byte of the quarter costs. A file of 50 MB does not fit the phone's
// memory: its import must stop with the error the caller sees, not report success with less.
// The engine's figures are the best of three rounds.
// Prints the table; exits 1 when an import that fits does not bring every character in, when
// a byte costs more than twice a byte of its quarter, when the 50 MB import reports success or
// when LibreOffice fails to convert a file (2 when it cannot convert even a one-line file).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "ebase/bstring.h"
#include "rt/engine_context.h"
#include "tools_common/run_command.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc_bench_setting.h"

namespace {

const char* const kWords[] = {"the",  "quick",  "brown",  "fox",   "jumps",     "over",  "lazy",     "dog",
                              "page", "layout", "engine", "every", "paragraph", "break", "document", "margin"};

// `bytes` of words; one paragraph, or paragraphs of 60 to 600 bytes ended by line feeds.
std::string Text(size_t bytes, bool paragraphs)
{
    std::mt19937 random(static_cast<unsigned>(bytes));
    std::string text;
    text.reserve(bytes);
    size_t paragraphEnd = 60 + random() % 540;
    while (text.size() < bytes) {
        text += kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
        if (paragraphs && text.size() >= paragraphEnd) {
            text += '\n';
            paragraphEnd = text.size() + 60 + random() % 540;
        } else {
            text += ' ';
        }
    }
    text.resize(bytes);
    return text;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The engine's import of a file: its seconds, and whether every character came in and
// every line was placed; or the step that failed, as the caller sees it.
struct Import {
    double seconds = 0;
    bool read = false;
    bool whole = false;
    size_t characters = 0;
    size_t unplaced = 0;
};

// Passes from each line still to be laid out; false when one fails.
bool LayOutTheRest(FennikDoc* doc)
{
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->isDirty() && CTextProc::arrangeMarkingLines(doc, line, nullptr) == nullptr) {
            return false;
        }
    }
    return Tqcontext.fatalErrorPending == 0;
}

Import EngineImport(const std::string& path, const std::string& text)
{
    wordproc_bench::EngineSetting setting;
    auto* doc = new FennikDoc();
    int16_t status = 0;
    Import import;
    const auto start = std::chrono::steady_clock::now();
    // The steps lay out only as far as the pages asked for; the text is then laid out to its
    // end, as saving it or paging through it does.
    import.read = doc->doOpenDoc(nullptr, BString::fromLatin1(path.c_str()), status, 1) != 0 &&
                  doc->importRestOfText() && LayOutTheRest(doc);
    import.seconds = Since(start);
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        import.characters += static_cast<size_t>(line->getCharNum());
        import.unplaced += line->isDirty() ? 1 : 0;
    }
    delete doc;
    theDOvizDoc = nullptr;
    // Each line feed becomes the paragraph's mark, and the last paragraph gets one.
    import.whole =
        import.read && import.characters == text.size() + (text.back() == '\n' ? 0 : 1) && import.unplaced == 0;
    return import;
}

// Seconds LibreOffice takes to convert the file to text, or negative when it fails.
double LibreOfficeConvert(const std::string& path, const std::string& folder)
{
    const std::string command = "soffice -env:UserInstallation=file://" + folder +
                                "/profile --headless --convert-to txt --outdir " + folder + "/out " + path +
                                " >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = vorn::tools::run_command(command).exit_code;
    const double seconds = Since(start);
    return status == 0 ? seconds : -1;
}

struct Case {
    const char* name;
    size_t bytes;
    bool paragraphs;
};

}  // namespace

int main()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/text-import-bench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("text import bench: scratch folder");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string startup = folder + "/one-line.txt";
    std::ofstream(startup) << "one line\n";
    // The first conversion makes the profile LibreOffice keeps; the second is its start-up.
    LibreOfficeConvert(startup, folder);
    const double libreStartup = LibreOfficeConvert(startup, folder);
    if (libreStartup < 0) {
        std::fprintf(stderr, "text import bench: soffice could not convert a one-line file\n");
        std::system(("rm -rf " + folder).c_str());
        return 2;
    }
    std::printf("LibreOffice start-up (one-line file): %.2f s, subtracted below\n\n", libreStartup);
    std::printf("%-22s %8s %10s %12s %10s %10s\n", "file", "MB", "engine s", "engine MB/s", "LO s", "LO MB/s");
    // Quarters first: each size's cost of a byte is judged against the case before it.
    const Case cases[] = {{"paragraph of 256 KB", 1u << 18, false},
                          {"paragraph of 1 MB", 1u << 20, false},
                          {"file of 0.5 MB", 500000, true},
                          {"file of 2 MB", 2000000, true},
                          {"file of 50 MB", 50000000, true}};
    bool met = true;
    double perByte[5] = {};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        const bool fits = c.bytes < 50000000;
        const std::string text = Text(c.bytes, c.paragraphs);
        const std::string path = folder + "/case" + std::to_string(i) + ".txt";
        std::ofstream(path, std::ios::binary) << text;
        // The engine's best of three rounds; LibreOffice's one conversion takes seconds.
        Import engine = EngineImport(path, text);
        for (int round = 1; round < 3 && engine.whole; ++round) {
            const Import again = EngineImport(path, text);
            engine.seconds = std::min(engine.seconds, again.seconds);
        }
        const double converted = LibreOfficeConvert(path, folder);
        // Without the peer's figure beside it the run judges nothing.
        met = met && converted >= 0;
        const double libre = converted - libreStartup;
        const double mb = static_cast<double>(c.bytes) / 1e6;
        perByte[i] = engine.seconds / static_cast<double>(c.bytes);
        std::printf("%-22s %8.2f %10.3f %12.2f %10.3f %10.2f", c.name, mb, engine.seconds, mb / engine.seconds, libre,
                    mb / libre);
        if (fits) {
            met = met && engine.whole;
            if (i % 2 == 1) {
                const double growth = perByte[i] / perByte[i - 1];
                met = met && growth <= 2;
                std::printf("   a byte costs %.2f of its quarter's", growth);
            }
            if (!engine.whole) {
                std::printf("   NOT WHOLE: %zu of %zu characters, %zu lines unplaced", engine.characters, text.size(),
                            engine.unplaced);
            }
            std::printf("\n");
        } else {
            met = met && !engine.read;
            std::printf("   %s after %zu characters\n", engine.read ? "REPORTED SUCCESS" : "stopped with an error",
                        engine.characters);
        }
    }
    std::printf("\ngoal (what fits comes in whole in linear time, the rest fails visibly): %s\n",
                met ? "met" : "missed");
    std::system(("rm -rf " + folder).c_str());
    return met ? 0 : 1;
}
