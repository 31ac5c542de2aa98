// The face the page painter sees of the word processor: its page entries for
// word-processor and plain-text documents, and the filter objects behind them.
#pragma once

#include <cstdint>

#include "wordproc/viewer_request.h"

class CConv2TxtFilter;

// The plain-text filter of the open text file, or null.
extern CConv2TxtFilter* s_pConv2TxtFilter;

// Page n of a plain-text file into the request (the first call scans the file): 1, or 0
// with the filter's error word left in the engine status record.
int DezizEvavido_GetPagePtr_Txt(const char* path, int n, ViewerPageRequest* request);
void DezizEvavido_Close_Txt();
