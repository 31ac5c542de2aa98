// The word-processor benchmarks' shared steps: commands timed, and the 200-page document
// python-docx writes (headings, lists, tables, styled runs) that they open beside LibreOffice.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "viewer_session.h"

namespace word_bench {

// The goal: the engine's first page within this share of LibreOffice's time.
constexpr double kFirstPageShare = 0.2;

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline double TimedCommand(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "word bench: '%s' failed\n", command.c_str());
        std::exit(1);
    }
    return Seconds(start);
}

// The program, run by the system's python with `path` as its argument, writes the file.
inline void WriteWithPython(const std::string& path, const std::string& program)
{
    const std::string script = path + ".py";
    FILE* out = std::fopen(script.c_str(), "w");
    if (out == nullptr || std::fputs(program.c_str(), out) < 0 || std::fclose(out) != 0) {
        std::fprintf(stderr, "word bench: cannot write %s\n", script.c_str());
        std::exit(1);
    }
    TimedCommand(std::string(VORN_SYSTEM_PYTHON) + " '" + script + "' '" + path + "'");
}

// python-docx writes `blocks` blocks: 200 pages for 2,290 (as the engine and LibreOffice
// both lay them out).
inline void WriteDocument(const std::string& path, int blocks)
{
    const std::string program =
        "import docx, random, sys\n"
        "from docx.shared import Pt\n"
        "r = random.Random(1)\n"
        "w = 'report budget figure quarter market growth value policy review summary plan result'.split()\n"
        "s = lambda n: ' '.join(r.choice(w) for _ in range(n)).capitalize() + '.'\n"
        "d = docx.Document()\n"
        "for i in range(" +
        std::to_string(blocks) +
        "):\n"
        "    k = i % 14\n"
        "    if k == 0: d.add_heading('Section %d' % i, 1)\n"
        "    elif k in (3, 4): d.add_paragraph(s(8), style='List Number')\n"
        "    elif k == 5: d.add_paragraph(s(8), style='List Bullet')\n"
        "    elif k == 9:\n"
        "        t = d.add_table(rows=3, cols=3)\n"
        "        for c in t._cells: c.text = s(3)\n"
        "    else:\n"
        "        p = d.add_paragraph(s(40))\n"
        "        p.add_run(' ' + s(6)).bold = True\n"
        "d.save(sys.argv[1])\n";
    WriteWithPython(path, program);
}

// The blocks a page holds, counted over twenty pages: 2,290 blocks make 200 pages, 1,400
// only 123.
constexpr int kBlocksInTwentyPages = 229;

// The pages a run asks for (PAGES, 200 by default); a usage message and exit 2 for fewer
// than one page or more than a benchmark needs.
inline int PagesAsked(int argc, char** argv, const char* program)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
    if (pages < 1 || pages > 100000) {
        std::fprintf(stderr, "usage: %s [PAGES]\n", program);
        std::exit(2);
    }
    return pages;
}

// The blocks of the document of that many pages.
inline int BlocksAsked(int argc, char** argv, const char* program)
{
    return PagesAsked(argc, argv, program) * kBlocksInTwentyPages / 20;
}

// A new folder of the run's own in /dev/shm.
inline std::string MakeWorkFolder(const char* program)
{
    std::string pattern = std::string("/dev/shm/") + program + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror(program);
        std::exit(1);
    }
    return pattern;
}

// After the rest is read: page 1 drawn again is the frame drawn before it was, or the first
// page was drawn from a view not yet settled. Exits with a message when it is not.
inline void CheckFirstPageAgain(vantor_render::ViewerSession& session, const vantor_render::Frame& first,
                                const char* program)
{
    vantor_render::Frame again;
    if (!session.Render(1, 100, again)) {
        std::fprintf(stderr, "%s: page 1 again: %s\n", program, session.Error().c_str());
        std::exit(1);
    }
    if (!again.SamePixels(first)) {
        std::fprintf(stderr, "%s: page 1 drawn before the rest was read differs from page 1 after\n", program);
        std::exit(1);
    }
}

}  // namespace word_bench
