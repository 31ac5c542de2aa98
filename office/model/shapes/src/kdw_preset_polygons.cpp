// Fixed polygons of the binary format: the lightning bolt and the two irregular seals.
#include "kdw_preset.h"

namespace kdw_preset {

namespace {

constexpr int32_t kLightningWords[] = {8458,  0,     0,     3923,  7564,  8416,  4993,  9720, 12197, 13904, 9987, 14934,
                                       21600, 21600, 14768, 12911, 16558, 12016, 11030, 6840, 12831, 6120,  8458, 0};
constexpr int32_t kSeal1Words[] = {
    10800, 5800,  14522, 0,     14155, 5325,  18380, 4457,  16702, 7315, 21097, 8137, 17607, 10475, 21600, 13290, 16837,
    12942, 18145, 18095, 14020, 14457, 13247, 19737, 10532, 14935, 8485, 21600, 7715, 15627, 4762,  17617, 5667,  13937,
    135,   14587, 3722,  11775, 0,     8615,  4627,  7617,  370,   2295, 7312,  6320, 8352,  2295,  10800, 5800};
constexpr int32_t kSeal2Words[] = {11462, 4342,  14790, 0,     14525, 5777,  18007, 3172,  16380, 6532,  21600, 6645,
                                   16985, 9402,  18270, 11290, 16380, 12310, 18886, 15663, 14640, 14350, 14942, 17370,
                                   12157, 15970, 11612, 18842, 9872,  17370, 8700,  19712, 7527,  18125, 4917,  21600,
                                   4805,  18240, 1285,  17825, 3330,  15370, 0,     12877, 3935,  11592, 1172,  8270,
                                   5372,  7817,  4502,  3625,  8550,  6382,  9722,  1887,  11462, 4342};

}  // namespace

const Row kLightningBolt{.name = "LightningBolt", .binaryOutline = Polygon(kLightningWords)};
const Row kIrregularSeal1{.name = "IrregularSeal1", .binaryOutline = Polygon(kSeal1Words)};
const Row kIrregularSeal2{.name = "IrregularSeal2", .binaryOutline = Polygon(kSeal2Words)};

}  // namespace kdw_preset
