#include "ooxml/color_space.h"

namespace {

constexpr double kOneSixth = 1.0 / 6.0;
constexpr double kOneThird = 1.0 / 3.0;
constexpr double kTwoThirds = 2.0 / 3.0;

// x / 255 rounded, by the shift form that keeps to integers.
uint8_t Scaled(int x) { return static_cast<uint8_t>((x + 128 + (x >> 8)) >> 8); }

}  // namespace

void RGBToHSV(int r, int g, int b, int& h, int& s, int& v)
{
    int k = 0;
    int largest = r;
    int middle = g;
    int smallest = b;
    if (r >= g) {
        if (g >= b) {
            k = 0, largest = r, middle = g, smallest = b;
        } else if (b >= r) {
            k = 4, largest = b, middle = r, smallest = g;
        } else {
            k = 5, largest = r, middle = b, smallest = g;
        }
    } else if (r >= b) {
        k = 1, largest = g, middle = r, smallest = b;
    } else if (g >= b) {
        k = 2, largest = g, middle = b, smallest = r;
    } else {
        k = 3, largest = b, middle = g, smallest = r;
    }
    v = largest;
    if (largest == smallest) {
        h = 0;
        s = 0;
        return;
    }
    const int span = largest - smallest;
    const int t = (k % 2) != 0 ? largest - middle : middle - smallest;
    h = 60 * k + (60 * t) / span;
    s = 255 * span / largest;
}

void HSVToRGB(int h, int s, int v, uint8_t& r, uint8_t& g, uint8_t& b)
{
    if (s == 0) {
        r = g = b = static_cast<uint8_t>(v);
        return;
    }
    const int k = h / 60;
    const int f = h % 60;
    const int x = (k % 2) == 0 ? v * (255 - (s * (60 - f)) / 60) : v * (255 - (s * f) / 60);
    const uint8_t value = static_cast<uint8_t>(v);
    const uint8_t mid = Scaled(x);
    const uint8_t low = Scaled(v * (255 - s));
    switch (k) {
        case 0: r = value, g = mid, b = low; break;
        case 1: r = mid, g = value, b = low; break;
        case 2: r = low, g = value, b = mid; break;
        case 3: r = low, g = mid, b = value; break;
        case 4: r = mid, g = low, b = value; break;
        case 5: r = value, g = low, b = mid; break;
        default: break;
    }
}

void RGBtoHSL(uint8_t r, uint8_t g, uint8_t b, double& h, double& s, double& l)
{
    const double red = r / 255.0;
    const double green = g / 255.0;
    const double blue = b / 255.0;
    const double mx = red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
    const double mn = red < green ? (red < blue ? red : blue) : (green < blue ? green : blue);
    l = (mx + mn) * 0.5;
    const double d = mx - mn;
    if (d == 0) {
        h = 0;
        s = 0;
        return;
    }
    if (mx == red) {
        h = (green - blue) / (6 * d);
    } else if (mx == green) {
        h = (blue - red) / (6 * d) + kOneThird;
    } else {
        h = (red - green) / (6 * d) + kTwoThirds;
    }
    if (h < 0) {
        h += 1;
    }
    s = l < 0.5 ? d / (2 * l) : d / (2 - 2 * l);
}

double H2C(double p, double q, double t)
{
    if (t < kOneSixth) {
        return q + (p - q) * 6 * t;
    }
    if (t < 0.5) {
        return p;
    }
    if (t < kTwoThirds) {
        return q + (p - q) * (kTwoThirds - t) * 6;
    }
    return q;
}

void HSLtoRGB(double h, double s, double l, double& r, double& g, double& b)
{
    if (s == 0) {
        r = g = b = l;
        return;
    }
    const double p = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double q = 2 * l - p;
    r = H2C(p, q, h > kTwoThirds ? h - kTwoThirds : h + kOneThird);
    g = H2C(p, q, h);
    b = H2C(p, q, h >= kOneThird ? h - kOneThird : h + kTwoThirds);
}
