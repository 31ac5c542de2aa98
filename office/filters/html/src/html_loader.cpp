#include "html/html_loader.h"

#include <cstring>
#include <string>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "html/html_charset.h"
#include "html/html_page.h"
#include "html/html_stream.h"
#include "mime/html_util.h"
#include "mime/mime_dec.h"
#include "mime/tq_file.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"

namespace {

constexpr int kDefaultCodePage = 949;
constexpr int32_t kTextOutOfMemory = -1;

uint16_t* NewUnits(size_t count) { return static_cast<uint16_t*>(TqCalloc(count, sizeof(uint16_t))); }

// The text is NUL-terminated for the tokenizer: a NUL inside the page names no character
// and would end the page there, so it is dropped.
uint16_t* WithoutNuls(uint16_t* units, size_t count)
{
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (units[i] != 0) {
            units[kept++] = units[i];
        }
    }
    units[kept] = 0;
    return units;
}

uint16_t* Converted(unsigned codePage, const unsigned char* bytes, int length, size_t room)
{
    uint16_t* units = NewUnits(room);
    if (units == nullptr) {
        return nullptr;
    }
    const int written = CHtmlUtil::MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(bytes), length, units,
                                                       static_cast<int>(room) - 1);
    return WithoutNuls(units, written > 0 ? static_cast<size_t>(written) : 0);
}

bool HeldInMemory()
{
    const unsigned flags = g_FennikThreadAtom.openFlags;
    return (flags & 0xF) == 1 || (flags >> 4 & 0xF) == 1;
}

// The page's sizes are estimated on an A4 page less its margins.
constexpr int kPageWidth = 11906;
constexpr int kPageHeight = 8419;

}  // namespace

void CHtmlLoader::Step(int32_t step)
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.progressDone = std::min(status.progressTotal, status.progressDone + step);
    FennikThreadYield(Tqcontext);
}

CHtmlLoader::CHtmlLoader() : m_pAction(std::make_unique<CHtmlPageAction>()) { m_pPage = m_pAction->page(); }

CHtmlLoader::~CHtmlLoader()
{
    if (!m_bDecoderLent) {
        delete m_pMimeDec;
    }
}

void CHtmlLoader::setMimeDecoder(CMimeDec* decoder)
{
    if (decoder != m_pMimeDec) {
        if (!m_bDecoderLent) {
            delete m_pMimeDec;
        }
        m_pMimeDec = decoder;
        m_bDecoderLent = false;
    }
}

void CHtmlLoader::Feed(CHtmlStream& stream, const CHtmlAction& action, FennikDoc* doc, const uint16_t* text)
{
    int n = 0;
    while (text != nullptr && text[n] != 0) {
        ++n;
    }
    while (g_nHtmlInputPosition < n) {
        uint16_t ch = text[g_nHtmlInputPosition++];
        if (ch == '\n' && action.innermostKind() != kHtmlExtendObject && !action.preformatted()) {
            // The indentation at the start of a line never reaches the tokenizer; in
            // preformatted text it is the text's own, as a script's is.
            stream.SGML_character(doc, ch, text);
            while (g_nHtmlInputPosition < n &&
                   (text[g_nHtmlInputPosition] == ' ' || text[g_nHtmlInputPosition] == '\t')) {
                ++g_nHtmlInputPosition;
            }
            if (g_nHtmlInputPosition >= n) {
                break;
            }
            ch = text[g_nHtmlInputPosition++];
        }
        stream.SGML_character(doc, ch, text);
    }
}

CHtmlPage* CHtmlLoader::processStream(FennikDoc* doc, const uint16_t* text)
{
    m_pStream = std::make_unique<CHtmlStream>(m_pAction.get());
    g_nHtmlInputPosition = 0;
    m_pPage->m_pMimeDec = m_pMimeDec;
    Feed(*m_pStream, *m_pAction, doc, text);
    m_pAction->pushText(doc);
    m_pPage->closeHtml(doc);
    m_pStream->SGML_free();
    g_nHtmlInputPosition = 0;
    return m_pPage;
}

void CHtmlLoader::Prepare(FennikDoc* doc)
{
    m_pPage->SetStyleItem(doc, m_pPage);
    m_pPage->DeleteDisplayNone();
    m_pPage->SetEstimatedWidthHeight(kPageWidth, kPageHeight);
}

CHtmlPage* CHtmlLoader::loadFromClipboard(FennikDoc* doc, const unsigned char* data)
{
    if (data == nullptr) {
        return nullptr;
    }
    std::vector<uint16_t> text;
    for (size_t i = 0; data[i] != 0 || data[i + 1] != 0; i += 2) {
        text.push_back(static_cast<uint16_t>(data[i] | data[i + 1] << 8));
    }
    text.push_back(0);
    CHtmlPage* page = processStream(doc, text.data());
    Prepare(doc);
    return page;
}

CHtmlObject* CHtmlLoader::loadFromFile(FennikDoc* doc, const char* path)
{
    Step(5);
    std::string slashed = path != nullptr ? path : "";
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (slashed.find('/') == std::string::npos) {
        return nullptr;
    }
    // The part before the first '/' is the server root of root-relative references; the
    // document keeps none yet, the conversion that resolves them comes later.
    std::vector<unsigned char> bytes;
    if (HeldInMemory()) {
        Step(5);
        const auto* held = static_cast<const unsigned char*>(g_FennikThreadAtom.openBuffer);
        const int length = held != nullptr ? std::max(g_FennikThreadAtom.openLength, 0) : 0;
        bytes.assign(held, held + length);
    } else {
        CTqFile file;
        if (file.Open(slashed.c_str(), 0) == 0) {
            return nullptr;
        }
        Step(5);
        bytes.resize(file.GetLength());
        const unsigned got = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
        file.Close();
        if (got != bytes.size()) {
            // A page cut by a failed read is not the page: an error, as a file that cannot
            // be opened is.
            return nullptr;
        }
    }
    return loadFromBytes(doc, bytes.data(), static_cast<int>(bytes.size()));
}

CHtmlPage* CHtmlLoader::loadFromBytes(FennikDoc* doc, const unsigned char* bytes, int length)
{
    // Owned here: a refused request the engine unwinds past the parse must not leave it.
    const std::unique_ptr<uint16_t, void (*)(uint16_t*)> text(convertMultiToWide(bytes, length),
                                                              [](uint16_t* units) { TqFree(units); });
    Step(5);
    if (text == nullptr) {
        // The whole page is read in the engine's text, two bytes a character: a page too big
        // for its memory is that, not a malformed page.
        doc->resultCode = kTextOutOfMemory;
        return nullptr;
    }
    if (text.get()[0] == 0) {
        return nullptr;
    }
    Step(5);
    CHtmlPage* page = processStream(doc, text.get());
    Prepare(doc);
    Step(10);
    return page;
}

uint16_t* CHtmlLoader::convertMultiToWide(const unsigned char* bytes, int length)
{
    if (bytes == nullptr || length <= 0) {
        return NewUnits(1);
    }
    if (length == 1) {
        uint16_t* one = NewUnits(2);
        if (one != nullptr) {
            one[0] = bytes[0];
        }
        return one;
    }
    const size_t half = static_cast<size_t>(length) / 2 + 2;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        uint16_t* units = NewUnits(half);
        if (units == nullptr) {
            return nullptr;
        }
        for (int i = 2; i < length; ++i) {
            units[(i - 2) / 2] |= static_cast<uint16_t>(bytes[i] << ((i - 2) % 2 == 0 ? 0 : 8));
        }
        return WithoutNuls(units, static_cast<size_t>(length - 1) / 2);
    }
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
        return Converted(1201, bytes + 2, length - 2, half);
    }
    if (length > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        return Converted(65001, bytes + 3, length - 3, static_cast<size_t>(length) + 1);
    }
    // The detection reads a NUL-terminated text: it sees the page without its NULs, as the
    // tokenizer will.
    std::string text;
    text.reserve(static_cast<size_t>(length));
    std::copy_if(bytes, bytes + length, std::back_inserter(text), [](unsigned char byte) { return byte != 0; });
    const int detected = CHtmlCharset::GetHtmlCodePage(reinterpret_cast<const unsigned char*>(text.c_str()));
    const unsigned codePage = detected == 0 ? kDefaultCodePage : static_cast<unsigned>(detected);
    return Converted(codePage, reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                     text.size() + 3);
}
