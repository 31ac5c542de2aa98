// The arithmetic of a value axis: automatic and fixed scales, linear and logarithmic, and
// the walk over their tick values, on plain numbers. The value scale of the chart model
// fills the inputs from its axis and plot and keeps the results; nothing here reaches the
// model, so the scaling rows test it alone.
#pragma once

#include <climits>

// What the chart around the axis changes in the fitting.
struct xlsScaleFitChart {
    int axisType = 1;  // 0 category or X axis, 1 value axis, 2 depth axis
    bool bubble = false;
    bool scatter = false;
    bool percent = false;  // a 100 % stacked plot
    bool threeD = false;
    // A 3-D plot seen from straight above (distance 0, elevation 90): five divisions at most.
    bool topView = false;
};

struct xlsScaleFit {
    // Flags of the binary value-range record.
    static constexpr int kAutoMin = 0x01;
    static constexpr int kAutoMax = 0x02;
    static constexpr int kAutoMajor = 0x04;
    static constexpr int kAutoMinor = 0x08;
    // Factors of the candidate steps (the fitting tries the first three), and the tolerance
    // added before truncations.
    static constexpr int ALLOWEDFACTORS[4] = {1, 2, 5, 10};
    static constexpr double ROUNDINGDELTA = 2e-5;
    // No scale has more major divisions, or walks more tick values, than this: data the
    // fitting cannot divide into at most that many steps (values that are not finite, a span
    // the step cannot resolve, a fixed unit far below the span) get the fallback scale.
    static constexpr int kMaxTicks = 1000;

    // Inputs: the data's ends in scale units (or the fixed ends), the automatic bits, the
    // fixed units (0 automatic), and for logarithmic scales log10 of the base.
    double dataMin = 0;
    double dataMax = 1;
    int flags = kAutoMin | kAutoMax | kAutoMajor | kAutoMinor;
    double majorUnit = 0;
    double minorUnit = 0;
    int logBase = 10;
    double logBaseLog10 = 1.0;
    bool reverseOrder = false;

    // Results.
    double scaleMin = 0;
    double scaleMax = 1;
    double step = 1;
    int majorCount = 1;
    int minorCount = 5;
    int logStep = 1;

    void autoScaleLinear(const xlsScaleFitChart& chart, int maxCount, bool exact);
    // Ends and counts for the current step; false when the step gives too many divisions.
    bool calcScaleByStep(const xlsScaleFitChart& chart, bool isWide, bool isYBubble);
    void manualScaleLinear();
    void autoScaleLogarithmic();
    void manualScaleLogarithmic();
    // 0..1 in one division: what all-zero data and unsound data get.
    void fallbackScale();
    // Whether the results can be walked: finite ends and step, the step resolvable at the
    // ends, at most kMaxTicks divisions.
    bool isSound() const;

    double plot2ScaleValue(double value) const;
    double scale2PlotValue(double scale) const;
    bool hasAutoMin() const { return (flags & kAutoMin) != 0; }
    bool hasAutoMax() const { return (flags & kAutoMax) != 0; }
    // Whether the major unit is fixed: its automatic bit clear, or a unit given, which the
    // fitting takes whatever the bit says.
    bool hasFixedMajor() const;
    double base() const;
};

// The cursor over a fitted scale's tick values: the majors, and with includeMinor the minors
// between them, in ascending order; at most xlsScaleFit::kMaxTicks values in all.
class xlsScaleWalk {
public:
    struct Tick {
        double value;
        bool major;
    };

    xlsScaleWalk(const xlsScaleFit& fit, bool logarithmic, double maximum)
        : m_fit(fit), m_log(logarithmic), m_max(maximum)
    {}
    // The first major value; false when the scale has none.
    bool first(Tick& out);
    // The next value; false after the last major value.
    bool next(bool includeMinor, Tick& out);

    // The walk's state, as the chart model's walk keeps it.
    double current = 0;
    double nextMajor = 0;
    double decadeSize = 0;
    double decadeEnd = 0;
    double minorUnit = 0;
    double pendingMinor = 0;
    int majorIndex = 0;
    int minorIndex = 0;

private:
    bool nextLinear(bool includeMinor, Tick& out);
    bool nextLogarithmic(bool includeMinor, Tick& out);
    void startDecade(double major);
    double tolerance() const;

    const xlsScaleFit& m_fit;
    bool m_log;
    double m_max;
    int m_walked = 0;
    double m_decadeMajor = 0;
    bool m_cutShort = false;
};
