// The colour-space helpers the colour transforms use: RGB to and from HSV in integers
// (hue 0 to 359, saturation and value 0 to 255), RGB to and from HSL in doubles (0 to 1).
#pragma once

#include <cstdint>

void RGBToHSV(int r, int g, int b, int& h, int& s, int& v);
void HSVToRGB(int h, int s, int v, uint8_t& r, uint8_t& g, uint8_t& b);
void RGBtoHSL(uint8_t r, uint8_t g, uint8_t b, double& h, double& s, double& l);
void HSLtoRGB(double h, double s, double l, double& r, double& g, double& b);
double H2C(double p, double q, double t);
