#include "model/kdw_link.h"

#include <algorithm>

#include "kdw_lists.h"

using kdw::CountOf;

namespace {

// A string's length as the 16-bit count a record stores.
int16_t Length16(const BString& s) { return static_cast<int16_t>(std::min<uint32_t>(s.length(), INT16_MAX)); }
}  // namespace

int KDWHyperLink::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> linkKind >> targetLength;
    uint32_t n = CountOf(targetLength);
    if (!body.Fits(n, 2)) {
        n = body.Left() / 2;
    }
    body.Text(target, n);
    targetLength = static_cast<int16_t>(n);
    body >> page;
    return static_cast<int>(body.Consumed());
}

int KDWHyperLink::Write(KDWStream* stream)
{
    targetLength = Length16(target);
    *stream << linkKind << targetLength;
    stream->Write(target, static_cast<uint32_t>(targetLength));
    *stream << page;
    return 5 + 2 * targetLength;
}

int KDWBookMark::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> x >> y >> nameLength;
    uint32_t n = CountOf(nameLength);
    if (!body.Fits(n, 2)) {
        n = body.Left() / 2;
    }
    body.Text(name, n);
    nameLength = static_cast<int16_t>(n);
    return static_cast<int>(body.Consumed());
}

int KDWBookMark::Write(KDWStream* stream)
{
    nameLength = Length16(name);
    return KDWWriteFramed(stream, kKDWBookMark, [&] {
        *stream << x << y << nameLength;
        stream->Write(name, static_cast<uint32_t>(nameLength));
    });
}

int KDWTag::SetParagraphInfo(int32_t first, const _TqRect& rect, uint8_t align, int32_t v1, int32_t v2, int32_t v3,
                             uint8_t last)
{
    if (paragraph == nullptr) {
        paragraph = KDWNew<KDWParagraph>();
        if (paragraph == nullptr) {
            return 0;
        }
    }
    *paragraph = KDWParagraph{first, rect, align, {v1, v2, v3}, last};
    hasParagraph = 1;
    return 1;
}

int KDWTag::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> x >> y >> width >> height >> tagKind >> hasParagraph;
    KDWDelete(paragraph);
    paragraph = nullptr;
    if (tagKind == 4 && hasParagraph != 0 && body.Left() >= 34) {
        paragraph = KDWNew<KDWParagraph>();
        if (paragraph != nullptr) {
            KDWParagraph& p = *paragraph;
            body >> p.first >> p.rect >> p.align >> p.values[0] >> p.values[1] >> p.values[2] >> p.last;
        }
    }
    if (paragraph == nullptr) {
        hasParagraph = 0;
    }
    return static_cast<int>(body.Finish());
}

int KDWTag::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWTag, [&] {
        *stream << x << y << width << height << tagKind
                << static_cast<uint8_t>(paragraph != nullptr ? hasParagraph : 0);
        if (paragraph != nullptr) {
            const KDWParagraph& p = *paragraph;
            *stream << p.first << p.rect << p.align << p.values[0] << p.values[1] << p.values[2] << p.last;
        }
    });
}

int KDWMediaLink::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> x >> y >> width >> height >> mediaKind >> pathLength;
    uint32_t n = body.Fits(pathLength, 2) ? pathLength : body.Left() / 2;
    body.Text(path, n);
    pathLength = n;
    body.Finish();
    return static_cast<int>(21 + 2 * pathLength);
}

int KDWMediaLink::Write(KDWStream* stream)
{
    pathLength = path.length();
    return KDWWriteFramed(stream, kKDWMediaLink, [&] {
        *stream << x << y << width << height << mediaKind << pathLength;
        stream->Write(path, pathLength);
    });
}

int KDWPdfContent::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    TqFree(data);
    data = nullptr;
    body >> value >> dataLength;
    data = body.Bytes(dataLength);
    if (data == nullptr) {
        dataLength = 0;
    }
    return static_cast<int>(body.Finish());
}

int KDWPdfContent::Write(KDWStream* stream)
{
    uint32_t n = data != nullptr ? dataLength : 0;
    stream->WriteCommonHeader(kKDWPdfContent, 8 + n);
    *stream << value << n;
    stream->Write(data, n);
    return static_cast<int>(n + 12);
}

uint32_t KDWPdfObject::ValueSize() const
{
    switch (objectKind) {
        case 0:
        case 1: return 4;
        case 2:
        case 9: return 8;
        case 3:
        case 4:
        case 10: return 4 + (bytes != nullptr ? byteLength : 0);
        default: return 0;
    }
}

int KDWPdfObject::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    TqFree(bytes);
    bytes = nullptr;
    byteLength = 0;
    body >> objectKind;
    if (objectKind == 0 || objectKind == 1) {
        body >> intValue;
    } else if (objectKind == 2) {
        body >> realValue;
    } else if (objectKind == 9) {
        body >> objectNumber >> generation;
    } else if (HasBytes(objectKind)) {
        uint32_t n = 0;
        body >> n;
        bytes = body.Bytes(n);
        byteLength = bytes != nullptr ? n : 0;
    }
    return static_cast<int>(body.Finish());
}

int KDWPdfObject::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWPdfObject, [&] {
        *stream << objectKind;
        if (objectKind == 0 || objectKind == 1) {
            *stream << intValue;
        } else if (objectKind == 2) {
            *stream << realValue;
        } else if (objectKind == 9) {
            *stream << objectNumber << generation;
        } else if (HasBytes(objectKind)) {
            uint32_t n = bytes != nullptr ? byteLength : 0;
            *stream << n;
            stream->Write(bytes, n);
        }
    });
}
