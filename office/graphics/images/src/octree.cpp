#include "images/octree.h"

#include <algorithm>
#include <cstring>

#include "graphics/dib.h"
#include "rt/mem_pool.h"

namespace {

constexpr int kMaxLeaves = 256;

// A tree freed however its frame is left.
struct TreeOwner {
    OctreeBitmap tree;
    ~TreeOwner() { FreeOctree(tree); }
};

// The 6-bit value(s) of an RGB565 pixel.
void PixelChannels(const OctreeBitmap& tree, uint16_t pixel, uint8_t* channels)
{
    uint8_t bgr[3];
    WordToRGB(bgr, pixel);
    if (tree.grey) {
        channels[0] = static_cast<uint8_t>((30 * bgr[2] + 59 * bgr[1] + 11 * bgr[0]) / 400);
        return;
    }
    channels[0] = static_cast<uint8_t>(bgr[2] >> 2);
    channels[1] = static_cast<uint8_t>(bgr[1] >> 2);
    channels[2] = static_cast<uint8_t>(bgr[0] >> 2);
}

void FreeNode(OctreeNode* node)
{
    if (node == nullptr) {
        return;
    }
    for (OctreeNode* child : node->children) {
        FreeNode(child);
    }
    TqFree(node);
}

uint8_t To8Bit(uint32_t value6) { return static_cast<uint8_t>((value6 << 2) | (value6 >> 4)); }

void NumberLeaves(OctreeNode* node, bool grey, uint8_t* palette, int& next)
{
    if (node == nullptr) {
        return;
    }
    if (node->leaf != 0) {
        node->paletteIndex = static_cast<uint8_t>(next);
        uint32_t n = node->pixelCount == 0 ? 1 : node->pixelCount;
        uint8_t* entry = palette + 4 * next;
        if (grey) {
            entry[0] = entry[1] = entry[2] = To8Bit(node->sums[0] / n);
        } else {
            entry[2] = To8Bit(node->sums[0] / n);
            entry[1] = To8Bit(node->sums[1] / n);
            entry[0] = To8Bit(node->sums[2] / n);
        }
        entry[3] = 0;
        ++next;
        return;
    }
    for (OctreeNode* child : node->children) {
        NumberLeaves(child, grey, palette, next);
    }
}

int DepthForEntries(int entries) { return entries > 16 ? 8 : entries < 3 ? 1 : 4; }

void StoreIndex(uint8_t* row, int32_t x, int bits, int index)
{
    switch (bits) {
        case 8: row[x] = static_cast<uint8_t>(index); break;
        case 4:
            row[x >> 1] = (x & 1) == 0 ? static_cast<uint8_t>(index << 4) : static_cast<uint8_t>(row[x >> 1] | index);
            break;
        default:
            if ((x & 7) == 0) {
                row[x >> 3] = 0;
            }
            row[x >> 3] |= static_cast<uint8_t>((index & 1) << (7 - (x & 7)));
            break;
    }
}

}  // namespace

int OctreeChildIndex(const OctreeBitmap& tree, const uint8_t* channels, int level)
{
    const int bit = OctreeBitmap::kLeafLevel - level;
    if (tree.grey) {
        return ((channels[0] >> bit) & 1) != 0 ? 7 : 0;
    }
    return (((channels[0] >> bit) & 1) << 2) | (((channels[1] >> bit) & 1) << 1) | ((channels[2] >> bit) & 1);
}

OctreeNode* CreateOctNode(OctreeBitmap& tree, int level)
{
    auto* node = static_cast<OctreeNode*>(TqCalloc(1, static_cast<int>(sizeof(OctreeNode))));
    if (node == nullptr) {
        return nullptr;
    }
    node->level = static_cast<uint8_t>(level);
    if (level == OctreeBitmap::kLeafLevel) {
        node->leaf = 1;
        ++tree.leaves;
    } else {
        MakeReducible(tree, node);
    }
    return node;
}

void MakeReducible(OctreeBitmap& tree, OctreeNode* node)
{
    node->nextReducible = tree.reducible[node->level];
    tree.reducible[node->level] = node;
}

OctreeNode* GetReducible(OctreeBitmap& tree)
{
    for (int level = OctreeBitmap::kLeafLevel - 1; level >= 0; --level) {
        if (OctreeNode* node = tree.reducible[level]) {
            tree.reducible[level] = node->nextReducible;
            return node;
        }
    }
    return nullptr;
}

bool InsertTree(OctreeBitmap& tree, const uint8_t* channels)
{
    if (tree.root == nullptr && (tree.root = CreateOctNode(tree, 0)) == nullptr) {
        return false;
    }
    OctreeNode* node = tree.root;
    while (node->leaf == 0) {
        int index = OctreeChildIndex(tree, channels, node->level);
        if (node->children[index] == nullptr) {
            tree.building = node;
            node->children[index] = CreateOctNode(tree, node->level + 1);
            if (node->children[index] == nullptr) {
                return false;
            }
        }
        node = node->children[index];
    }
    ++node->pixelCount;
    for (int c = 0; c < (tree.grey ? 1 : 3); ++c) {
        node->sums[c] += channels[c];
    }
    return true;
}

void ReduceTree(OctreeBitmap& tree)
{
    OctreeNode* node = GetReducible(tree);
    if (node == nullptr) {
        return;
    }
    int merged = 0;
    for (OctreeNode*& child : node->children) {
        if (child == nullptr) {
            continue;
        }
        node->pixelCount += child->pixelCount;
        for (int c = 0; c < 3; ++c) {
            node->sums[c] += child->sums[c];
        }
        FreeNode(child);
        child = nullptr;
        ++merged;
    }
    node->leaf = 1;
    tree.leaves -= merged - 1;
}

int MakePaletteTable(OctreeBitmap& tree, uint8_t* palette)
{
    int next = 0;
    NumberLeaves(tree.root, tree.grey, palette, next);
    return next;
}

int QuantizeColor(const OctreeBitmap& tree, const uint8_t* channels)
{
    const OctreeNode* node = tree.root;
    while (node != nullptr && node->leaf == 0) {
        node = node->children[OctreeChildIndex(tree, channels, node->level)];
    }
    return node == nullptr ? 0 : node->paletteIndex;
}

void FreeOctree(OctreeBitmap& tree)
{
    FreeNode(tree.root);
    tree = OctreeBitmap{};
}

_tBITMAPINFOHEADER* MakeOctreeBitmap(_tBITMAPINFOHEADER* target, const _tBITMAPINFOHEADER* source, bool grey)
{
    DibLayout from;
    if (!ReadDibLayout(source, &from) || from.bits != 16) {
        return nullptr;
    }
    TreeOwner owner;
    OctreeBitmap& tree = owner.tree;
    tree.grey = grey;
    uint8_t channels[3] = {};
    for (int32_t y = 0; y < from.height; ++y) {
        const uint8_t* row = from.pixels + static_cast<size_t>(y) * from.rowSize;
        for (int32_t x = 0; x < from.width; ++x) {
            PixelChannels(tree, LoadPixel16(row + 2 * x), channels);
            if (!InsertTree(tree, channels)) {
                return nullptr;
            }
            while (tree.leaves > kMaxLeaves) {
                ReduceTree(tree);
            }
        }
    }
    uint8_t palette[4 * kMaxLeaves] = {};
    int entries = MakePaletteTable(tree, palette);
    int bits = DepthForEntries(entries);
    DibLayout to;
    // A target is reused only when its palette is at least as long: the rows then stay
    // inside its block when the palette shrinks to the entries.
    bool reuse = ReadDibLayout(target, &to) && to.width == from.width && to.height == from.height && to.bits == bits &&
                 to.paletteEntries >= static_cast<uint32_t>(entries);
    _tBITMAPINFOHEADER* result = reuse ? target : MakeDeviceDIB(from.width, from.height, bits);
    if (result == nullptr) {
        return nullptr;
    }
    SetDibColorsUsed(result, static_cast<uint32_t>(entries));
    ReadDibLayout(result, &to);
    std::memcpy(to.palette, palette, 4 * static_cast<size_t>(std::min<uint32_t>(to.paletteEntries, entries)));
    for (int32_t y = 0; y < from.height; ++y) {
        const uint8_t* row = from.pixels + static_cast<size_t>(y) * from.rowSize;
        uint8_t* out = to.pixels + static_cast<size_t>(y) * to.rowSize;
        std::memset(out, 0, to.rowSize);
        for (int32_t x = 0; x < from.width; ++x) {
            PixelChannels(tree, LoadPixel16(row + 2 * x), channels);
            StoreIndex(out, x, bits, QuantizeColor(tree, channels));
        }
    }
    return result;
}
