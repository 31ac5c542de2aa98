// The reader's walks of the document stream: the document container (drawing group,
// master text styles, slide lists, document atom, fonts), the masters and the slides.
#include <algorithm>
#include <new>
#include <vector>

#include "ebase/sv_stream.h"
#include "ppt/msatomdef.h"
#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_loader.h"
#include "ppt/ppt97_text_master.h"
#include "ppt/ppt_progress.h"
#include "ppt97_loader_records.h"
#include "ppt_record_body.h"

namespace {

using ppt97_loader::HeaderFits;
using ppt97_loader::kFirstStepPercent;
using ppt97_loader::ReadBytes;

// The share of the progress the masters and slides end at.
constexpr int32_t kSlidesPercent = 80;
constexpr uint16_t kMasterSchemeListInstance = 6;

// The record at `offset` of the stream, its header read; false when no header fits there.
bool ReadHeaderAt(SvStream& stream, uint32_t offset, DffRecordHeader& header)
{
    if (offset == CPPLoader::kNoOffset || !HeaderFits(offset, stream.Size())) {
        return false;
    }
    stream.Seek(offset);
    stream >> header;
    return true;
}

}  // namespace

int CPPLoader::readDocumentContainer()
{
    SvStream* stream = getDocStream();
    DffRecordHeader document;
    if (stream == nullptr || !ReadHeaderAt(*stream, getDocumentOffset(), document) ||
        document.nRecType() != PPT_PST_Document) {
        return 0;
    }
    m_nContainerType = document.nRecType();
    const int result = readDocumentInfo(document);
    releaseOneSlide();
    return result;
}

int CPPLoader::readDocumentInfo(const DffRecordHeader& document)
{
    SvStream& stream = *m_pDocStream;
    int result = 1;
    ForEachChildRecord(stream, document, [&](const DffRecordHeader& child) {
        ppt::AdvanceOneStep();
        switch (child.nRecType()) {
            case kDrawingGroupRecord: {
                DffRecordHeader group;
                stream >> group;
                if (RecordFits(group, child.EndPos()) && group.nRecType() == kEscherDggContainer) {
                    result = readDrawingBody(group) != 0 ? result : 0;
                }
                break;
            }
            case kTxMasterStyleAtom: readTxMasterStyleAtom(child); break;
            case PPT_PST_SlideListWithText: readSlideListWithText(child); break;
            case PPT_PST_DocumentAtom: readDocAtom(child.nRecLen); break;
            case PPT_PST_Environment: readEnvironment(child); break;
            default: break;
        }
        return true;
    });
    return result;
}

int CPPLoader::readDocAtom(uint32_t length)
{
    const std::vector<uint8_t> body = ReadBytes(*m_pDocStream, length);
    auto atom = std::unique_ptr<CPPDocumentAtom>(new (std::nothrow) CPPDocumentAtom());
    if (atom == nullptr || atom->setData(body.data(), static_cast<uint32_t>(body.size())) == 0) {
        return 0;
    }
    m_pDocumentAtom = std::move(atom);
    return 1;
}

int CPPLoader::readSlideAtom(CPPSlideAtom* atom, uint32_t length)
{
    if (atom == nullptr || m_pDocStream == nullptr) {
        return 0;
    }
    const std::vector<uint8_t> body = ReadBytes(*m_pDocStream, length);
    return atom->setData(body.data(), static_cast<uint32_t>(body.size())) != 0 ? 1 : 0;
}

int CPPLoader::getSlideAtom(int n, CPPSlideAtom* atom)
{
    SvStream* stream = getDocStream();
    DffRecordHeader slide;
    if (atom == nullptr || stream == nullptr || !ReadHeaderAt(*stream, getSlideOffset(n), slide) ||
        slide.nRecType() != PPT_PST_Slide) {
        return 0;
    }
    int found = 0;
    ForEachChildRecord(*stream, slide, [&](const DffRecordHeader& child) {
        if (child.nRecType() != PPT_PST_SlideAtom) {
            return true;
        }
        found = readSlideAtom(atom, child.nRecLen);
        return false;
    });
    return found;
}

// One style atom per text type: a later atom of a type already read takes its place.
int CPPLoader::readTxMasterStyleAtom(const DffRecordHeader& record)
{
    const PptRecordBody body(*m_pDocStream, record);
    auto atom = std::unique_ptr<CPPTTxMasterStyleAtom>(new (std::nothrow) CPPTTxMasterStyleAtom());
    if (atom == nullptr) {
        return 0;
    }
    atom->m_nTextType = record.nRecInstance();
    if (atom->setData(body.bytes().data(), static_cast<uint32_t>(body.bytes().size())) == 0) {
        return 0;
    }
    for (auto& kept : m_masterStyles) {
        if (kept->m_nTextType == atom->m_nTextType) {
            kept = std::move(atom);
            return 1;
        }
    }
    m_masterStyles.push_back(std::move(atom));
    return 1;
}

const CPPTTxMasterStyleAtom* CPPLoader::getMasterStyle(uint16_t textType) const
{
    for (const auto& atom : m_masterStyles) {
        if (atom->m_nTextType == textType) {
            return atom.get();
        }
    }
    return nullptr;
}

// The records after a persist atom up to the next belong to its page: text headers are
// listed, and from the first of them on every record's length counts. Records before the
// first persist atom belong to no page and are passed over.
int CPPLoader::readSlideListWithText(const DffRecordHeader& list)
{
    if (m_nListsRead >= kSlideLists) {
        return 0;
    }
    auto& atoms = m_slideLists[m_nListsRead];
    if (m_nListsRead == kNotesList) {
        m_bHasNotesList = true;
    }
    ++m_nListsRead;
    int result = 1;
    ForEachChildRecord(*m_pDocStream, list, [&](const DffRecordHeader& child) {
        CPPSlidePersistAtom* last = atoms.empty() ? nullptr : atoms.back().get();
        if (child.nRecType() == PPT_PST_SlidePersistAtom) {
            const PptRecordBody body(*m_pDocStream, child);
            auto atom = std::unique_ptr<CPPSlidePersistAtom>(new (std::nothrow) CPPSlidePersistAtom());
            if (atom == nullptr) {
                result = 0;
                return false;
            }
            if (atom->setData(body.bytes().data(), static_cast<uint32_t>(body.bytes().size())) != 0) {
                atom->m_nOffset = child.nFilePos;
                atoms.push_back(std::move(atom));
            }
        } else if (last != nullptr && child.nRecType() == kTextHeaderAtom) {
            if (last->addTextOffset(child.nFilePos) == 0) {
                result = 0;
                return false;
            }
            last->m_nTextLength += child.nRecLen + kRecordHeaderSize;
        } else if (last != nullptr && last->m_pTextOffsets != nullptr) {
            last->m_nTextLength += child.nRecLen + kRecordHeaderSize;
        }
        return true;
    });
    if (&atoms == &m_slideLists[kSlideList]) {
        m_nSlideCount = static_cast<int32_t>(atoms.size());
    }
    return result;
}

int CPPLoader::readEnvironment(const DffRecordHeader& environment)
{
    ForEachChildRecord(*m_pDocStream, environment, [&](const DffRecordHeader& child) {
        if (child.nRecType() == PPT_PST_FontCollection) {
            readFontCollection(child);
        }
        return true;
    });
    return 1;
}

int CPPLoader::readFontCollection(const DffRecordHeader& collection)
{
    int result = 1;
    ForEachChildRecord(*m_pDocStream, collection, [&](const DffRecordHeader& child) {
        if (child.nRecType() != PPT_PST_FontEntityAtom) {
            return true;
        }
        const PptRecordBody body(*m_pDocStream, child);
        auto font = std::unique_ptr<CFontEntityAtom>(new (std::nothrow) CFontEntityAtom());
        if (font == nullptr) {
            result = 0;
            return false;
        }
        // A short entity still holds its place: the font index is the position in the list.
        font->setData(body.bytes().data(), static_cast<uint32_t>(body.bytes().size()));
        m_fonts.push_back(std::move(font));
        return true;
    });
    return result;
}

int CPPLoader::readMasterContainer()
{
    SvStream* stream = getDocStream();
    if (stream == nullptr) {
        return 0;
    }
    const auto& masters = m_slideLists[kMasterList];
    for (size_t i = 0; i < masters.size(); ++i) {
        DffRecordHeader master;
        if (!ReadHeaderAt(*stream, getMasterOffset(static_cast<int>(i + 1)), master) ||
            master.nRecType() != PPT_PST_MainMaster) {
            return 0;
        }
        auto slide = std::unique_ptr<CPPSlide>(new (std::nothrow) CPPSlide());
        if (slide == nullptr) {
            return 0;
        }
        m_masters.push_back(std::move(slide));
        m_nContainerType = master.nRecType();
        m_pCurPersistAtom = masters[i].get();
        readOneMaster(master);
        const int built = createSlideData();
        releaseOneSlide();
        ++m_nSlideCounter;
        if (built == 0) {
            return 0;
        }
    }
    m_pCurPersistAtom = nullptr;
    return 1;
}

// A master's own colour scheme, its text styles and its slide atom; its drawing is passed
// over, so a master page gets no frames from the file.
int CPPLoader::readOneMaster(const DffRecordHeader& master)
{
    CPPSlide& slide = *m_masters.back();
    ForEachChildRecord(*m_pDocStream, master, [&](const DffRecordHeader& child) {
        ppt::AdvanceOneStep();
        switch (child.nRecType()) {
            case PPT_PST_ColorSchemeAtom:
                if (child.nRecInstance() != kMasterSchemeListInstance) {
                    readColorScheme(child, slide.m_colors);
                }
                break;
            case kTxMasterStyleAtom: readTxMasterStyleAtom(child); break;
            case PPT_PST_SlideAtom: readSlideAtom(&slide.m_atom, child.nRecLen); break;
            default: break;
        }
        return true;
    });
    return 1;
}

void CPPLoader::readColorScheme(const DffRecordHeader& record, uint32_t* colors)
{
    const PptRecordBody body(*m_pDocStream, record);
    const std::vector<uint8_t>& bytes = body.bytes();
    for (uint32_t i = 0; i < kSchemeColors; ++i) {
        const size_t at = size_t{i} * 4;
        colors[i] = at + 4 <= bytes.size() ? uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                                                 uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24
                                           : 0;
    }
}

int CPPLoader::readSlide(int n)
{
    SvStream* stream = getDocStream();
    DffRecordHeader slide;
    if (stream == nullptr || !ReadHeaderAt(*stream, getSlideOffset(n), slide) || slide.nRecType() != PPT_PST_Slide) {
        return 0;
    }
    auto atom = std::unique_ptr<CPPSlideAtom>(new (std::nothrow) CPPSlideAtom());
    if (atom == nullptr) {
        return 0;
    }
    m_pCurSlideAtom = std::move(atom);
    m_nContainerType = slide.nRecType();
    m_pCurPersistAtom = m_slideLists[kSlideList][static_cast<size_t>(n - 1)].get();
    int result = 1;
    ForEachChildRecord(*stream, slide, [&](const DffRecordHeader& child) {
        result = readOneContainer(child, 0) != 0 ? result : 0;
        return true;
    });
    useMasterScheme();
    result = createSlideData() != 0 ? result : 0;
    releaseOneSlide();
    m_pCurPersistAtom = nullptr;
    ++m_nSlideCounter;
    if (m_nSlideCount > 0) {
        ppt::StepToPercent(
            static_cast<int32_t>(kFirstStepPercent + int64_t{kSlidesPercent - kFirstStepPercent} * n / m_nSlideCount));
    }
    ppt::AdvanceOneStep();
    return result;
}

// Scheme-indexed colours of a slide resolve to its own scheme, else to its master's.
void CPPLoader::useMasterScheme()
{
    const auto& masters = m_slideLists[kMasterList];
    const uint32_t masterId = m_pCurSlideAtom != nullptr ? m_pCurSlideAtom->m_nMasterId : 0;
    for (size_t i = 0; i < masters.size() && i < m_masters.size(); ++i) {
        if (static_cast<uint32_t>(masters[i]->m_nSlideId) == masterId) {
            std::copy(m_masters[i]->m_colors, m_masters[i]->m_colors + kSchemeColors, m_masterColors);
            return;
        }
    }
    std::fill(m_masterColors, m_masterColors + kSchemeColors, 0);
}

int CPPLoader::readOneContainer(const DffRecordHeader& record, int depth)
{
    SvStream& stream = *m_pDocStream;
    if (!record.IsContainer()) {
        switch (record.nRecType()) {
            case PPT_PST_ColorSchemeAtom:
                readColorScheme(record, m_curColors);
                m_pSlideColors = m_curColors;
                break;
            case kTxMasterStyleAtom: readTxMasterStyleAtom(record); break;
            case PPT_PST_SlideAtom: readSlideAtom(m_pCurSlideAtom.get(), record.nRecLen); break;
            default: break;
        }
        return 1;
    }
    if (depth >= kMaxContainerDepth) {
        return 0;
    }
    int result = 1;
    ForEachChildRecord(stream, record, [&](const DffRecordHeader& child) {
        ppt::AdvanceOneStep();
        if (child.nRecType() == kEscherDggContainer || child.nRecType() == kEscherDgContainer) {
            result = readDrawingBody(child) != 0 ? result : 0;
        } else {
            result = readOneContainer(child, depth + 1) != 0 ? result : 0;
        }
        return true;
    });
    return result;
}

// The drawing group or a drawing read whole, then parsed: the group into the picture
// store and id clusters, a drawing into the page's shapes.
int CPPLoader::readDrawingBody(const DffRecordHeader& record)
{
    const PptRecordBody body(*m_pDocStream, record);
    if (body.bytes().size() != record.nRecLen) {
        return 0;
    }
    const uint8_t* data = body.bytes().data();
    const auto length = static_cast<uint32_t>(body.bytes().size());
    if (record.nRecType() == kEscherDggContainer) {
        const int read = readmsofbtDggContainer(data, length);
        m_bDrawingGroupRead = 1;
        return read;
    }
    return readmsofbtDgContainer(data, length);
}
