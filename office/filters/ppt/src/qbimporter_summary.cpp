// The document summary's user-defined properties: the marked-as-final flag and the
// hyperlink table, paired with the document's hyperlink records.
#include <algorithm>

#include "cfb/load_ole_file.h"
#include "cfb/ole_stream.h"
#include "ebase/sv_stream.h"
#include "ppt/qbimporter.h"
#include "ppt/qbpropread.h"

namespace {

constexpr char kSummaryStream[] = "\005DocumentSummaryInformation";
// D5CDD505-2E9C-101B-9397-08002B2CF9AE, the user-defined properties, as stored.
constexpr uint8_t kUserDefinedSection[kFormatIdSize] = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                                        0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
constexpr char kMarkAsFinal[] = "_MarkAsFinal";
constexpr char kHyperlinks[] = "_PID_HLINKS";
constexpr uint32_t kValuesPerLink = 6;

// The hyperlinks of the table at the item: a blob of a count of values, six a link (four
// integers, address and location). The first value out of place ends the table.
std::vector<QbHyperlinkEntry> ReadHyperlinkTable(QbPropItem& item)
{
    std::vector<QbHyperlinkEntry> links;
    SvStream& stream = *item.Stream();
    uint32_t type = 0;
    uint32_t blobSize = 0;
    uint32_t count = 0;
    stream >> type >> blobSize >> count;
    if (type != kPropBlob || count % kValuesPerLink != 0) {
        return links;
    }
    for (uint32_t i = 0; i < count / kValuesPerLink && !stream.IsEof(); ++i) {
        QbHyperlinkEntry link;
        for (int32_t& value : link.nValue) {
            uint32_t valueType = 0;
            stream >> valueType >> value;
            if (valueType != kPropI4) {
                return links;
            }
        }
        item.nCurrent = stream.Tell();
        if (item.Read(link.aTarget, 0, true) == 0 || item.Read(link.aLocation, 0, true) == 0) {
            return links;
        }
        links.push_back(link);
    }
    return links;
}

}  // namespace

int PptImportManager::ReadDocumentSummaryInformation()
{
    if (m_pOleFile == nullptr) {
        return 0;
    }
    const uint32_t kept = m_pDocStream != nullptr ? m_pDocStream->Tell() : 0;
    auto restore = [&] {
        m_pStream = m_pDocStream;
        if (m_pDocStream != nullptr) {
            m_pDocStream->Seek(kept);
        }
    };
    SvOleStream* summary = m_pOleFile->openStream(kSummaryStream);
    if (summary == nullptr) {
        restore();
        return 0;
    }
    m_pStream = summary;
    QbPropRead properties(*summary, kSummaryStream);
    properties.Read();
    const QbSection* section = properties.GetSection(kUserDefinedSection);
    QbDictionary dictionary(summary);
    if (section != nullptr && section->GetDictionary(dictionary) != 0) {
        if (dictionary.GetProperty(BString(kMarkAsFinal)) != 0) {
            m_bFinal = 1;
        }
        const uint32_t linksId = dictionary.GetProperty(BString(kHyperlinks));
        QbPropItem item;
        if (linksId != 0 && section->GetProperty(linksId, item) != 0) {
            std::vector<QbHyperlinkEntry> links = ReadHyperlinkTable(item);
            m_aHyperlinks.insert(m_aHyperlinks.end(), links.begin(), links.end());
        }
    }
    restore();
    PairHyperlinks();
    restore();
    return 1;
}

// Each hyperlink of the table, in order, takes the id of the next hyperlink record of the
// document's external objects.
void PptImportManager::PairHyperlinks()
{
    DffRecordHeader objects;
    if (m_bDocumentFound == 0 || m_pDocStream == nullptr || m_aHyperlinks.empty() ||
        !FindChild(*m_pDocStream, m_aDocHd, PPT_PST_ExObjList, objects)) {
        return;
    }
    SvStream& stream = *m_pDocStream;
    const auto end = static_cast<uint32_t>(std::min<uint64_t>(objects.EndPos(), stream.Size()));
    for (QbHyperlinkEntry& link : m_aHyperlinks) {
        DffRecordHeader container;
        DffRecordHeader atom;
        if (SeekToRec(stream, PPT_PST_ExHyperlink, end, &container) == 0 ||
            SeekToRec(stream, PPT_PST_ExHyperlinkAtom, static_cast<uint32_t>(container.EndPos()), &atom) == 0) {
            return;
        }
        stream >> link.nId;
        container.SeekToEndOfRecord(stream);
    }
}

const QbHyperlinkEntry* PptImportManager::FindHyperlink(uint32_t id) const
{
    const auto at = std::find_if(m_aHyperlinks.begin(), m_aHyperlinks.end(),
                                 [id](const QbHyperlinkEntry& link) { return link.nId == id; });
    return at != m_aHyperlinks.end() ? &*at : nullptr;
}
