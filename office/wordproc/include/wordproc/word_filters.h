// The word processor as the painter's filter of word-processor (mode 1) and plain-text
// (mode 32) documents.
#pragma once

// Registers both page calls with the painter: false when its table is full.
bool RegisterWordDocumentFilters();
