// Colour reduction of a 16-bit engine DIB into a palette DIB of at most 256 colours by
// octree quantisation: 8, 4 or 1 bits per pixel by the number of colours that remain.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"

struct OctreeNode {
    uint8_t level;
    uint8_t leaf;
    uint8_t paletteIndex;
    uint32_t pixelCount;
    uint32_t sums[3];  // one sum in grey mode
    OctreeNode* children[8];
    OctreeNode* nextReducible;
};

struct OctreeBitmap {
    static constexpr int kLeafLevel = 6;
    OctreeNode* root = nullptr;
    OctreeNode* reducible[kLeafLevel] = {};
    int leaves = 0;
    bool grey = false;
    OctreeNode* building = nullptr;
};

// The child index of a 6-bit value (grey) or three 6-bit channels at `level`.
int OctreeChildIndex(const OctreeBitmap& tree, const uint8_t* channels, int level);
OctreeNode* CreateOctNode(OctreeBitmap& tree, int level);
void MakeReducible(OctreeBitmap& tree, OctreeNode* node);
OctreeNode* GetReducible(OctreeBitmap& tree);
// Adds one colour; false when a node cannot be had.
bool InsertTree(OctreeBitmap& tree, const uint8_t* channels);
void ReduceTree(OctreeBitmap& tree);
// Walks the leaves depth first, numbering them and writing their averages (blue, green,
// red, 0) into `palette`; the entries written.
int MakePaletteTable(OctreeBitmap& tree, uint8_t* palette);
int QuantizeColor(const OctreeBitmap& tree, const uint8_t* channels);
void FreeOctree(OctreeBitmap& tree);

// The palette DIB (`target` when its size and depth fit, else a new one) or null for a
// source that is not 16-bit or no memory.
_tBITMAPINFOHEADER* MakeOctreeBitmap(_tBITMAPINFOHEADER* target, const _tBITMAPINFOHEADER* source, bool grey);
