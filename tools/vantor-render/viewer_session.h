// One document viewed through the engine's interface object, as a UI would: the engine
// started, the document opened, the UI timer answered until the engine is idle, and the
// results it sends (frames, pieces of text, search outcomes) kept for the caller.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document_kind.h"

class evCompObj;
struct png_struct_def;
struct png_info_def;

namespace vantor_render {

// A frame the engine sent: RGB565 pixels, red in the high bits, row after row. The memory
// holds room for the screen bitmap's header before them, so that the engine can compose the
// next frame straight into it.
struct Frame {
    static constexpr size_t kHeaderWords = 20;  // a 16-bit screen bitmap's 40-byte header
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> memory;

    const uint16_t* Pixels() const { return memory.data() + kHeaderWords; }
    uint16_t* Pixels() { return memory.data() + kHeaderWords; }
    size_t PixelCount() const { return static_cast<size_t>(width) * height; }
    bool Empty() const { return width <= 0 || height <= 0 || memory.size() < kHeaderWords + PixelCount(); }
    bool SamePixels(const Frame& other) const
    {
        return width == other.width && height == other.height && !Empty() && !other.Empty() &&
               std::equal(Pixels(), Pixels() + PixelCount(), other.Pixels());
    }
};

// A page's size as shown (turned by its rotation), in points.
struct PageSize {
    double width = 0;
    double height = 0;
};

// A hit of a search: its page and its box on the page as shown, in points.
struct Hit {
    int page = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Where the rows of a page drawn a band at a time go, top to bottom.
class RowSink {
public:
    virtual ~RowSink() = default;
    // Before the first band: the page's size in pixels.
    virtual bool Begin(int32_t width, int32_t height) = 0;
    // The next `count` rows, `width` pixels each (RGB565, red in the high bits).
    virtual bool Rows(const uint16_t* pixels, int32_t count) = 0;
};

// The colours of a picture that has at most 256, in the order first met, and each pixel
// value's place among them.
struct FramePalette {
    static constexpr size_t kPixelValues = 65536;
    static constexpr size_t kLargest = 256;
    FramePalette();
    // Whether the pixels have at most kLargest colours; when they do, the palette is theirs.
    bool Take(const uint16_t* pixels, size_t count);

    std::vector<uint16_t> colours;
    std::unique_ptr<std::array<uint8_t, kPixelValues>> index;  // read only for the colours'
};

// A PNG file written with libpng as its rows come, 8-bit RGB or indices into a palette: the
// file is made by Begin, and complete once Finish says so.
class PngFile : public RowSink {
public:
    explicit PngFile(std::string path) : path_(std::move(path)) {}
    ~PngFile() override;
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;

    // Before Begin: the picture is written as indices into `palette`, which holds every
    // colour of the rows to come and outlives the writing.
    void UsePalette(const FramePalette* palette) { palette_ = palette; }
    bool Begin(int32_t width, int32_t height) override;
    bool Rows(const uint16_t* pixels, int32_t count) override;
    // The picture takes the path's place, only when every row and the file's end were
    // written; false otherwise, and the path is left as it was. Rows go to a temporary
    // file beside it (beside the file a link names), removed when the picture is not
    // finished; a device or a pipe is written in place.
    bool Finish();

private:
    bool OpenTarget();
    void Discard();
    bool WriteEnd();
    // The file closed and libpng's state freed: false when the file was not open or its
    // close failed.
    bool Close();

    std::string path_;
    std::string target_;  // the file the temporary replaces
    std::string temporary_;
    std::FILE* file_ = nullptr;
    ::png_struct_def* png_ = nullptr;
    ::png_info_def* info_ = nullptr;
    std::vector<uint8_t> row_;
    const FramePalette* palette_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t written_ = 0;
    bool failed_ = false;
};

// Writes the frame as a PNG (libpng), with a palette when it has at most 256 colours, else
// as 8-bit RGB: false when the file cannot be written.
bool WritePng(const std::string& path, const Frame& frame);

// When a web page's screen is drawn a band of rows at a time instead of whole, in pixels.
struct BandLimits {
    // A screen past this many pixels (two bytes each) outgrows the engine's whole memory.
    int64_t largestFrame = 32 * 1024 * 1024;
    // The pixels of one band, about.
    int64_t band = 1024 * 1024;
};

class ViewerSession {
public:
    ViewerSession();
    ~ViewerSession();
    ViewerSession(const ViewerSession&) = delete;
    ViewerSession& operator=(const ViewerSession&) = delete;

    // How much of a word processor's document Open reads: all of it, or the first pages the
    // engine opens it with (the rest is read in the background, as the phone's viewer has it).
    enum class Reading { kWhole, kFirstPages };
    // Whether the open draws the first page, as a viewer shows it, or only reads the document
    // (for its text: the first page is drawn when a later request asks for it).
    enum class Drawing { kFirstPage, kNone };
    // Starts the engine and opens `path` as what its content is (a PDF, a page stream or a
    // plain text, whatever its name): false with Error() when either fails.
    bool Open(const std::string& path, Reading reading = Reading::kWhole, Drawing drawing = Drawing::kFirstPage);
    // After an Open of the first pages: reads the rest, then PageCount() counts every page.
    bool ReadTheRest();
    // A test draws a short page over many bands by lowering the limits.
    void SetBandLimits(const BandLimits& limits) { bandLimits_ = limits; }
    DocumentKind Kind() const { return kind_; }
    int PageCount() const { return pageCount_; }
    // The size of page `page` as the engine laid it out: false with Error().
    bool SizeOfPage(int page, PageSize& size);
    // The zoom at which the engine shows the document at `dpi` dots an inch, to the nearest
    // percent.
    int ZoomForResolution(double dpi) const;
    // Page `page` at `zoom` percent, the screen sized to the zoomed page: false with Error().
    // With `continuous` the page, measured a page at a time, is shown in the continuous
    // column, and the column's frame is the result. With `tall`, a web page too tall for a
    // frame of the engine's memory is drawn a band of rows at a time into it instead, and
    // `frame` is left empty.
    bool Render(int page, int zoom, Frame& frame, bool continuous = false, RowSink* tall = nullptr);
    // The hits of `word` (whole word, case kept) in the order shown, found by searching on
    // from the first page until the search comes back to its start.
    bool Find(const std::string& word, std::vector<Hit>& hits);
    // Each page's text, as the engine hands it out for the page (empty for a page without).
    bool Text(std::vector<std::string>& pages);
    // The document saved to `target` through the interface object, in the format of its
    // extension (.docx, .doc, .txt, .pptx, ...): false with Error() when the engine did not save
    // it. A presentation is saved from the slide editor (EditPresentations before Open).
    bool Save(const std::string& target);
    // A presentation opened from now on opens in the slide editor, as the editor app opens it.
    void EditPresentations() { editPresentations_ = true; }
    const std::string& Error() const { return error_; }
    // Whether the engine opened only part of the document (a table past its memory or its
    // sheet), as the status of the first page it drew says.
    bool Cut() const { return cut_; }
    // Whether a page drawn so far left out a picture that did not decode.
    bool PictureNotDrawn() const { return pictureNotDrawn_; }

    // What the result callback keeps.
    void Take(const void* record);

private:
    bool Pump();
    std::string EngineFailure(int32_t code) const;
    bool ClosedByTheEngine();
    // Page `page` was not made: why, in the engine's words when it closed the document.
    bool NotLaidOut(int page);
    // Forgets the frame taken last but keeps its memory for the next: a page's frame is
    // megabytes, and fresh memory is faulted in a page at a time as it is first written.
    void ForgetFrame();
    // Hands the memory of the frame kept to the engine as its screen, the engine's former
    // one being the caller's from then on (or the memory moved).
    void HandScreen();
    // The frame kept takes `count` pixels the engine sent, its header words kept.
    void TakePixels(const uint16_t* pixels, size_t count);
    bool OnlyReadingLeft() const;
    // After the open: the engine driven until it has read every page of the document.
    bool ReadEveryPage(const std::string& path);
    // Whether the slide editor holds the presentation opened (false with Error() if not).
    bool InSlideEditor();
    // The page shown, `width` x `height` pixels at the zoom in place, drawn a band of rows
    // at a time into `sink`: memory for a band, whatever the page's height.
    bool RenderInBands(int page, int32_t width, int32_t height, bool continuous, RowSink& sink);
    // The frame of the view switched to the continuous column and back.
    bool ShowInTheColumn(int page, int zoom);
    bool Failed(const std::string& what);
    // The engine's name for the document: a link to it, in the working folder, with the
    // extension of what it holds (a web page of that extension, its own path).
    bool LinkUnderItsKind(const std::filesystem::path& document, std::string& name);

    evCompObj* object_ = nullptr;
    std::string folder_;
    std::string path_;  // as Open was given it, for messages
    std::string error_;
    DocumentKind kind_ = DocumentKind::kUnknown;
    int startWidth_ = 0;  // the screen the document opened on
    int startHeight_ = 0;
    int pageCount_ = 0;
    bool timerRunning_ = false;
    bool opened_ = false;
    bool openFailed_ = false;
    int32_t openError_ = 0;
    // The engine gave up on the document and closed it, with this code.
    bool closedByEngine_ = false;
    int32_t closingCode_ = 0;
    int pagesRead_ = 0;  // by the background reading so far
    // The frame taken last; its memory is the engine's screen between the engine's frames.
    Frame lastFrame_;
    // The size of a frame the engine reported as not drawn in this render (-1 none).
    int32_t failedWidth_ = -1;
    int32_t failedHeight_ = -1;
    bool cut_ = false;
    bool pictureNotDrawn_ = false;
    // The display mode the last switch left the view in (0 one page, 1 the column).
    int displayMode_ = 0;
    std::vector<std::string> pieces_;
    // The save's result, once the engine sent it.
    bool saveAnswered_ = false;
    // Presentations open in the slide editor (for a save).
    bool editPresentations_ = false;
    int32_t saveCode_ = 0;
    // The box of the hit the last search result showed (page units), and whether it had one.
    int32_t hitBox_[4] = {};
    bool findShown_ = false;  // the step's search result said a hit is shown
    bool hitShown_ = false;   // with a box
    BandLimits bandLimits_;
    // Page units in a point: the PDF adapter's or the page stream's twips.
    double unitsPerPoint_ = 20;
};

}  // namespace vantor_render
