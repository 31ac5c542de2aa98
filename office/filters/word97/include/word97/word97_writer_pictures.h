// The inline pictures of the Word 97 save: each one's entry in the "Data" stream, a picture
// descriptor (PICF), the shape that shows it and its store entry with the picture's bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CImageAttr;
class CImageObject;
class FennikDoc;

// One inline picture: its box in twips, its place in "Data" and the picture (null: an empty
// frame, drawn as a placeholder).
class CPic {
public:
    static constexpr uint32_t kPicfSize = 68;

    CPic(uint32_t value, int32_t width, int32_t height, std::unique_ptr<CImageAttr> image);
    ~CPic();
    CPic(const CPic&) = delete;
    CPic& operator=(const CPic&) = delete;

    // The 68-byte PICF, `lcb` the whole entry's length.
    void Write(std::string& out, uint32_t lcb) const;
    // The picture's bytes (0 without a picture).
    uint32_t GetExtSize() const;
    // The document's picture type (0 without a picture).
    int GetType() const;
    uint32_t value() const { return dataValue; }
    const CImageAttr* image() const { return picture.get(); }

private:
    uint32_t dataValue;
    int32_t goalWidth;
    int32_t goalHeight;
    std::unique_ptr<CImageAttr> picture;
};

// The inline pictures of a save, in the order of their runs.
class CPicArray {
public:
    CPic& Append(uint32_t value, int32_t width, int32_t height, std::unique_ptr<CImageAttr> image);
    // The "Data" bytes the last picture appended takes: its picture's size and what stands
    // around it (238 for a metafile, 205 for another picture), or 150 without one.
    uint32_t getPicSize() const;
    size_t count() const { return pictures.size(); }

private:
    std::vector<std::unique_ptr<CPic>> pictures;
};

namespace w97 {
// The whole "Data" entry of `picture`, the `number`th inline picture (from 1): the PICF, the
// shape container (a picture frame showing store entry `blip`, 0 for none) and the store
// entry with its picture, appended to `data`. False when the picture's bytes cannot be read
// or memory is short; `data` is then as it was.
bool AppendPictureEntry(std::string& data, const CPic& picture, uint32_t number, uint32_t blip);
// The picture's store entry (`WriteAnchorBSE`): 8 zero bytes without a picture, else the BSE
// record with its BLIP. False as AppendPictureEntry.
bool WriteAnchorBSE(const CPic& picture, std::string& out);
}  // namespace w97
