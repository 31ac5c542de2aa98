// The action buttons' icons: after the bevelled frame, each drawn in a square of 3/4 of the
// shorter side about the box's centre (u, v from -1 to 1 across it), from either source.
// The buttons' aspect locks map the grid onto the square of the shorter side at the box's
// top-left corner and stretch only the grid's right or bottom edge to the box's: an icon's
// points are written where that mapping puts them about the centre.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "kdw_preset_pen.h"

namespace kdw_preset {

namespace {

class Icon {
public:
    explicit Icon(Build& b)
        : p(b), b_(b), kx_(p.w / kGrid), ky_(p.h / kGrid), cx_(kGrid / 2 * b.rw), cy_(kGrid / 2 * b.rh)
    {
        if (!b.drawingML && !b.given(0)) {
            b.shape.adjust[0] = 1400;
        }
        ButtonAdjust(b);
        p.prefix(BevelledFrame());
        if (!b.drawingML) {
            // A binary icon scales with the face inside the bevels.
            const double bevel = std::clamp(b.shape.adjust[0] * 21599.0 / 21600, 0.0, kGrid / 2);
            d_ = kD * (kGrid - 2 * bevel) / kGrid;
        }
    }
    double X(double u) const { return kx_ * (cx_ + u * d_); }
    double Y(double v) const { return ky_ * (cy_ + v * d_); }
    // An arc of radius r (of the icon's half side) from the current point at the angle st.
    void arc(double r, double st, double sw) { p.arc(r * d_, r * d_, st, sw, kx_, ky_); }
    // A closed figure of lines through the points (u, v pairs).
    void figure(std::initializer_list<double> uv)
    {
        const double* q = uv.begin();
        p.move(X(q[0]), Y(q[1]));
        for (size_t i = 2; i + 1 < uv.size(); i += 2) {
            p.line(X(q[i]), Y(q[i + 1]));
        }
        p.close();
        p.end();
    }
    // A closed circle of radius r about (u, v), of four quadrants from the top.
    void circle(double u, double v, double r)
    {
        p.move(X(u), Y(v - r));
        p.quadrant(X(u + r), Y(v));
        p.quadrant(X(u), Y(v + r));
        p.quadrant(X(u - r), Y(v));
        p.quadrant(X(u), Y(v - r));
        p.close();
        p.end();
    }
    // A lock stretches a word equal to the grid's side to the box's edge: each of the icon's
    // words that lands on it exactly (a point of a line or of an arc alike) moves a grid unit
    // back, after the frame's words, which mean the edge.
    void done()
    {
        p.finish();
        const int32_t edge = PlainWord(kGrid);
        for (int i = 2 * BevelledFrame().vertexCount; i < 2 * b_.outline.vertexCount; ++i) {
            if (b_.words[i] == edge) {
                b_.words[i] = edge - 1;
            }
        }
    }
    Pen p;

private:
    static constexpr double kGrid = 21600;
    static constexpr double kD = kGrid * 3 / 8;
    Build& b_;
    double kx_, ky_;  // frame units per grid unit
    double cx_, cy_;  // the box's centre in the locked grid
    double d_ = kD;   // half the icon's side in the grid
};

void HomeIcon(Build& b)
{
    Icon i(b);
    i.figure({0, -1, 0.4, -0.6, 0.4, -0.9, 0.6, -0.9, 0.6, -0.4, 1, 0, 0.75, 0, 0.75, 1, -0.75, 1, -0.75, 0, -1, 0});
    i.figure({-0.2, 0.3, 0.2, 0.3, 0.2, 1, -0.2, 1});
    i.figure({0, -1, 0.4, -0.6, 0.4, -0.9, 0.6, -0.9, 0.6, -0.4, 1, 0, 0, 0, -1, 0});
    i.done();
}

// The question mark: the stem, a hook of 225 degrees over the top between two circles,
// and the dot.
void HelpIcon(Build& b)
{
    Icon i(b);
    i.circle(0, 0.75, 0.15);
    Pen& p = i.p;
    p.move(i.X(-0.15), i.Y(0.45));
    p.line(i.X(-0.15), i.Y(0.05));
    p.straightCubic(i.X(0.177), i.Y(-0.223));
    i.arc(0.25, 45, -225);
    p.line(i.X(-0.55), i.Y(-0.4));
    i.arc(0.55, 180, 225);
    p.straightCubic(i.X(0.15), i.Y(0.15));
    p.line(i.X(0.15), i.Y(0.45));
    p.close();
    p.end();
    i.done();
}

void InformationIcon(Build& b)
{
    Icon i(b);
    i.circle(0, 0, 1);
    i.circle(0, -0.55, 0.15);
    i.figure({-0.25, -0.25, 0.1,   -0.25, 0.1,  0.55, 0.25, 0.55, 0.25,  0.7,
              -0.25, 0.7,   -0.25, 0.55,  -0.1, 0.55, -0.1, -0.1, -0.25, -0.1});
    i.done();
}

void ForwardNextIcon(Build& b)
{
    Icon i(b);
    i.figure({1, 0, -1, -1, -1, 1});
    i.done();
}

void BackPreviousIcon(Build& b)
{
    Icon i(b);
    i.figure({-1, 0, 1, -1, 1, 1});
    i.done();
}

void EndIcon(Build& b)
{
    Icon i(b);
    i.figure({0.5, 0, -1, -1, -1, 1});
    i.figure({0.625, -1, 1, -1, 1, 1, 0.625, 1});
    i.done();
}

void BeginningIcon(Build& b)
{
    Icon i(b);
    i.figure({-0.5, 0, 1, -1, 1, 1});
    i.figure({-1, -1, -0.625, -1, -0.625, 1, -1, 1});
    i.done();
}

// The return arrow: a U from the right arm round the bottom up to the head on the left.
void ReturnIcon(Build& b)
{
    Icon i(b);
    Pen& p = i.p;
    p.move(i.X(0.6), i.Y(-0.6));
    p.line(i.X(1), i.Y(-0.6));
    p.line(i.X(1), i.Y(0.5));
    i.arc(0.5, 0, 90);
    p.line(i.X(-0.3), i.Y(1));
    i.arc(0.5, 90, 90);
    const double head[] = {-0.8, -0.2, -1, -0.2, -0.6, -0.8, -0.2, -0.2, -0.4, -0.2, -0.4, 0.5};
    for (int k = 0; k < 6; ++k) {
        p.line(i.X(head[2 * k]), i.Y(head[2 * k + 1]));
    }
    i.arc(0.1, 180, -90);
    p.line(i.X(0.5), i.Y(0.6));
    i.arc(0.1, 90, -90);
    p.close();
    p.end();
    i.done();
}

void DocumentIcon(Build& b)
{
    Icon i(b);
    i.figure({-0.6, -1, 0.25, -1, 0.6, -0.65, 0.6, 1, -0.6, 1});
    i.figure({0.25, -1, 0.25, -0.65, 0.6, -0.65});
    i.done();
}

void SoundIcon(Build& b)
{
    Icon i(b);
    i.figure({-1, -0.35, -0.45, -0.35, 0.05, -0.85, 0.05, 0.85, -0.45, 0.35, -1, 0.35});
    for (double v : {-1.0, 0.0, 1.0}) {
        i.p.move(i.X(0.3), i.Y(0.6 * v));
        i.p.line(i.X(1), i.Y(v));
        i.p.end();
    }
    i.done();
}

void MovieIcon(Build& b)
{
    Icon i(b);
    i.figure({-1,    -0.2,  -0.7,  -0.2, -0.7, -0.45, -0.35, -0.45, -0.35, -0.8, 0.05,  -0.8, 0.05,
              -0.45, 0.15,  -0.45, 0.15, -0.8, 0.5,   -0.8,  0.5,   -0.45, 0.6,  -0.45, 0.6,  -0.15,
              1,     -0.45, 1,     0.45, 0.6,  0.15,  0.6,   0.45,  -0.7,  0.45, -0.7,  0.2});
    i.done();
}

constexpr int32_t kHomeShading[] = {2, 4, 3, 1, 4, 3, 3};
constexpr int32_t kHelpShading[] = {1, 4, 3, 2, 4, 4};
constexpr int32_t kInformationShading[] = {1, 4, 3, 2, 4, 1, 1};
constexpr int32_t kOneIconShading[] = {2, 4, 3, 1, 4};
constexpr int32_t kTwoIconShading[] = {2, 4, 3, 1, 4, 4};
constexpr int32_t kDocumentShading[] = {2, 4, 3, 1, 3, 4};
constexpr int32_t kSoundShading[] = {2, 4, 3, 1, 4, 4, 4, 4};

}  // namespace

#define KDW_PRESET_BUTTON_ROW(kind, icon, shadingList)                \
    const Row kActionButton##kind{.name = "ActionButton" #kind,       \
                                  .shading = shadingList,             \
                                  .shadingCount = Count(shadingList), \
                                  .locks = true,                      \
                                  .compute = icon};
KDW_PRESET_BUTTON_ROW(Home, HomeIcon, kHomeShading)
KDW_PRESET_BUTTON_ROW(Help, HelpIcon, kHelpShading)
KDW_PRESET_BUTTON_ROW(Information, InformationIcon, kInformationShading)
KDW_PRESET_BUTTON_ROW(ForwardNext, ForwardNextIcon, kOneIconShading)
KDW_PRESET_BUTTON_ROW(BackPrevious, BackPreviousIcon, kOneIconShading)
KDW_PRESET_BUTTON_ROW(End, EndIcon, kTwoIconShading)
KDW_PRESET_BUTTON_ROW(Beginning, BeginningIcon, kTwoIconShading)
KDW_PRESET_BUTTON_ROW(Return, ReturnIcon, kOneIconShading)
KDW_PRESET_BUTTON_ROW(Document, DocumentIcon, kDocumentShading)
KDW_PRESET_BUTTON_ROW(Sound, SoundIcon, kSoundShading)
KDW_PRESET_BUTTON_ROW(Movie, MovieIcon, kOneIconShading)
#undef KDW_PRESET_BUTTON_ROW

}  // namespace kdw_preset
