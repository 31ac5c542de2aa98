// The reader's pictures: a `\pict` group's data (hex or `\bin`) written to a file in a
// folder of the import's own, which an image frame standing in the text names; the painter
// decodes it when it first draws the picture.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ebase/bstring.h"
#include "ebase/tq_paths.h"
#include "rtf/rtf.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace rtf {

namespace {

// The table frame stands in its line as a character.
constexpr uint8_t kInLine = 0x01;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// A placeable metafile's header before a Windows metafile's records: its box in
// thousandths of an inch, its checksum the XOR of the ten words before it.
std::string PlaceableHeader(int32_t width, int32_t height)
{
    const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                                1000,   0,      0};
    uint16_t sum = 0;
    std::string out;
    for (const uint16_t w : words) {
        sum ^= w;
        out.push_back(static_cast<char>(w & 0xFF));
        out.push_back(static_cast<char>(w >> 8));
    }
    out.push_back(static_cast<char>(sum & 0xFF));
    out.push_back(static_cast<char>(sum >> 8));
    return out;
}

}  // namespace

int32_t PictureExtent(int32_t goal, int32_t scale)
{
    const int64_t extent = int64_t{std::max(goal, 0) / 100} * std::clamp(scale, 1, 1000);
    return static_cast<int32_t>(std::min<int64_t>(extent, 31680));
}

std::string CRtf::pictureFolder()
{
    if (pictures.empty()) {
        std::string pattern = std::string(TqGetTempPath() != nullptr ? TqGetTempPath() : "./") + "rtf-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            pictures = pattern;
            doc.keepTemporaryFolder(pictures);
        }
    }
    return pictures;
}

bool CRtf::pict_Tag()
{
    // The group's own words and data; its inner groups (their ids and tags) are read past.
    const char* extension = nullptr;
    bool metafile = false;
    int32_t goalWidth = 0, goalHeight = 0, width = 0, height = 0, scaleX = 100, scaleY = 100;
    std::string data;
    int high = -1;
    size_t open = 1;
    while (open > 0) {
        const Token token = scanner.scannerRtfContents(kRunBytes);
        if (token.kind == Token::kEnd) {
            break;
        }
        if (token.kind == Token::kOpen || token.kind == Token::kClose) {
            open += token.kind == Token::kOpen ? 1 : -1;
            continue;
        }
        if (open > 1) {
            if (token.kind == Token::kControl && token.word == Word::kBin) {
                scanner.skipBytes(token.parameter > 0 ? static_cast<uint64_t>(token.parameter) : 0);
            }
            continue;
        }
        if (token.kind == Token::kText) {
            for (const char c : token.text) {
                const int digit = HexDigit(c);
                if (digit < 0) {
                    continue;
                }
                if (high < 0) {
                    high = digit;
                } else {
                    data.push_back(static_cast<char>(high << 4 | digit));
                    high = -1;
                }
            }
            continue;
        }
        const int32_t p = token.parameter;
        switch (token.word) {
            case Word::kBin: data += scanner.readBytes(p > 0 ? static_cast<uint64_t>(p) : 0); break;
            case Word::kPngblip: extension = "png"; break;
            case Word::kJpegblip: extension = "jpg"; break;
            case Word::kEmfblip: extension = "emf"; break;
            case Word::kWmetafile:
                extension = "wmf";
                metafile = true;
                break;
            case Word::kPicw: width = p; break;
            case Word::kPich: height = p; break;
            case Word::kPicwgoal: goalWidth = p; break;
            case Word::kPichgoal: goalHeight = p; break;
            case Word::kPicscalex: scaleX = p; break;
            case Word::kPicscaley: scaleY = p; break;
            default: break;
        }
    }
    groups.pop_back();
    (void)width;
    (void)height;
    if (extension == nullptr || data.empty() || furniture != nullptr || top().text.hidden) {
        return true;  // a kind the painter does not draw, or nothing to draw
    }
    const int32_t frameWidth = PictureExtent(goalWidth, scaleX);
    const int32_t frameHeight = PictureExtent(goalHeight, scaleY);
    if (metafile) {
        data.insert(0, PlaceableHeader(frameWidth, frameHeight));
    }
    const std::string folder = pictureFolder();
    if (folder.empty()) {
        return true;  // no folder for it: the picture is left out
    }
    const std::string path = folder + "/rtf" + std::to_string(++pictureCount) + "." + extension;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return true;
    }
    const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
    if (std::fclose(out) != 0 || !written) {
        std::remove(path.c_str());
        return true;
    }
    if (!PutStrFromData()) {
        return false;
    }
    CLine* line = last != nullptr ? last : createNewLine();
    CPage* page = doc.bodyPages.getPage(1);
    if (line == nullptr || page == nullptr) {
        std::remove(path.c_str());
        return false;
    }
    std::unique_ptr<CImageObject> picture(new CImageObject());
    if (picture == nullptr) {
        std::remove(path.c_str());
        return false;
    }
    picture->m_nType = CFrame::kRect;
    picture->m_flags[1] |= CImageObject::kPictureFrameBit | kInLine;
    picture->m_rcFrame = BRect(0, 0, std::max(frameWidth, 1), std::max(frameHeight, 1));
    picture->m_pPage = page;
    picture->SetPath(BString::fromLatin1(path.c_str()));
    if (doc.assignFrameId(picture.get()) == 0) {
        return false;
    }
    CImageObject* placed = picture.release();
    doc.frameList.insertAtTail(placed);
    paraLargest = std::max(paraLargest, frameHeight);
    return placed->moveAnchorNode(line, static_cast<uint16_t>(line->getCharNum())) != 0;
}

}  // namespace rtf
