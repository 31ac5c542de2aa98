// The engine's main log appender beside stdio, side by side in one run: 100,000 TRACE lines,
// each masking a mail address and a subject, through the file appender (the layout, the
// byte-order mark and header, size roll-overs at 512 KiB) and through fprintf with an fflush
// per line writing the same text to one file. Best of three rounds each; lines per second.
// A second, shorter pair puts every line on storage: the appender's flush() beside stdio's
// fflush and fsync.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "kwd/host/log_sink.h"
#include "kwdhost/host.h"
#include "yx/base/confidential.h"
#include "yx/port/qxv_logging.h"

namespace {

constexpr int kLines = 100000;
constexpr int kDurableLines = 2000;
constexpr int kRounds = 3;

const char16_t* const kAddresses[] = {u"john.smith@example.com", u"anna.maria.schmidt@mail.example.org",
                                      u"support@yx.example", u"k.lee@example.co.kr"};
const char16_t* const kSubjects[] = {u"Quarterly figures for the board meeting", u"Re: lunch on Friday?",
                                     u"Your order 12345 has shipped", u"Fwd: holiday photos"};

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What masking keeps, done plainly for the stdio side: first letters of the address's
// pieces, the subject's three first and last characters.
std::string maskedAddress(const std::u16string& address)
{
    std::string out;
    bool pieceStart = true, domain = false;
    for (char16_t c : address) {
        if (c == u'@')
            domain = true;
        const bool keep = domain || c == u'.' || pieceStart;
        out += keep ? static_cast<char>(c) : '*';
        pieceStart = c == u'.';
    }
    return out;
}

std::string maskedSubject(const std::u16string& subject)
{
    std::string out;
    for (size_t i = 0; i < subject.size(); ++i)
        out += i < 3 || i + 3 >= subject.size() ? static_cast<char>(subject[i]) : '*';
    return out;
}

double engineRound(const kwdhost::Host& host, int lines, bool durable)
{
    std::system(("rm -rf '" + host.HostPath("/Home/logs") + "'").c_str());
    YxLogger::setRootLogger(new YxRootLogger, true);
    YxRootLogger* root = YxLogger::getRootLogger();
    auto* appender = new YxQXVDailyRollingFileAppender(1024, false);
    root->addAppender(appender);
    root->setLevel(yx::log::kTrace);
    YxLogger* log = YxLogger::getLogger("appcommon.mail");
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < lines; ++i) {
        const YxString address = YxgetConfidentialEmailAddress(YxString(kAddresses[i % 4]));
        const YxString subject = YxgetConfidentialEmailSubject(YxString(kSubjects[i % 4]), 3, 3);
        log->trace("sync item %d from %ws subject %ws", i, address.c_str(), subject.c_str());
        if (durable)
            appender->flush();
    }
    const double elapsed = seconds(start);
    YxLogger::setRootLogger(new YxRootLogger, true);
    return lines / elapsed;
}

double stdioRound(const kwdhost::Host& host, int lines, bool durable)
{
    std::system(("mkdir -p '" + host.HostPath("/Home/logs") + "'").c_str());
    FILE* file = std::fopen(host.HostPath("/Home/logs/stdio.log").c_str(), "wb");
    if (!file)
        return 0;
    std::fputs(
        "\xEF\xBB\xBF"
        "Date [Priority  ] [Category    ] Message\r\n",
        file);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < lines; ++i) {
        const std::string address = maskedAddress(kAddresses[i % 4]);
        const std::string subject = maskedSubject(kSubjects[i % 4]);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        tm local{};
        localtime_r(&now.tv_sec, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%m-%d-%Y %H:%M:%S", &local);
        std::fprintf(file, "%s:%03ld [%-10.10s] [%12.12s] sync item %d from %s subject %s\r\n", stamp,
                     now.tv_nsec / 1000000, "TRACE", "ommon.mail", i, address.c_str(), subject.c_str());
        std::fflush(file);
        if (durable)
            fsync(fileno(file));
    }
    const double elapsed = seconds(start);
    std::fclose(file);
    return lines / elapsed;
}

template <typename Round>
double best(Round round)
{
    double top = 0;
    for (int i = 0; i < kRounds; ++i)
        top = std::max(top, round());
    return top;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    if (only == "--help" || (!only.empty() && only != "--engine")) {
        std::fprintf(only == "--help" ? stdout : stderr,
                     "usage: yx_log_bench [--engine]\n  --engine  only the appender's 100,000 lines (for a "
                     "profiler)\n");
        return only == "--help" ? 0 : 2;
    }
    kwdhost::Host host("", "yxlogbench");
    Kwd::Host::SetLogSink([](const Kwd::Host::LogLine&) {});
    if (only == "--engine") {
        std::printf("engine lines/s %.0f\n", engineRound(host, kLines, false));
        return 0;
    }
    std::printf("%-44s %14s %14s %8s\n", "workload", "engine lines/s", "stdio lines/s", "ratio");
    const double engine = best([&] { return engineRound(host, kLines, false); });
    const double stdio = best([&] { return stdioRound(host, kLines, false); });
    std::printf("%-44s %14.0f %14.0f %8.2f\n", "100,000 masked TRACE lines, each written out", engine, stdio,
                engine / stdio);
    const double engineDurable = best([&] { return engineRound(host, kDurableLines, true); });
    const double stdioDurable = best([&] { return stdioRound(host, kDurableLines, true); });
    std::printf("%-44s %14.0f %14.0f %8.2f\n", "2,000 lines, each put on storage", engineDurable, stdioDurable,
                engineDurable / stdioDurable);
    return 0;
}
