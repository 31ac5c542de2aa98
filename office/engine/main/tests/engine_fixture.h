// A scripted UI for the engine: request records, a callback that records every result with
// the fiber it arrived on, the UI timer on a virtual clock, and a test document type.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/gui_events.h"
#include "engine/lifecycle.h"
#include "engine/results.h"

namespace engine_testing {

// One result as the UI saw it; `values` holds the payload's first 32-bit fields.
struct Recorded {
    uint32_t request;
    uint32_t type;
    uint32_t detail;
    int32_t values[3];
    bool onMainFiber;
    int32_t hitBox[4] = {};  // a search result's
    // A bitmap result's pixels and its mark of a frame sent again unchanged.
    const void* bitmap = nullptr;
    uint8_t unchanged = 0;
};

extern std::vector<Recorded> g_results;
// The text of each piece of the document's text the UI was handed, in order ("" for an
// empty piece).
extern std::vector<std::string> g_pieces;
extern uint32_t g_tick;
void RecordResult(void* record);

// The results of one type, in order.
std::vector<Recorded> ResultsOfType(uint32_t type);
// The step of a sweep that refuses each heap request in turn: CI takes every fifth, the
// environment variable `fullVariable` set every one.
long FaultSweepStride(const char* fullVariable);

// The test filter's documents, in the filter mode of ".doc" files: a text file "VTD <pages>
// <error code> <pages at open> <readable>". The open reads one page after another, spending
// `kPageWorkMs` of the virtual clock and yielding after each; an error code fails the open
// with it after the pages. With a number of pages at open, the open reads only those and the
// rest come in the background; with `readable`, the pages after it cannot be read (error
// -2). Page n is kTestPageWidth x (kTestPageHeight + n) twips.
constexpr int kPageWorkMs = 30;
constexpr uint16_t kTestFilterMode = 1;
constexpr int32_t kTestPageWidth = 11906;
constexpr int32_t kTestPageHeight = 16838;
std::string WriteTestDocument(const std::string& name, int pages, int errorCode = 0, int pagesAtOpen = 0,
                              int readable = 0);
// A page stream of `pages` pages with two master pages, saved at page `savedPage`, written
// by the page model's codec (pages alternate A4 and letter, portrait).
std::string WritePageStream(const std::string& name, int pages, int savedPage = 1);
// Writes a picture of width x height pixels of one colour, by the engine's own writers (type
// 1 JPEG, 3 PNG); its bytes, empty when it could not be made.
std::string WritePicture(const std::string& name, int type, int width, int height);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // B_Init through the entry, as the UI starts the engine.
    int Start(int width = 320, int height = 480);
    int Send(uint16_t requestCode);
    // A request of words (page moves, flicks, scrolls).
    int SendWords(uint16_t requestCode, std::initializer_list<int32_t> words);
    int Open(const std::string& path, uint16_t flags = 0);
    // Timer requests (id 0) while the UI timer runs, each after `stepMs` of the clock; at most
    // `limit`. Returns how many were sent.
    int RunTimer(int limit = 1000, uint32_t stepMs = 20);
    bool TimerRunning() const;

    std::string folder;

private:
    std::string previousDirectory;
    // The screen as the test found it: a start sets the engine's screen, which outlives it.
    int32_t previousScreen[2] = {0, 0};
};

}  // namespace engine_testing
