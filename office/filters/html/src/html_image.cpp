// Pictures into the document: the source found once per page, its bytes in the document's
// picture table (decoded when a page draws them), a frame sized by the element.
#include "html/html_image.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <strings.h>

#include "html/html_border_shorthand.h"
#include "html/html_declaration_list.h"
#include "html/html_output_stream.h"
#include "html/html_page.h"
#include "html/html_picture_frame.h"
#include "html/html_resource.h"
#include "mime/own_folder.h"
#include "mime/saved_file.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/shape.h"
#include "images/jpeg_codec.h"
#include "images/png_codec.h"
#include "ebase/tq_file.h"
#include "wordproc/app_static.h"
#include "wordproc/drawing/image_reader.h"
#include "rt/mem_pool.h"
#include "images/image_types.h"
#include "wordproc/caret.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/html_util.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/util.h"

namespace {

constexpr int32_t kBodyPaperWidth = 11906;
constexpr int32_t kBodyPaperHeight = 16838;
constexpr double kMissingAspect = 1.142;
constexpr int32_t kAlignLeft = 0, kAlignRight = 1;

int AlignmentOf(const char* value)
{
    if (value == nullptr) {
        return -1;
    }
    if (strcasecmp(value, "left") == 0) {
        return 0;
    }
    if (strcasecmp(value, "right") == 0) {
        return 1;
    }
    for (const char* name : {"absmiddle", "justify", "adjust"}) {
        if (strcasecmp(value, name) == 0) {
            return 3;
        }
    }
    return strcasecmp(value, "center") == 0 || strcasecmp(value, "middle") == 0 ? 2 : -1;
}

int32_t Percent(int32_t base, int32_t percent)
{
    return static_cast<int32_t>(static_cast<int64_t>(base) * std::min(percent, 1000) / 100);
}

// Twips of a declared side: a percentage of the body paper or of the container, pixels
// times 15; 0 when not given.
int32_t SideOf(int32_t value, const CFrame* container, bool horizontal)
{
    if (value < 0) {
        const bool body = container == nullptr || container->m_nType == CFrame::kBasic;
        const int32_t base = body ? (horizontal ? kBodyPaperWidth : kBodyPaperHeight)
                                  : (horizontal ? container->width() : container->height());
        return Percent(base, -value);
    }
    return std::min(value, CHtmlImage::kLargestSide) * 15;
}

bool Plausible(const tagIMG_INFO& info)
{
    return info.width >= 1 && info.height >= 1 && info.width <= CHtmlImage::kLargestSide &&
           info.height <= CHtmlImage::kLargestSide &&
           static_cast<int64_t>(info.width) * info.height <= CHtmlImage::kLargestArea;
}

std::string LowerKey(const CHString& src)
{
    std::string key = static_cast<const char*>(src);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// A frame sharing the record's table entry: one more use of it.
CImageObject* FrameOfRecord(FennikDoc& doc, const CHtmlImageRecord& record)
{
    std::unique_ptr<CImageObject> frame(
        html_picture::NewPictureFrame(doc, nullptr, 0, BString(record.path.operator const char*())));
    CImageAttr* entry = doc.imageArray.Get(record.pictureId);
    if (frame == nullptr || entry == nullptr) {
        return nullptr;
    }
    entry->SetAttribute(1);
    frame->m_nRawID = static_cast<uint16_t>(record.pictureId);
    frame->m_nOpenType = record.type;
    return frame.release();
}

}  // namespace

const CHtmlImageRecord* CHtmlImageCache::find(const CHString& src) const
{
    const auto found = m_index.find(LowerKey(src));
    return found != m_index.end() ? &m_records[found->second] : nullptr;
}

void CHtmlImageCache::add(const CHtmlImageRecord& record)
{
    m_records.push_back(record);
    m_index.emplace(LowerKey(record.src), m_records.size() - 1);
}

void CHtmlImage::set(const char* align, const char*, const char* border, const char*, const char*, const char* height,
                     const char* hspace, const char*, const char*, const char* src, const char* style, const char*,
                     const char* vspace, const char* width)
{
    m_nAlign = AlignmentOf(align);
    m_nBorder = std::clamp(getInteger(border, 0), 0, 1000);
    readStyle(style);
    if (m_nAlign != -1) {
        m_nHorizAlign = m_nAlign;
    }
    m_nHeight = std::max(getInteger(height, 0), -1000);
    m_nWidth = std::max(getInteger(width, 0), -1000);
    m_nHSpace = std::clamp(getInteger(hspace, 0), 0, 10000);
    m_nVSpace = std::clamp(getInteger(vspace, 0), 0, 10000);
    m_src = src != nullptr ? src : "";
}

void CHtmlImage::readStyle(const char* style)
{
    html_declarations::ForEach(style, [&](const std::string& name, const std::string& value) {
        if (name == "float") {
            m_nAlign = strcasecmp(value.c_str(), "left") == 0    ? kAlignLeft
                       : strcasecmp(value.c_str(), "right") == 0 ? kAlignRight
                                                                 : m_nAlign;
        } else if (name == "border") {
            // As the writer gives it back, and as pages set it: width, style and colour.
            const html_border::Shorthand read = html_border::Read(value);
            if (read.width != html_border::Shorthand::kUnset) {
                m_nBorder = std::clamp(read.width / 15, 0, 1000);
            }
            m_nBorderStyle = read.style != html_border::Shorthand::kUnset ? read.style : m_nBorderStyle;
            m_nBorderColor = read.colour != html_border::Shorthand::kUnset ? read.colour : m_nBorderColor;
            m_nBorder = m_nBorderStyle == 0 ? 0 : m_nBorder;
        }
    });
}

int CHtmlImage::getImagePath(FennikDoc* doc, const char* src, CHString& out)
{
    const CHString root = doc != nullptr ? CHString(doc->getHtmlRoot().latin1()) : CHString();
    out = CHtmlUtil::UrlUtf8Decoding(CUtil::getFullPath(src, root, ""));
    return 0;
}

CHString CHtmlImage::getTempImageName(FennikDoc*, const char*, const char*, int32_t frameId, int bitDepth)
{
    return CHString("image_") + CHString(std::to_string(frameId).c_str()) + (bitDepth > 8 ? ".jpg" : ".png");
}

CImageObject* CHtmlImage::loadImage(FennikDoc* doc, CFrame* container, CHtmlPage* page)
{
    if (doc == nullptr || page == nullptr || m_src.IsEmpty() != 0) {
        return nullptr;
    }
    CHtmlText::setCaretToFrame(doc, container);
    if (const CHtmlImageRecord* record = page->m_imageRecords.find(m_src)) {
        m_bLoaded = 1;
        return GetImageFrame(doc, container, page, FrameOfRecord(*doc, *record), record->width, record->height);
    }
    html_resource::Location at;
    std::vector<uint8_t> bytes;
    const CHString reference = page->m_pMimeDec == nullptr ? CHtmlUtil::UrlUtf8Decoding(m_src) : m_src;
    if (html_resource::Locate(doc, *page, reference, at)) {
        html_resource::Read(at, bytes, kLargestFile);
    }
    tagIMG_INFO info{};
    const bool known =
        !bytes.empty() && GetImageInfoPtr(bytes.data(), static_cast<int>(bytes.size()), &info) != 0 && Plausible(info);
    html_picture::PendingPicture frame(
        *doc, known ? html_picture::NewPictureFrame(*doc, bytes.data(), static_cast<int32_t>(bytes.size()),
                                                    BString(at.path.operator const char*()))
                    : nullptr);
    if (frame.get() == nullptr) {
        m_bLoaded = 0;
        return GetImageFrame(doc, container, page, html_picture::NewPictureFrame(*doc, nullptr, 0, BString()),
                             kMissingWidth, kMissingHeight);
    }
    CHtmlImageRecord record;
    record.src = m_src;
    record.path = at.path;
    record.pictureId = frame.get()->m_nRawID;
    record.width = info.width;
    record.height = info.height;
    record.type = frame.get()->m_nOpenType;
    page->m_imageRecords.add(record);
    m_bLoaded = 1;
    return GetImageFrame(doc, container, page, frame.release(), info.width, info.height);
}

CImageObject* CHtmlImage::GetImageFrame(FennikDoc* doc, CFrame* container, CHtmlPage*, CImageObject* picture, int width,
                                        int height)
{
    html_picture::PendingPicture pending(*doc, picture);
    CImageObject* frame = pending.get();
    if (frame == nullptr) {
        return nullptr;
    }
    if (m_bLoaded == 0 || width <= 0) {
        width = kMissingWidth;
        height = kMissingHeight;
    }
    const double aspect = m_bLoaded != 0 && width > 0 ? static_cast<double>(height) / width : kMissingAspect;
    int32_t w = m_nFixedWidth > 0 ? m_nFixedWidth : SideOf(m_nWidth, container, true);
    int32_t h = m_nFixedHeight > 0 ? m_nFixedHeight : SideOf(m_nHeight, container, false);
    if (w == 0 && h == 0) {
        w = width * 15;
        h = height * 15;
    } else if (w == 0) {
        w = static_cast<int32_t>(std::lround(h / aspect));
    } else if (h == 0) {
        h = static_cast<int32_t>(std::lround(w * aspect));
    }
    frame->m_nSpecWidth = m_nWidth != 0 ? m_nWidth : width;
    frame->m_nSpecHeight = m_nHeight != 0 ? m_nHeight : height;
    if (m_nBorder > 0) {
        giveBorderBox(*frame);
    }
    CImageObject* placed = m_place ? m_place(pending, w, h) : html_picture::PlaceInLine(*doc, container, pending, w, h);
    if (placed != nullptr && (m_nAlign == kAlignLeft || m_nAlign == kAlignRight) &&
        html_picture::FloatsBesideText(container)) {
        html_picture::FloatBeside(*doc, *placed, m_nAlign == kAlignRight);
    }
    return placed;
}

void CHtmlImage::giveBorderBox(CImageObject& frame) const
{
    auto box = std::make_unique<CDrawRoundRect>();
    box->setArrowStyle(0);
    box->m_Brush.m_nFillType = 0;  // the picture shows through its box
    CPenObj& pen = box->m_Pen;
    pen.m_nWidth = m_nBorder * 15;
    pen.m_nColor = static_cast<uint32_t>(m_nBorderColor) & 0xFFFFFF;
    // As every reader fills a pen and the page draws it: the dash in the line style, single
    // or compound lines in the line kind.
    const int lineType = getNewLineType(m_nBorderStyle);
    pen.m_nLineStyle = static_cast<uint8_t>(lineType & 0xFF);
    pen.m_nLineKind = static_cast<uint8_t>(lineType >> 8 & 0xFF);
    frame.setDrawObj(box.release());
}

void CHtmlImage::takeBorderBox(const CImageObject& frame)
{
    const auto* box = dynamic_cast<const CDrawRoundRect*>(frame.getDrawObj());
    if (box == nullptr || box->m_Pen.m_nWidth <= 0) {
        return;
    }
    const CPenObj& pen = box->m_Pen;
    m_nBorder = std::max(1, docToPixel(pen.m_nWidth));
    m_nBorderColor = static_cast<int32_t>(pen.m_nColor & 0xFFFFFF);
    m_nBorderStyle = getOldLineType(pen.m_nLineStyle | pen.m_nLineKind << 8);
}

int32_t CHtmlImage::s_HtmlImageSize[2] = {0, 0};

bool& CHtmlImage::clipboardMode()
{
    static bool on = false;
    return on;
}

CHString CHtmlImage::saveBackImage(FennikDoc*, void*, char) { return CHString(); }

CHString CHtmlImage::getBorderAttrString() const
{
    const char* word = m_nBorderStyle == 0                           ? "none "
                       : m_nBorderStyle == 1 || m_nBorderStyle >= 10 ? "solid "
                       : m_nBorderStyle == 3                         ? "dotted "
                       : m_nBorderStyle >= 6 && m_nBorderStyle <= 9  ? "double "
                                                                     : "dashed ";
    return CHString((std::to_string(m_nBorder) + " " + word + html_declarations::ColourText(m_nBorderColor)).c_str());
}

namespace {

// A decoded picture written as JPEG above 8 bits a pixel, else as PNG.
bool WriteBitmap(const CHString& path, const _tBITMAPINFOHEADER* dib)
{
    return dib->biBitCount > 8 ? SaveJPG(path, dib) != 0 : SavePNG(path, dib, 0xFFFFFFFFu) != 0;
}

// The folder's file of the name, else one numbered after it that no file has: a group's
// members all have frame id 0, and one picture must never overwrite another's file.
CHString FreeImagePath(const CHString& folder, const CHString& name)
{
    const std::string path = std::string(static_cast<const char*>(folder)) + "/" + static_cast<const char*>(name);
    if (TqFileExist(CHString(path.c_str())) == 0) {
        return CHString(path.c_str());
    }
    const size_t dot = path.rfind('.');
    std::atomic<int> counter{1};
    return CHString(UnusedNumberedPath(path.substr(0, dot) + "_", path.c_str() + dot, counter).c_str());
}

}  // namespace

CHString CHtmlImage::saveImage(FennikDoc* doc, const char* imageRoot, CImageObject* frame, const char* saveFolder)
{
    if (doc == nullptr || frame == nullptr) {
        return CHString();
    }
    const CHString folder =
        saveFolder != nullptr && saveFolder[0] != '\0' ? CHString(saveFolder)
        : clipboardMode()                              ? CHString(AppStatic().clipboardFolder)
                          : CHString(doc->getHtmlRoot().latin1()) + (imageRoot != nullptr ? imageRoot : "") + ".files";
    s_HtmlImageSize[0] = docToPixel(frame->m_rcFrame.right - frame->m_rcFrame.left);
    s_HtmlImageSize[1] = docToPixel(frame->m_rcFrame.bottom - frame->m_rcFrame.top);
    const CImageAttr* entry = doc->imageArray.Get(frame->m_nRawID);
    const BArray<uint8_t>* bytes =
        entry != nullptr && entry->m_pImage != nullptr ? entry->m_pImage->m_pRawData : nullptr;
    if (bytes == nullptr || bytes->count() == 0 || folder.IsEmpty() != 0) {
        return CHString();
    }
    if (TqFileExist(folder) == 0 && TqMakeDirectory(folder) == 0) {
        return CHString();
    }
    const int type = entry->m_nType;
    bool written = false;
    CHString path;
    if (type == kImagePng || type == kImageJpeg) {
        path =
            FreeImagePath(folder, getTempImageName(doc, imageRoot, nullptr, frame->m_nID, type == kImageJpeg ? 24 : 8));
        written = html_picture::WriteWhole(path, bytes->at(0), bytes->count());
    } else {
        uint32_t effects = 0xFFFFFFFFu;
        _tBITMAPINFOHEADER* dib = CImageReader::LoadBmpImage(type, bytes, &effects, 0, 0, 0);
        if (dib != nullptr) {
            path = FreeImagePath(folder, getTempImageName(doc, imageRoot, nullptr, frame->m_nID, dib->biBitCount));
            written = WriteBitmap(path, dib);
            TqFree(dib);
        }
    }
    // The size is written as the frame has it: one pixel less a side shrank the picture at
    // every save and read back.
    return written ? path : CHString();
}

void CHtmlImage::processImageFrame(FennikDoc*, CImageObject* frame)
{
    m_pSourceFrame = frame;
    if (frame == nullptr) {
        return;
    }
    m_nAnchorMode = frame->isInline() ? 1 : 0;
    if (!frame->isInline() && frame->wrapType() == 1) {
        const int side = frame->alignCode();
        m_nAlign = side == 1 ? 0 : side == 2 ? 1 : -1;
        if (m_nAlign == -1 && frame->m_pPage != nullptr) {
            const int32_t paper = frame->m_pPage->m_paper.m_nWidth;
            m_nAlign = paper - frame->m_rcFrame.right < frame->m_rcFrame.left ? 1 : 0;
        }
    }
    m_nWidth = docToPixel(frame->m_rcFrame.right - frame->m_rcFrame.left);
    m_nHeight = docToPixel(frame->m_rcFrame.bottom - frame->m_rcFrame.top);
    m_nHSpace = docToPixel((frame->m_rcDist.left + frame->m_rcDist.right) / 2);
    m_nVSpace = docToPixel((frame->m_rcDist.top + frame->m_rcDist.bottom) / 2);
    m_nRunAround = static_cast<uint8_t>(frame->wrapType());
    m_nOrgType = frame->m_nHorzRel;
    m_nOrgX = frame->m_nOffsetX;
    m_nOrgY = frame->m_nOffsetY;
    if (const auto* shape = dynamic_cast<const CShape*>(frame->m_pShape)) {
        m_nShapeId = shape->shapeType;
        m_nFillColor = static_cast<int32_t>(shape->m_Brush.m_nForeColor);
    }
    takeBorderBox(*frame);
}

CHString CHtmlImage::saveImageReference(FennikDoc* doc, const char* imageRoot, CImageObject* frame,
                                        CSavedFileList* saved, const char* folder)
{
    const CHString path = saveImage(doc, imageRoot, frame, folder);
    if (clipboardMode() || saved == nullptr || path.IsEmpty() != 0) {
        return path;
    }
    const int index = saved->AddFile(path, path, 0, 0);
    const CSavedFile* file = index >= 0 ? saved->GetAt(index) : nullptr;
    return file != nullptr ? CHString("cid:") + file->GetCID() : path;
}

CHString CHtmlImage::getAttrString(FennikDoc* doc, const char* imageRoot, CSavedFileList* saved, const char* folder)
{
    std::string out;
    const auto quoted = [&](const char* name, const std::string& value) {
        out += std::string(" ") + name + "=\"" + value + "\"";
    };
    if (m_bSaved == 0) {
        m_src = saveImageReference(doc, imageRoot, m_pSourceFrame, saved, folder);
        takeSavedSize();
    }
    quoted("src", static_cast<const char*>(m_src));
    static const char* const kAlignments[] = {"left", "right", "center", "justify"};
    if (m_nAlign >= 0 && m_nAlign <= 3) {
        quoted("align", kAlignments[m_nAlign]);
    }
    quoted("border", std::to_string(m_nBorder));
    for (const auto& [name, value] : {std::pair{"height", m_nHeight}, std::pair{"width", m_nWidth},
                                      std::pair{"hspace", m_nHSpace}, std::pair{"vspace", m_nVSpace}}) {
        if (value != 0) {
            quoted(name, std::to_string(value));
        }
    }
    if (m_nBorder != 0 && !(m_nBorderStyle == 1 && m_nBorderColor == 0)) {
        quoted("style", std::string("border:") + static_cast<const char*>(getBorderAttrString()));
    }
    out += std::string(" q:anchor=") + (m_nAnchorMode != 0 ? "on" : "off");
    out += std::string(" q:ra=") + (m_nRunAround == 1 ? "part" : m_nRunAround == 2 ? "full" : "no");
    out += " q:orgtype=";
    out += m_nOrgType == 1 ? "margin" : m_nOrgType == 0 ? "page" : m_nOrgType == 2 ? "para" : "";
    if (m_nShapeId != -1) {
        out += " q:shapeid=" + std::to_string(m_nShapeId);
    }
    if (m_nFillColor != -1 && m_nFillColor != 0xFFFFFF) {
        out += " q:fillcolor=" + html_declarations::ColourText(m_nFillColor);
    }
    return CHString(out.c_str());
}

void CHtmlImage::takeSavedSize()
{
    if (s_HtmlImageSize[0] != 0 || s_HtmlImageSize[1] != 0) {
        m_nWidth = s_HtmlImageSize[0];
        m_nHeight = s_HtmlImageSize[1];
    }
}

bool CHtmlImage::saveForPage(FennikDoc* doc, CHtmlPage* page)
{
    m_src = saveImageReference(doc, page->m_imageRoot, m_pSourceFrame, &page->m_savedFiles, page->m_imageFolder);
    if (m_src.IsEmpty() != 0) {
        return false;
    }
    takeSavedSize();
    m_bSaved = 1;
    return true;
}

void CHtmlImage::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable*)
{
    stream->writeHtml("<img");
    stream->writeHtml(getAttrString(doc, page->m_imageRoot, &page->m_savedFiles, page->m_imageFolder));
    stream->writeHtml(">");
}
