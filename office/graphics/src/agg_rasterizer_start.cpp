#include "graphics/agg_rasterizer_start.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

constexpr std::array<int, 256> MakeGammaTable(int (*rule)(int))
{
    std::array<int, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = rule(c);
    return table;
}

// The integer nearest 255·(c/255)² = c²/255 (never a tie: 255 is odd).
constexpr int PowRule(int c) { return (2 * c * c + 255) / 510; }
constexpr int HalfRule(int c) { return c < 112 ? 0 : 255; }

// AGG's gamma hook: a function over coverage 0..1 that returns the table's entry.
struct TableGamma {
    const std::array<int, 256>& table;
    double operator()(double x) const { return table[static_cast<size_t>(std::lround(x * 255))] / 255.0; }
};

constexpr int LinearRule(int c) { return c; }
constexpr int AliasedRule(int c) { return c == 0 ? 0 : 255; }

const std::array<int, 256> kLinearCoverage = MakeGammaTable(LinearRule);
const std::array<int, 256> kAliasedCoverage = MakeGammaTable(AliasedRule);

constexpr double kMaxFiniteCoord = 1e150;

double ClampCoord(double v) { return std::isnan(v) ? 0 : std::clamp(v, -kMaxRasterCoord, kMaxRasterCoord); }

}  // namespace

const std::array<int, 256> default_pow_gamma = MakeGammaTable(PowRule);
const std::array<int, 256> default_half_gamma = MakeGammaTable(HalfRule);

agg_rasterizer_scanline_aa::agg_rasterizer_scanline_aa() : ras_(new (rasStorage_) base_type())
{
    ras_->auto_close(false);
    reset_clipping();
}

agg_rasterizer_scanline_aa::~agg_rasterizer_scanline_aa() { ras_->~base_type(); }

// AGG sorts the cells into arrays that it frees before allocating larger ones, and when
// that allocation throws it keeps the freed pointer: the next sweep would write into freed
// memory and destruction would free it twice. A rasterizer that has never sorted holds no
// such array (a failed first allocation leaves it null), so AGG's rasterizer here sorts once
// in its life: after a sweep, or a sort that failed, it is destroyed and a fresh one takes
// its place with the same settings. Its cell blocks go with it (the next figure allocates
// its first block again), which is the price of never touching freed memory.
void agg_rasterizer_scanline_aa::renew()
{
    ras_->~base_type();
    ras_ = new (rasStorage_) base_type();
    ras_->auto_close(false);
    ras_->clip_box(clipBox_[0], clipBox_[1], clipBox_[2], clipBox_[3]);
    ras_->filling_rule(fillingRule_);
    if (&coverage_table() != &kLinearCoverage)
        apply_coverage_table();  // a fresh one starts linear
    sorted_ = false;
}

void agg_rasterizer_scanline_aa::reset()
{
    if (sorted_)
        renew();
    else
        ras_->reset();
    status_ = Status::Initial;
    movedSinceReset_ = false;
    swept_ = false;
    dropped_ = false;
}

void agg_rasterizer_scanline_aa::full_reset()
{
    reset();
    filling_rule(agg::fill_non_zero);
    // Each refolds AGG's table only when it changes: most operations leave both as they were.
    aliased(false);
    gamma_mode(0);
    continuation_ = false;
    startPositionType = 0;
    startTaken = 0;
    autoClose_ = true;
}

void agg_rasterizer_scanline_aa::reset_clipping()
{
    clip_box(-kMaxRasterCoord, -kMaxRasterCoord, kMaxRasterCoord, kMaxRasterCoord);
}

void agg_rasterizer_scanline_aa::clip_box(double x1, double y1, double x2, double y2)
{
    clipBox_[0] = ClampCoord(x1);
    clipBox_[1] = ClampCoord(y1);
    clipBox_[2] = ClampCoord(x2);
    clipBox_[3] = ClampCoord(y2);
    ras_->clip_box(clipBox_[0], clipBox_[1], clipBox_[2], clipBox_[3]);
    reset();  // AGG drops the cells with a new box; so does the state kept here
}

void agg_rasterizer_scanline_aa::gamma_mode(uint8_t mode)
{
    if (mode == gammaMode_)
        return;
    gammaMode_ = mode;
    apply_coverage_table();
}

void agg_rasterizer_scanline_aa::aliased(bool on)
{
    if (on == aliased_)
        return;
    aliased_ = on;
    apply_coverage_table();
}

const std::array<int, 256>& agg_rasterizer_scanline_aa::coverage_table() const
{
    if (aliased_)
        return kAliasedCoverage;
    if (gammaMode_ == 1)
        return default_pow_gamma;
    if (gammaMode_ == 2)
        return default_half_gamma;
    return kLinearCoverage;
}

// AGG folds the table in through its gamma hook, so the sweep and calculate_alpha_gamma agree.
void agg_rasterizer_scanline_aa::apply_coverage_table() { ras_->gamma(TableGamma{coverage_table()}); }

int agg_rasterizer_scanline_aa::calculate_alpha_gamma(unsigned cover) const
{
    return coverage_table()[std::min(cover, 255u)];
}

void agg_rasterizer_scanline_aa::set_start_positon_type(uint8_t type)
{
    if (type == 2 || startPositionType == 2) {
        startTaken = 0;
    } else if (type == 1) {
        startX_ = pathStartX;
        startY_ = pathStartY;
    }
    startPositionType = type;
    if (type == 1 || type == 2)
        autoClose_ = false;
}

bool agg_rasterizer_scanline_aa::accept(double& x, double& y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        dropped_ = true;
    // The clipper multiplies coordinate differences; beyond this their products overflow.
    x = std::clamp(x, -kMaxFiniteCoord, kMaxFiniteCoord);
    y = std::clamp(y, -kMaxFiniteCoord, kMaxFiniteCoord);
    return !dropped_;
}

void agg_rasterizer_scanline_aa::move_to_d(double x, double y)
{
    if (swept_)
        reset();
    if (continuation_ && (status_ == Status::Moved || status_ == Status::Lined)) {
        line_to_d(x, y);
        return;
    }
    if (!accept(x, y))
        return;
    if (autoClose_)
        close_polygon();
    if (!movedSinceReset_) {
        startX_ = pathStartX = x;
        startY_ = pathStartY = y;
        startTaken = 1;
        movedSinceReset_ = true;
    } else if (startPositionType == 0) {
        startX_ = x;
        startY_ = y;
    } else if (startPositionType == 2 && !startTaken) {
        startX_ = x;
        startY_ = y;
        startTaken = 1;
    }
    ras_->move_to_d(x, y);
    status_ = Status::Moved;
}

void agg_rasterizer_scanline_aa::line_to_d(double x, double y)
{
    if (!accept(x, y))
        return;
    ras_->line_to_d(x, y);
    status_ = Status::Lined;
}

void agg_rasterizer_scanline_aa::close_polygon()
{
    if (status_ != Status::Lined || dropped_)
        return;
    ras_->line_to_d(startX_, startY_);
    status_ = Status::Closed;
}

bool agg_rasterizer_scanline_aa::rewind_scanlines()
{
    if (autoClose_)
        close_polygon();
    swept_ = true;
    if (dropped_)
        return false;
    sorted_ = true;
    try {
        return ras_->rewind_scanlines();
    } catch (const std::bad_alloc&) {
        reset();
        throw;
    }
}
