// The PowerPoint 97 presentations of the presentation benchmarks: a deck of SLIDES slides and a
// one-slide deck (for LibreOffice's start-up), written as flat ODP (office_ppt_deck.py) and
// saved by LibreOffice as .ppt before anything is timed, with the LibreOffice command lines of
// the folder's own profile.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "word_bench_document.h"

namespace ppt_bench {

// The deck's slide count from the command line (100 by default): 0, with the usage printed,
// when it is out of range.
inline int SlidesWanted(int argc, char** argv, const char* program)
{
    const int slides = argc > 1 ? std::atoi(argv[1]) : 100;
    if (slides < 1 || slides > 10000) {
        std::fprintf(stderr, "usage: %s [SLIDES]\n", program);
        return 0;
    }
    return slides;
}

// LibreOffice converting `files` (quoted) to `target` in `work`, with the folder's profile.
inline std::string Soffice(const std::string& work, const std::string& target, const std::string& files)
{
    return "soffice '-env:UserInstallation=file://" + work + "/profile' --headless --convert-to '" + target +
           "' --outdir '" + work + "' " + files + " > /dev/null 2>&1";
}

// WORK/bench.ppt of `slides` slides and WORK/one.ppt of one, LibreOffice's profile made with
// them.
inline void MakeDecks(const std::string& work, int slides)
{
    for (const auto& [count, name] : {std::pair{slides, "bench"}, std::pair{1, "one"}}) {
        word_bench::TimedCommand(std::string(VORN_SYSTEM_PYTHON) + " '" + BENCH_DIR + "/office_ppt_deck.py' " +
                                 std::to_string(count) + " '" + work + "/" + name + ".fodp'");
    }
    word_bench::TimedCommand(
        Soffice(work, "ppt:MS PowerPoint 97", "'" + work + "/bench.fodp' '" + work + "/one.fodp'"));
}

}  // namespace ppt_bench
