// The drawing context's scanline rasterizer: AGG's anti-aliased rasterizer, clipping in
// double precision, with the start-position rule that lets one polygon be assembled from
// pieces that each begin with a move, and the stroke gamma modes.
//
// AGG keeps its start point private, so this class owns the closing itself: AGG's own
// auto-close stays off and every close is a line back to the start point kept here.
// Figures never reach AGG's 24.8 integers unclipped: the clip box is always in force (the
// widest one is kMaxRasterCoord), and a figure with a non-finite coordinate is dropped
// whole: nothing added since the last reset is drawn. Points beyond 1e150 pixels saturate
// there (such a figure keeps its visible part only roughly, but stays defined).
// AGG grows its cell storage with new: adding a path or starting a sweep may throw
// std::bad_alloc, which the drawing operation catches (the rasterizer is then reset before
// its next use). AGG's own rasterizer inside is made anew after every sweep, so that no
// failure can leave it holding freed memory (see renew).
#pragma once

#include <agg_basics.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rasterizer_sl_clip.h>

#include <array>
#include <cstdint>

// Pixels either side of 0 that a figure may reach; beyond, it is clipped to this box.
constexpr double kMaxRasterCoord = 2097152.0;  // 2^21: 24.8 differences stay within an int

// Stroke coverage tables of the gamma modes: mode 1 the integer nearest 255·(c/255)²,
// mode 2 0 below 112 and 255 from 112 on.
extern const std::array<int, 256> default_pow_gamma;
extern const std::array<int, 256> default_half_gamma;

class agg_rasterizer_scanline_aa {
public:
    using base_type = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

    agg_rasterizer_scanline_aa();
    ~agg_rasterizer_scanline_aa();
    agg_rasterizer_scanline_aa(const agg_rasterizer_scanline_aa&) = delete;
    agg_rasterizer_scanline_aa& operator=(const agg_rasterizer_scanline_aa&) = delete;

    // No cells; the next move starts a new path. The settings below all stay. After a sweep
    // AGG's rasterizer is replaced by a fresh one.
    void reset();
    // What every drawing call leaves behind: no cells, the non-zero rule, gamma mode 0, not
    // aliased, no continuation, start-position type 0 and auto-close on. The clip box stays.
    void full_reset();
    // Both reset, as AGG's do. Clip to the target before adding: the widest box makes a
    // figure that spans it cost cells over its whole extent.
    void reset_clipping();
    void clip_box(double x1, double y1, double x2, double y2);
    void filling_rule(agg::filling_rule_e rule)
    {
        ras_->filling_rule(rule);
        fillingRule_ = rule;
    }
    agg::filling_rule_e filling_rule() const { return fillingRule_; }
    void auto_close(bool on) { autoClose_ = on; }
    bool auto_close() const { return autoClose_; }
    // 0 coverage as it is (fills), 1 squared (strokes), 2 threshold at 112.
    void gamma_mode(uint8_t mode);
    uint8_t gamma_mode() const { return gammaMode_; }
    // Every pixel with any coverage drawn at 255, edges not blended: XOR drawing must flip
    // whole pixels, and overlapping polygons of one set must not leave seams. Wins over the
    // gamma mode while on.
    void aliased(bool on);
    bool aliased() const { return aliased_; }
    // The alpha of a folded coverage 0 to 255 under the gamma mode (or aliasing) in force.
    int calculate_alpha_gamma(unsigned cover) const;

    // While on, a move made with a polygon open is a line to that point instead: a piece added
    // as its own path (move, line) extends the polygon and leaves its start point alone.
    void continuation(bool on) { continuation_ = on; }
    bool continuation() const { return continuation_; }

    // 0: a polygon closes to its own last move (AGG's rule); 1: every piece closes to the
    // path's first point; 2: to the first move made after the type was chosen.
    void set_start_positon_type(uint8_t type);
    uint8_t start_position_type() const { return startPositionType; }

    void move_to_d(double x, double y);
    void line_to_d(double x, double y);
    void close_polygon();
    template <class VertexSource>
    void add_path(VertexSource& vs, unsigned pathId = 0);

    // Where the open polygon would close: the start point.
    double start_x() const { return startX_; }
    double start_y() const { return startY_; }
    bool dropped() const { return dropped_; }

    // The sweep interface of AGG's scanline renderers.
    // Throws std::bad_alloc when AGG cannot sort its cells; the rasterizer is then empty and
    // usable again, with its settings kept.
    bool rewind_scanlines();
    template <class Scanline>
    bool sweep_scanline(Scanline& sl)
    {
        return !dropped_ && ras_->sweep_scanline(sl);
    }
    int min_x() const { return ras_->min_x(); }
    int min_y() const { return ras_->min_y(); }
    int max_x() const { return ras_->max_x(); }
    int max_y() const { return ras_->max_y(); }

    // The first move point since the last reset, device pixels.
    double pathStartX = 0;
    double pathStartY = 0;
    uint8_t startPositionType = 0;
    uint8_t startTaken = 0;

private:
    enum class Status : uint8_t { Initial, Moved, Lined, Closed };
    // False once the figure holds a non-finite point; saturates the point otherwise.
    bool accept(double& x, double& y);
    const std::array<int, 256>& coverage_table() const;
    void apply_coverage_table();
    void renew();

    // AGG's rasterizer lives in storage of its own so that it can be replaced in place.
    alignas(base_type) unsigned char rasStorage_[sizeof(base_type)];
    base_type* ras_;
    double clipBox_[4] = {};
    double startX_ = 0;
    double startY_ = 0;
    Status status_ = Status::Initial;
    bool movedSinceReset_ = false;
    bool autoClose_ = true;
    bool swept_ = false;
    // AGG's rasterizer has sorted its cells (or tried to): it must not sort again.
    bool sorted_ = false;
    bool dropped_ = false;
    bool aliased_ = false;
    bool continuation_ = false;
    agg::filling_rule_e fillingRule_ = agg::fill_non_zero;
    uint8_t gammaMode_ = 0;
};

template <class VertexSource>
void agg_rasterizer_scanline_aa::add_path(VertexSource& vs, unsigned pathId)
{
    double x;
    double y;
    unsigned cmd;
    vs.rewind(pathId);
    while (!agg::is_stop(cmd = vs.vertex(&x, &y))) {
        if (agg::is_move_to(cmd))
            move_to_d(x, y);
        else if (agg::is_vertex(cmd))
            line_to_d(x, y);
        else if (agg::is_close(cmd))
            close_polygon();
    }
}
