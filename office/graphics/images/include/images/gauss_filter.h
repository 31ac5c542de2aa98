// The Gaussian filter of 16-bit engine DIBs: blur, and the unsharp mask built on it.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"

class QGaussFilter {
public:
    static constexpr int kMaxKernelSize = 51;

    QGaussFilter() = default;
    ~QGaussFilter();
    QGaussFilter(const QGaussFilter&) = delete;
    QGaussFilter& operator=(const QGaussFilter&) = delete;

    // The kernel of `radius`: round(1 + 5 radius) weights, made odd; false past 51.
    bool SetRadius(double radius);
    // Blurs a 16-bit DIB: in place (the DIB returned) or, with `intoNew`, into a new DIB.
    // Key pixels keep the key. Null when the kernel or memory cannot be had.
    _tBITMAPINFOHEADER* GetBlur(_tBITMAPINFOHEADER* dib, double radius, uint32_t key, bool intoNew);
    // A new DIB: each channel unblurred × (1 + weight) − blurred × weight, clamped.
    _tBITMAPINFOHEADER* GetUnsharpMask(_tBITMAPINFOHEADER* dib, double radius, double weight, uint32_t key);

    const int* Kernel() const { return kernel_; }
    int Size() const { return size_; }
    int TotalWeight() const { return total_; }

private:
    int* kernel_ = nullptr;
    int size_ = 0;
    int total_ = 0;
};

// 16-bit only; amount 0 … 100, radius amount × 4 / 100. 1 done, 0 not.
int BlurImage(_tBITMAPINFOHEADER* dib, int amount, uint32_t key);
// 16-bit only; the unsharp mask of radius amount × 4 / 100 and weight 1 copied over the DIB.
int SharpenImage(_tBITMAPINFOHEADER* dib, int amount, uint32_t key);
