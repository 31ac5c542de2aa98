// What the HWP object tests judge: the text of a frame's lines, a table's cells, the body's
// text and objects, and a picture's stored bytes decoded against PIL's pixels.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ebase/bgarray.h"
#include "wordproc/char_set.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"

namespace hwp_testing {

// The text of a frame's lines, paragraph ends as '|'.
inline std::string FrameText(CFrame* frame)
{
    std::string out;
    CLineList* lines = frame != nullptr ? frame->lineList() : nullptr;
    for (CLine* line = lines != nullptr ? lines->getFirst() : nullptr; line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const uint16_t code = line->getCharSet(i)->code;
            out += code == 10 ? '|' : code < 128 ? static_cast<char>(code) : '?';
        }
    }
    return out;
}

inline std::vector<BRect> CellRects(const CFrame& tableFrame)
{
    std::vector<BRect> out;
    const auto* table = static_cast<const CBTable*>(tableFrame.m_pContent);
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            out.push_back(cell->m_pFrame->m_rcFrame);
        }
    }
    return out;
}

inline std::vector<std::string> CellTexts(const CFrame& tableFrame)
{
    std::vector<std::string> out;
    const auto* table = static_cast<const CBTable*>(tableFrame.m_pContent);
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            out.push_back(FrameText(cell->m_pFrame));
        }
    }
    return out;
}

// The body's paragraphs, the objects' anchors left out.
inline std::vector<std::string> BodyTexts(FennikDoc* doc)
{
    std::vector<std::string> out(1);
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c->getLinkType() != CCharSet::kAnchor && c->code != 10) {
                out.back().push_back(c->code < 128 ? static_cast<char>(c->code) : '?');
            }
        }
        if (line->endsWithParagraphMark()) {
            out.emplace_back();
        }
    }
    out.pop_back();
    return out;
}
// The body's objects in the order they were anchored.
inline std::vector<CFrame*> BodyFrames(FennikDoc* doc)
{
    std::vector<CFrame*> out;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        out.push_back(f);
    }
    return out;
}

// The stored bytes of a picture frame's image, empty without one.
inline std::string PictureBytes(FennikDoc* doc, const CFrame* frame)
{
    const auto* image = dynamic_cast<const CImageObject*>(frame);
    if (image == nullptr || image->m_nRawID == 0) {
        return {};
    }
    const CImageAttr* entry = doc->imageArray.Get(image->m_nRawID);
    const BArray<uint8_t>* raw = entry != nullptr && entry->m_pImage != nullptr ? entry->m_pImage->m_pRawData : nullptr;
    return raw == nullptr || raw->count() == 0 ? std::string()
                                               : std::string(reinterpret_cast<const char*>(raw->at(0)), raw->count());
}

// A colour as the screen's 16-bit pixels keep it: 5 bits of red, 6 of green, 5 of blue.
inline uint16_t Rgb565(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// The picture's bytes decoded by the document's image reader at their own size, each pixel
// in 16 bits, rows from the top; empty when they do not decode to a 16-bit bitmap.
inline std::vector<std::vector<uint16_t>> DecodedRows(const std::string& bytes, int32_t width, int32_t height)
{
    BArray<uint8_t> data;
    if (bytes.empty() || data.resize(static_cast<uint32_t>(bytes.size())) == 0) {
        return {};
    }
    std::copy(bytes.begin(), bytes.end(), data.at(0));
    uint32_t effects = 0xFFFFFFFF;
    _tBITMAPINFOHEADER* dib = CImageReader::LoadBmpImage(0, &data, &effects, width, height, 0);
    std::vector<std::vector<uint16_t>> rows;
    if (dib != nullptr && dib->biBitCount == 16 && dib->biWidth == width && std::abs(dib->biHeight) == height) {
        const auto* pixels = reinterpret_cast<const uint8_t*>(dib) + dib->biSize + (dib->biCompression == 3 ? 12 : 0);
        const int stride = TqROWSIZE(dib, 4);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = pixels + static_cast<ptrdiff_t>(dib->biHeight > 0 ? height - 1 - y : y) * stride;
            rows.emplace_back();
            for (int32_t x = 0; x < width; ++x) {
                rows.back().push_back(static_cast<uint16_t>(row[2 * x] | row[2 * x + 1] << 8));
            }
        }
    }
    TqFree(dib);
    return rows;
}

// Whether two pictures' 16-bit pixels differ by at most one step of each channel, as the
// screen's dithering of a picture's colours leaves them.
inline bool WithinADitherStep(const std::vector<std::vector<uint16_t>>& ours,
                              const std::vector<std::vector<uint16_t>>& judged)
{
    if (ours.size() != judged.size()) {
        return false;
    }
    for (size_t y = 0; y < ours.size(); ++y) {
        if (ours[y].size() != judged[y].size()) {
            return false;
        }
        for (size_t x = 0; x < ours[y].size(); ++x) {
            for (const auto& [shift, mask] : {std::pair{11, 0x1F}, std::pair{5, 0x3F}, std::pair{0, 0x1F}}) {
                if (std::abs((ours[y][x] >> shift & mask) - (judged[y][x] >> shift & mask)) > 1) {
                    return false;
                }
            }
        }
    }
    return true;
}

// PIL's rows of "RRGGBB" pixels, each in 16 bits.
inline std::vector<std::vector<uint16_t>> JudgedRows(const std::string& joined)
{
    std::vector<std::vector<uint16_t>> out;
    std::istringstream in(joined);
    for (std::string row; std::getline(in, row, ',');) {
        out.emplace_back();
        for (size_t x = 0; x + 6 <= row.size(); x += 6) {
            const uint32_t rgb = static_cast<uint32_t>(std::stoul(row.substr(x, 6), nullptr, 16));
            out.back().push_back(Rgb565(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
    }
    return out;
}

}  // namespace hwp_testing
