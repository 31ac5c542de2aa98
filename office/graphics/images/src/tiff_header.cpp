// The TIFF header, the IFD chain and the entries of one page's description.
#include <algorithm>
#include <set>

#include "images/tiff_codec.h"
#include "rt/engine_context.h"

namespace {

constexpr int kTypeRational = 5;
// A chain longer than this is taken as forged.
constexpr int kMostPages = 65535;

int TypeSize(int type)
{
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7: return 1;
        case 3:
        case 8: return 2;
        case 5:
        case 10:
        case 12: return 8;
        default: return 4;
    }
}

}  // namespace

int TiffLoader::CountPages()
{
    source->seek(source->startOffset, 0);
    uint8_t order[2] = {};
    if (source->Read(order, 2) != 2) {
        return -1;
    }
    if (order[0] == 'I' && order[1] == 'I') {
        source->littleEndian = 1;
    } else if (order[0] == 'M' && order[1] == 'M') {
        source->littleEndian = 0;
    } else {
        return -1;
    }
    source->readShort();
    firstIfd_ = static_cast<uint32_t>(source->readInt());
    std::set<uint32_t> seen;
    uint32_t ifd = firstIfd_;
    int pages = 0;
    // A repeated offset ends the chain: a loop never repeats a page.
    while (ifd != 0 && seen.insert(ifd).second && pages < kMostPages) {
        if (ifd > static_cast<uint32_t>(INT32_MAX) || source->seek(source->startOffset + static_cast<int>(ifd), 0) !=
                                                          source->startOffset + static_cast<int>(ifd)) {
            return pages == 0 ? -1 : pages;
        }
        source->endFlag = 0;
        int entries = source->readShort() & 0xFFFF;
        if (entries == 0 || source->endFlag != 0) {
            return -1;
        }
        source->seek(12 * entries, 1);
        ifd = static_cast<uint32_t>(source->readInt());
        if (source->endFlag != 0) {
            ifd = 0;
        }
        ++pages;
    }
    return pages;
}

bool TiffLoader::ReadTiffHeader(int page)
{
    int pages = CountPages();
    page = std::max(page, 1);
    if (pages < 1 || page > pages) {
        return false;  // a page past the last one is refused
    }
    uint32_t ifd = firstIfd_;
    for (int i = 1; i < page; ++i) {
        source->seek(source->startOffset + static_cast<int>(ifd), 0);
        int entries = source->readShort() & 0xFFFF;
        source->seek(12 * entries, 1);
        ifd = static_cast<uint32_t>(source->readInt());
    }
    source->seek(source->startOffset + static_cast<int>(ifd), 0);
    delete header_;
    header_ = new tagTiffHeader();
    return ReadIfd() && Derive();
}

bool TiffLoader::ReadIfd()
{
    source->endFlag = 0;
    int entries = source->readShort() & 0xFFFF;
    for (int i = 0; i < entries; ++i) {
        if (!ReadEntry() || source->endFlag != 0) {
            return false;
        }
    }
    return true;
}

namespace {

// The values of one entry: from the value field when they fit in it, else from the
// offset (bounded by the data); the source is left after the entry.
bool EntryValues(CImageLoader& source, int type, uint32_t count, std::vector<uint32_t>* values)
{
    int size = TypeSize(type);
    int64_t bytes = static_cast<int64_t>(size) * count;
    int64_t limit = source.end;
    if (count == 0 || bytes > limit) {
        return false;
    }
    bool inField = bytes <= 4;
    if (!inField) {
        uint32_t offset = static_cast<uint32_t>(source.readInt());
        int64_t at = static_cast<int64_t>(source.startOffset) + offset;
        if (at + bytes > limit) {
            return false;
        }
        source.seek(static_cast<int>(at), 0);
    }
    values->clear();
    if (count > 0x100000) {
        return false;
    }
    values->reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t v;
        if (size == 1) {
            v = static_cast<uint32_t>(std::max(source.getChar(), 0));
        } else if (size == 2) {
            v = static_cast<uint32_t>(source.readShort() & 0xFFFF);
        } else if (type == kTypeRational) {
            v = static_cast<uint32_t>(source.readInt());
            values->push_back(v);
            v = static_cast<uint32_t>(source.readInt());
        } else {
            v = static_cast<uint32_t>(source.readInt());
        }
        values->push_back(v);
    }
    return true;
}

}  // namespace

bool TiffLoader::ReadEntry()
{
    int tag = source->readShort() & 0xFFFF;
    int type = source->readShort() & 0xFFFF;
    uint32_t count = static_cast<uint32_t>(source->readInt());
    if (source->endFlag != 0) {
        return false;
    }
    static const int kTagsRead[] = {255, 256, 257, 258, 259, 262, 263, 266, 273, 277, 278, 280,
                                    281, 282, 283, 284, 292, 293, 296, 317, 320, 322, 323, 324};
    if (std::find(std::begin(kTagsRead), std::end(kTagsRead), tag) == std::end(kTagsRead)) {
        source->seek(4, 1);
        return true;  // StripByteCounts, TileByteCounts and the rest are not needed
    }
    std::vector<uint32_t> v;
    int valueField = source->getPos();
    bool read = EntryValues(*source, type, count, &v);
    source->seek(valueField + 4, 0);
    if (!read) {
        // Offsets and maps that do not lie in the data refuse the page; other tags are left.
        return tag != 273 && tag != 324 && tag != 320;
    }
    tagTiffHeader& h = *header_;
    uint32_t first = v[0];
    switch (tag) {
        case 255: h.subfileType = first; break;
        case 256: h.width = static_cast<int32_t>(first & 0xFFFF); return h.width != 0;
        case 257: h.length = static_cast<int32_t>(first & 0xFFFF); return h.length != 0;
        case 258:
            if (count == 1 || ((count == 3 || count == 4) && v[1] == v[0] && v[2] == v[0])) {
                h.bitsPerSample = static_cast<int>(first);
                return first >= 1 && first <= 16;
            }
            return false;
        case 259:
            h.compression = static_cast<int>(first);
            return first == 1 || first == 2 || first == 3 || first == 4 || first == 5 || first == 32773;
        case 262: h.photometric = static_cast<int>(first); return first <= 5 && first != 4;
        case 263: h.threshholding = static_cast<int>(first); break;
        case 266: h.fillOrder = static_cast<int>(first); break;
        case 273: h.stripOffsets = v; break;
        case 277: h.samplesPerPixel = static_cast<int>(first); return first >= 1 && first <= 16;
        case 278:
            h.rowsPerStrip = static_cast<int32_t>(std::min<uint32_t>(first, INT32_MAX));
            h.rowsPerStripSeen = true;
            return first != 0;  // RowsPerStrip 0 would divide by zero
        case 280: h.minSample = static_cast<int>(first); break;
        case 281: h.maxSample = static_cast<int>(first); break;
        case 282:
        case 283: {
            uint32_t* r = tag == 282 ? h.xResolution : h.yResolution;
            r[0] = first;
            r[1] = type == kTypeRational && v.size() > 1 && v[1] != 0 ? v[1] : 1;
            break;
        }
        case 284: h.planarConfig = static_cast<int>(first); return first == 1 || first == 2;
        case 292: h.t4Options = first; break;
        case 293: h.t6Options = first; break;
        case 296: h.resolutionUnit = static_cast<int>(first); break;
        case 317: h.predictor = static_cast<int>(first); return first == 1 || first == 2;
        case 320: h.colorMap.assign(v.begin(), v.end()); break;
        case 322: h.tileWidth = static_cast<int32_t>(first & 0xFFFF); return h.tileWidth != 0;
        case 323: h.tileLength = static_cast<int32_t>(first & 0xFFFF); return h.tileLength != 0;
        case 324: h.tileOffsets = v; break;
        default: break;
    }
    return true;
}

bool TiffLoader::Derive()
{
    tagTiffHeader& h = *header_;
    if ((h.compression == 2 || h.compression == 3) && (h.t4Options & 1) != 0) {
        return false;  // two-dimensional T.4 coding is not decoded
    }
    if (h.planarConfig == 2 && h.samplesPerPixel != 3) {
        return false;
    }
    if (h.planarConfig == 2 && (h.compression != 1 || h.tileWidth != 0)) {
        return false;  // planes are read from uncompressed strips only
    }
    if (h.rowsPerStrip < 0 || h.rowsPerStrip > h.length) {
        h.rowsPerStrip = h.length;
    } else if (h.stripOffsets.size() <= 1 && h.tileWidth == 0) {
        h.length = h.rowsPerStrip;  // a single strip holds only RowsPerStrip rows
    }
    h.bytesPerRow = (static_cast<int64_t>(h.width) * h.bitsPerSample * h.samplesPerPixel + 7) / 8;
    h.stripsPerImage = std::max<int32_t>((h.length + h.rowsPerStrip - 1) / h.rowsPerStrip, 1);
    int64_t samples = h.samplesPerPixel * static_cast<int64_t>(h.bitsPerSample);
    if (h.colorMap.size() < 3u * (1u << std::min(h.bitsPerSample, 16)) && !h.colorMap.empty()) {
        h.colorMap.clear();  // a map shorter than the depth needs is not used
    }
    if (h.tileWidth != 0 || h.tileLength != 0) {
        if (h.tileWidth == 0 || h.tileLength == 0) {
            return false;
        }
        h.tilesAcross = (h.width + h.tileWidth - 1) / h.tileWidth;
        h.tilesDown = (h.length + h.tileLength - 1) / h.tileLength;
        h.bytesPerTileRow = (samples * h.tileWidth + 7) / 8;
        if (h.tileOffsets.empty()) {
            h.tileOffsets = h.stripOffsets;
        }
        if (h.tileOffsets.size() < static_cast<size_t>(h.tilesAcross) * static_cast<size_t>(h.tilesDown)) {
            return false;
        }
    } else {
        size_t needed = static_cast<size_t>(h.stripsPerImage) * (h.planarConfig == 2 ? 3 : 1);
        if (h.stripOffsets.size() < needed) {
            return false;
        }
    }
    return true;
}
