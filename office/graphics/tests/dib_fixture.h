// Small engine DIBs for the graphics tests, and the bridge to the Python judges (numpy, PIL):
// cases are gathered into one JSON table, one Python process judges the whole table, and its
// answer comes back as one line of numbers per case.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ebase/tq_dib.h"
#include "judge_table.h"

namespace dib_testing {

// The engine floor up for TqMalloc, a scratch folder of this process, and no refusal left
// pending afterwards.
class DibTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Scratch(const std::string& name) const;

private:
    std::string folder_;
};

// Runs `body` while the heap pool refuses its `n`th request from now, inside an escape
// point (a refused small request ends the running operation); the engine's error state is
// reset afterwards. True when the refusal came.
bool WithRefusal(long n, const std::function<void()>& body);

// A DIB owned by the test, freed with TqFree.
class Dib {
public:
    Dib() = default;
    explicit Dib(_tBITMAPINFOHEADER* dib) : dib_(dib) {}
    Dib(Dib&& other) noexcept : dib_(other.dib_) { other.dib_ = nullptr; }
    Dib& operator=(Dib&& other) noexcept;
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    ~Dib();
    _tBITMAPINFOHEADER* get() const { return dib_; }
    _tBITMAPINFOHEADER* release();
    explicit operator bool() const { return dib_ != nullptr; }

private:
    _tBITMAPINFOHEADER* dib_ = nullptr;
};

// A width x height DIB of `bits` (1, 4, 8 or 16) whose pixel bytes and palette are filled
// from `seed`; a palette of `entries` when fewer than the depth holds (0: all), so indexes
// past a short palette occur.
Dib MakeDib(int width, int height, int bits, uint32_t seed, uint32_t entries = 0);
// A 16-bit DIB with every pixel `value`.
Dib SolidDib(int width, int height, uint16_t value);
// An 8-bit single-plane DIB (alpha or grey) of pseudo-random levels that include 0 and 255.
Dib AlphaDib(int width, int height, uint32_t seed);

// The pixel words of a 16-bit DIB, rows top first.
std::vector<uint16_t> Pixels16(const _tBITMAPINFOHEADER* dib);
// A copy of the whole block (header to last row).
std::string BlockBytes(const _tBITMAPINFOHEADER* dib);

// The JSON object a judge reads for a DIB: width, height, bits, palette (blue, green, red,
// reserved entries) and the rows as hex text.
std::string DibJson(const _tBITMAPINFOHEADER* dib);

// Fields of a JSON object from "name", value pairs already in JSON form.
std::string Json(std::initializer_list<std::pair<const char*, std::string>> fields);
std::string Num(long long value);

}  // namespace dib_testing
