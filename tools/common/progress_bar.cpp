#include "tools_common/progress_bar.h"

#include <unistd.h>

namespace vorn::tools {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar(std::FILE* out, bool quiet) : out_(out), draws_(!quiet && out && isatty(fileno(out))) {}

void ProgressBar::update(const std::string& step, uint64_t done, uint64_t total)
{
    if (!draws_)
        return;
    const int percent = done >= total ? 100 : int(done * 100 / total);
    if (step != step_)
        finish();
    else if (percent == percent_)
        return;
    step_ = step;
    percent_ = percent;
    const int filled = percent * kBarWidth / 100;
    std::fprintf(out_, "\r%-24.24s [%s%s] %3d%%", step.c_str(), std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(kBarWidth - filled), ' ').c_str(), percent);
    std::fflush(out_);
}

void ProgressBar::finish()
{
    if (!step_.empty())
        std::fputc('\n', out_);
    step_.clear();
    percent_ = -1;
}

}  // namespace vorn::tools
