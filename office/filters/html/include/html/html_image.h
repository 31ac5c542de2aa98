// Pictures of `img` and `image` elements (and of the drawings' pictures): the data found
// beside the page or in its archive, a picture frame of the right size at the caret.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ebase/HString.h"
#include "html/html_object.h"

class CImageObject;
class CSavedFileList;
namespace html_picture {
class PendingPicture;
}

// One distinct source a page has loaded: read once, its frames share the table's entry.
struct CHtmlImageRecord {
    CHString src;
    CHString path;
    int32_t pictureId = 0;  // the document's picture table entry
    int32_t width = 0, height = 0;
    int32_t extra = -1;
    int32_t type = 0;
};

// A page's records by their source in lower case: a page of 100,000 pictures looks each up
// at once.
class CHtmlImageCache {
public:
    const CHtmlImageRecord* find(const CHString& src) const;
    void add(const CHtmlImageRecord& record);

private:
    std::vector<CHtmlImageRecord> m_records;
    std::unordered_map<std::string, size_t> m_index;
};

class CHtmlImage : public CHtmlObject {
public:
    // A picture that could not be found or read: 28 x 30 pixels.
    static constexpr int32_t kMissingWidth = 28, kMissingHeight = 30;
    // A side claimed past this, or an area past kLargestArea, reads as a missing picture:
    // no frame of 100,000 x 100,000 pixels is made nor any decoding of it planned.
    static constexpr int32_t kLargestSide = 16384;
    static constexpr int64_t kLargestArea = 64LL << 20;
    // Picture files past this many bytes are not read.
    static constexpr uint32_t kLargestFile = 64u << 20;

    CHtmlImage() : CHtmlObject(kHtmlImage) {}
    // The page's opener: values null when absent; only the size, spacing, border, alignment
    // and source are kept.
    void set(const char* align, const char* alt, const char* border, const char* controls, const char* dynsrc,
             const char* height, const char* hspace, const char* ismap, const char* loop, const char* src,
             const char* style, const char* usemap, const char* vspace, const char* width);
    // What the style gives of the float side and the border.
    void readStyle(const char* style);
    // The new picture frame at the caret in the container; null when none was made.
    CImageObject* loadImage(FennikDoc* doc, CFrame* container, CHtmlPage* page);
    // Sizes (natural size in pixels), places and decorates the frame; null when it could not
    // be placed.
    CImageObject* GetImageFrame(FennikDoc* doc, CFrame* container, CHtmlPage* page, CImageObject* frame, int width,
                                int height);
    // The source resolved against the document's root folder and URL-decoded; 0.
    static int getImagePath(FennikDoc* doc, const char* src, CHString& out);
    // "image_", the frame id and ".jpg" above 8 bits a pixel, else ".png".
    static CHString getTempImageName(FennikDoc* doc, const char* imageRoot, const char* name, int32_t frameId,
                                     int bitDepth);
    int getHtmlHeight() const { return m_nHeight; }
    // The picture of the frame written into `folder` (a save's own), else into the
    // document's root folder + imageRoot + ".files" (in clipboard mode into the copy's
    // clipboard folder); its path, or empty. PNG and JPEG pictures are written as they are
    // stored, others as PNG or JPEG.
    static CHString saveImage(FennikDoc* doc, const char* imageRoot, CImageObject* frame, const char* folder = nullptr);
    // The picture saved as above and how a page refers to it: "cid:" and its entry in
    // `saved` outside clipboard mode, else its path; empty when it was not written.
    static CHString saveImageReference(FennikDoc* doc, const char* imageRoot, CImageObject* frame,
                                       CSavedFileList* saved, const char* folder = nullptr);
    // The page's background picture is not written: empty.
    static CHString saveBackImage(FennikDoc* doc, void* attribute, char kind);
    // The width, a blank, the style word and the colour of the border's style value.
    CHString getBorderAttrString() const;
    // Raised around copying as HTML: pictures go to the clipboard folder.
    static bool& clipboardMode();
    // The pixel size of the picture saved last.
    static int32_t s_HtmlImageSize[2];
    // The writer's fields from a picture frame of the document (the paragraph writer's
    // processImageFrame).
    void processImageFrame(FennikDoc* doc, CImageObject* frame);
    // The img tag's attributes, each " name=\"value\"" (the q: ones unquoted): the picture
    // saved first (imageRoot: the written page's name), referred to by "cid:" and its entry
    // in the saved files when `saved` is given outside clipboard mode, else by its path.
    CHString getAttrString(FennikDoc* doc, const char* imageRoot, CSavedFileList* saved, const char* folder = nullptr);
    // The picture saved while the page is encoded, as it is then: a later change of the
    // frame's picture does not reach a save under way. False when it was not written.
    bool saveForPage(FennikDoc* doc, CHtmlPage* page);
    // The img element of the frame taken by processImageFrame, its picture saved for the page.
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    // The border record of a picture frame: its box's pen made from the element's border
    // (width, style, colour), and the element's border taken back from a frame's box.
    void giveBorderBox(CImageObject& frame) const;
    void takeBorderBox(const CImageObject& frame);

    // The writer's fields.
    CImageObject* m_pSourceFrame = nullptr;  // not owned
    uint8_t m_nAnchorMode = 255, m_nRunAround = 255, m_nOrgType = 255;
    int32_t m_nOrgX = -1, m_nOrgY = -1;
    int32_t m_nShapeId = -1, m_nFillColor = -1;

    CHString m_src;
    int32_t m_nBorder = 0;
    int32_t m_nBorderStyle = 1;
    int32_t m_nBorderColor = 0;
    int32_t m_nWidth = 0, m_nHeight = 0;
    int32_t m_nHSpace = 0, m_nVSpace = 0;
    int32_t m_nLoadResult = 0;
    int32_t m_nAlign = -1;
    uint8_t m_bLoaded = 1;
    uint8_t m_bSaved = 0;  // saveForPage has written the picture; m_src refers to it
    // Set by the drawing reader: the frame keeps a fixed size in twips.
    int32_t m_nFixedWidth = 0, m_nFixedHeight = 0;
    // Set by the drawing reader for a picture of a group: it takes the sized frame (twips)
    // instead of the caret's line and gives it placed, or null with the frame left pending.
    std::function<CImageObject*(html_picture::PendingPicture& frame, int32_t width, int32_t height)> m_place;

private:
    // The size of the picture saved last, when there is one.
    void takeSavedSize();
};
