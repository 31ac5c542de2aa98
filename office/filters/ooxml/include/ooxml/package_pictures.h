// The pictures of an OOXML package: a part's "image" relationship read into memory (or an
// extracted file), decoded into a cropped device bitmap, and the deferred loader drawing
// objects hold so that the painter decodes a picture when it first draws it. Media links
// ("audio", "video") are answered as text only.
//
// Pictures come from package entries and nothing else: an external relationship, a target
// that names no entry, or an empty entry gives no picture, and no file outside the package
// is ever opened, whatever a relationship names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ebase/bstring.h"
#include "ebase/tq_image_loading.h"
#include "ooxml/drawingml_fill.h"

class CChartLoader_officex;
class FennikPackage;
struct tagDrawTarget_Info;
class FennikPackagePictures;

class CImageLoader_officex : public TqImageLoadingBase {
public:
    // Crops are fractions of the picture's width or height cut at that edge.
    CImageLoader_officex(FennikPackagePictures* pictures, const char* partName, const char* relId, double left,
                         double top, double right, double bottom);
    ~CImageLoader_officex() override;

    // The picture for the painter. `colour` is the transparent colour word in and out;
    // `ok` 1 when the bitmap is the caller's to free, 0 when it is the saved copy lent;
    // `useCache` keeps a copy for the next call.
    _tBITMAPINFOHEADER* LoadDisplayImage(tagDrawTarget_Info* target, int32_t& colour, int32_t& ok,
                                         int useCache) override;
    // The picture's bytes (or, with `toFile`, the path of an extracted file), the caller's
    // to free with TqFree; `size` the bytes (0 for a file). Null when there is none.
    void* LoadRawImage(int32_t& size, int toFile) override;
    int DisplayImage() override { return 0; }
    void* GetPackage() override;
    void DeleteSavedImage() override;
    const std::string& GetPartName() const { return partName; }
    const std::string& GetRelID() const { return relId; }
    // Whether this loader serves that picture with those crops.
    bool Serves(const char* part, const char* id) const;
    bool CropsEqual(double left, double top, double right, double bottom) const;

    std::string relId;
    FennikPackagePictures* pictures;
    std::string partName;
    int32_t colourKey = -1;
    double cropTop;
    double cropBottom;
    double cropLeft;
    double cropRight;
    void* savedImage = nullptr;  // TqMalloc'd, owned
    int32_t savedSize = 0;
    int32_t cachedSize = 0;
    int32_t savedColour = -1;
};

// What a ReadBlip gives: the bytes, or the path of the file they went to; TqMalloc'd.
struct FennikBlipData {
    void* data = nullptr;
    int32_t size = 0;  // 0 for a path
};

class FennikPackagePictures {
public:
    explicit FennikPackagePictures(FennikPackage* package) : package(package) {}
    ~FennikPackagePictures();
    FennikPackagePictures(const FennikPackagePictures&) = delete;
    FennikPackagePictures& operator=(const FennikPackagePictures&) = delete;

    // The picture of the named part's "image" relationship `id`: its bytes, or with
    // `toFile` the NUL-terminated path of a file extracted into the package's folder; the
    // caller frees either with TqFree. `info` gets its size. Null when any step finds
    // nothing.
    void* ReadBlip(const char* partName, const char* id, tagIMG_INFO_X& info, bool toFile);
    // The entry name that relationship targets; empty when none.
    BString ReadBlipPath(const char* partName, const char* id);
    // `info` filled from the picture's header: 1 when the relationship was found, else 0.
    int ReadBlipInfo(const char* partName, const char* id, tagIMG_INFO_X& info);
    // The bytes (the caller frees them with TqFree), or null.
    void* ReadRawImage(const char* partName, const char* id);
    // The picture as a device bitmap (the caller's), cropped by the four fractions; null
    // for a missing or unrecognised picture. With a target and no crop, the decode is
    // sized for the target's rectangle.
    _tBITMAPINFOHEADER* ReadImage(tagDrawTarget_Info* target, const char* partName, const char* id, uint32_t* colour,
                                  double left, double top, double right, double bottom);
    // The local path a linked medium names ("audio" when `audio`, else "video"): the text
    // after "file:///", percent-decoded; empty when none. Only text: nothing is opened.
    BString ReadLinkPath(const char* partName, const char* id, bool audio);
    // The loader for that picture and crop: the first of the chain with this part and id
    // when its crops are equal; when they differ, or no loader serves it, a new one at the
    // chain's end. The chain keeps it until deleteAllData.
    CImageLoader_officex* GetImageLoader(const char* partName, const char* id, double left, double top, double right,
                                         double bottom);
    // The loader of the chart behind the named part's "chart" relationship `id`: the first of
    // the chart chain with this part and id, else a new one at the chain's end, which keeps it
    // until deleteAllData. `userPointer` (the document's theme) goes to the chart's renderer.
    CChartLoader_officex* GetChartLoader(const char* partName, const char* id, const void* userPointer);
    // Frees every loader.
    void deleteAllData();

    FennikPackage* package;
    TqImageLoadingBase* imageLoaders = nullptr;  // the chain, owned
    TqImageLoadingBase* chartLoaders = nullptr;  // the chain, owned
};

// The bytes a bitmap takes: header, palette, bit-field masks and unpadded rows.
int32_t FennikDibByteSize(const _tBITMAPINFOHEADER* dib);
// A TqMalloc'd NUL-terminated copy of the text's Latin-1 bytes; null when the pool has no room.
char* FennikPoolCopy(const BString& text);
// `text` with every "%" and two hexadecimal digits replaced by that character.
BString FennikPercentDecode(const BString& text);
