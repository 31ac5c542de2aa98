#include "progress_bar.h"

namespace vorn::mkflash {

namespace {
constexpr int kBarWidth = 40;
} // namespace

void ProgressBar::update(const std::string& step, uint64_t done, uint64_t total)
{
    const int percent = total ? int(done * 100 / total) : 100;
    if (step != step_)
        finish();
    else if (percent == percent_)
        return;
    step_ = step;
    percent_ = percent;
    const int filled = percent * kBarWidth / 100;
    std::fprintf(out_, "\r%-24s [%s%s] %3d%%", step.c_str(), std::string(size_t(filled), '#').c_str(),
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

} // namespace vorn::mkflash
