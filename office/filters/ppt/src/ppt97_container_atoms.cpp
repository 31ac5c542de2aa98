// The atoms of documents, slides and notes whose bodies the container builds from a page, a
// shape or an atom object: document, slide, notes and slide-persist atoms, placeholders,
// colour schemes, master styles, view settings, names and program tag data.
#include <cstring>

#include "fcommon/tqutil.h"
#include "ppt/ppt97_atoms.h"
#include "ppt/ppt97_container.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"
#include "ppt97_container_tables.h"

namespace {

constexpr uint32_t kBuilderDefaultMasterId = 0x80000001;
constexpr uint32_t kBuilderSlideFlagsBase = 0x300C0000;
constexpr uint32_t kBuilderPptxMasterFlags = 0x300C0003;
constexpr uint32_t kBuilderDefaultMasterFlags = 0x300C0007;
constexpr uint32_t kBuilderNotesIdBase = 0x100;
constexpr int32_t kBuilderMasterLayout = 3;
constexpr int32_t kBuilderBlankLayout = 16;

// The notes id of a slide with notes: the slide's place above 0x100, which the notes list
// writes for the same slide (page number + 255), also past the 256th slide.
uint32_t BuilderNotesIdOfPage(const CPage* page)
{
    return static_cast<uint32_t>(page->m_nPageNum - 1) + kBuilderNotesIdBase;
}

// The tag names and the main master's name, as UTF-16 units.
constexpr char16_t kBuilderProgTagShape[] = u"___PPT9";
constexpr char16_t kBuilderProgTagDocument[] = u"___PPT10";
constexpr char16_t kBuilderMasterName[] = u"\uAE30\uBCF8 \uB514\uC790\uC778";

}  // namespace

int CPPTContainer::AddViewInfoAtom(unsigned long value)
{
    static constexpr int32_t kSlideView[12] = {94, 100, 94, 100, 0, 51862408, 1283856, 806143311, 0, 0, -96, -534};
    static constexpr int32_t kNotesView[12] = {100, 100, 100, 100, 1283900, 806127478, 1288560, 51897780, 0, 0, 0, 0};
    uint8_t body[52] = {};
    const int32_t* words = value == 0 ? kSlideView : kNotesView;
    for (uint32_t i = 0; i < 12; ++i) {
        TqUtil::setInt(body, 4 * i, words[i]);
    }
    body[48] = value == 0 ? 1 : 0;
    body[49] = value == 0 ? 0 : 1;
    body[50] = 19;
    return AddFixedAtom(kPPTViewInfoAtom, body, sizeof body);
}

int CPPTContainer::AddColorSchemeAtom(unsigned long value)
{
    const auto scheme = static_cast<long>(value);
    const uint32_t* colors = ppt97_records::ColorSchemeOf(scheme);
    uint8_t body[4 * ppt97_records::kPPTColorSchemeColors];
    for (uint32_t i = 0; i < ppt97_records::kPPTColorSchemeColors; ++i) {
        // 0x00BBGGRR: red in the first byte.
        body[4 * i] = static_cast<uint8_t>(colors[i] >> 16);
        body[4 * i + 1] = static_cast<uint8_t>(colors[i] >> 8);
        body[4 * i + 2] = static_cast<uint8_t>(colors[i]);
        body[4 * i + 3] = 0;
    }
    return AddFixedAtomAs(kPPTColorSchemeAtom, 0, scheme == -1 ? 1 : 6, body, sizeof body);
}

int CPPTContainer::AddTextMasterStyleAtom(unsigned long value)
{
    if (m_nType == kPPTDocument) {
        return AddFixedAtomAs(kPPTTextMasterStyleAtom, 0, 4, ppt97_records::DocumentMasterStyle().bytes,
                              ppt97_records::DocumentMasterStyle().length);
    }
    const ppt97_records::PPTMasterStyleBody style = ppt97_records::MasterStyleOf(value);
    if (style.bytes == nullptr) {
        return 0;
    }
    return AddFixedAtomAs(kPPTTextMasterStyleAtom, 0, static_cast<uint16_t>(value), style.bytes, style.length);
}

int CPPTContainer::createDocumentAtom(CPPDocumentAtom* atom)
{
    if (atom == nullptr) {
        return 0;
    }
    uint8_t body[CPPDocumentAtom::kSize];
    atom->getData(body);
    return AddFixedAtomAs(kPPTDocumentAtom, 1, 0, body, sizeof body);
}

int CPPTContainer::createSlideAtom(CPage* page, char hasNotes, char /*hasBackground*/, int /*unused*/)
{
    CPPSlideAtom atom;
    atom.m_nLayout = kBuilderBlankLayout;
    atom.m_nMasterId = kBuilderDefaultMasterId;
    atom.m_nFlags = kBuilderSlideFlagsBase;
    if (page != nullptr) {
        const bool mainMaster = m_nType == kPPTMainMaster;
        atom.m_nLayout =
            page->m_nLayout != -1 ? page->m_nLayout : (mainMaster ? kBuilderMasterLayout : kBuilderBlankLayout);
        FillPlaceholderTypes(atom, 0);
        CPage* master = (page->m_flags & CPage::kAppliesMaster) != 0 ? page->getMstPage(m_pDoc) : nullptr;
        if (master != nullptr && master->m_nMasterId != 0) {
            atom.m_nMasterId = static_cast<uint32_t>(master->m_nMasterId);
        }
        atom.m_nNotesId = hasNotes != 0 ? BuilderNotesIdOfPage(page) : 0;
        atom.m_nFlags = kBuilderSlideFlagsBase | ((page->m_flags >> 1) & 0x7);
        if (mainMaster && isPptxOrigin()) {
            atom.m_nMasterId = 0;
            atom.m_nFlags = kBuilderPptxMasterFlags;
        }
    }
    uint8_t body[CPPSlideAtom::kSize];
    atom.getData(body);
    return AddFixedAtomAs(kPPTSlideAtom, 2, 0, body, sizeof body);
}

int CPPTContainer::createDefaultMasterSlideAtom()
{
    CPPSlideAtom atom;
    atom.m_nLayout = kBuilderMasterLayout;
    FillPlaceholderTypes(atom, -1);
    atom.m_nFlags = m_nType == kPPTMainMaster && isPptxOrigin() ? kBuilderPptxMasterFlags : kBuilderDefaultMasterFlags;
    uint8_t body[CPPSlideAtom::kSize];
    atom.getData(body);
    return AddFixedAtomAs(kPPTSlideAtom, 2, 0, body, sizeof body);
}

int CPPTContainer::createNotesAtom(CPage* page)
{
    CPPNotesAtom atom;
    atom.m_nSlideIdRef = page != nullptr ? BuilderNotesIdOfPage(page) : 0x80000000u;
    atom.m_nFlags = page != nullptr ? 0x300D0007u : 0x300D0000u;
    uint8_t body[CPPNotesAtom::kSize];
    atom.getData(body);
    return AddFixedAtomAs(kPPTNotesAtom, 1, 0, body, sizeof body);
}

int CPPTContainer::createSlidePersistAtom(unsigned long persistId, unsigned long slideId)
{
    CPPSlidePersistAtom atom;
    atom.m_nPersistIdRef = static_cast<uint32_t>(persistId);
    atom.m_nSlideId = static_cast<int32_t>(slideId);
    return createSlidePersistAtom(&atom);
}

int CPPTContainer::createSlidePersistAtom(CPPSlidePersistAtom* atom)
{
    if (atom == nullptr) {
        return 0;
    }
    uint8_t body[CPPSlidePersistAtom::kSize];
    atom->getData(body);
    return AddFixedAtom(kPPTSlidePersistAtom, body, sizeof body);
}

int CPPTContainer::AddBSEAtom(_tagFBSE* entry)
{
    if (entry == nullptr) {
        return 0;
    }
    return AddFixedAtomAs(kMsofbtBSE, 2, entry->btWin32(), entry->m_data, _tagFBSE::kSize);
}

int CPPTContainer::createDefaultStyleTextPropAtom()
{
    // One paragraph run (count 1, level 0, mask 1, no bullet) and one plain character run.
    uint8_t body[20] = {};
    TqUtil::setInt(body, 0, 1);
    TqUtil::setInt(body, 6, 1);
    TqUtil::setInt(body, 12, 1);
    return AddFixedAtom(kPPTStyleTextPropAtom, body, sizeof body);
}

int CPPTContainer::createDefaultTextSpecInfoAtom()
{
    uint8_t body[10] = {};
    TqUtil::setInt(body, 0, 1);
    TqUtil::setInt(body, 4, 1);
    return AddFixedAtom(kPPTTextSpecialInfoAtom, body, sizeof body);
}

int CPPTContainer::createCString(CPPShape* shape, char inProgTag)
{
    const char16_t* text =
        inProgTag == 0 ? kBuilderMasterName : (shape != nullptr ? kBuilderProgTagShape : kBuilderProgTagDocument);
    const uint32_t units = std::char_traits<char16_t>::length(text);
    uint8_t body[2 * 16];
    for (uint32_t i = 0; i < units; ++i) {
        TqUtil::setShort(body, 2 * i, static_cast<int16_t>(text[i]));
    }
    return AddFixedAtomAs(kPPTCString, 0, inProgTag == 0 ? 2 : 0, body, 2 * units);
}

int CPPTContainer::createBinaryTagData(CPPShape* shape)
{
    if (shape != nullptr) {
        return AddShapeTagData(shape);
    }
    // One embedded 8-byte record: the grid spacing in the document, else the slide time.
    uint8_t body[CMSRecordHeader::kSize + 8];
    if (m_nType == kPPTDocument) {
        CMSRecordHeader::write(body, 0, 0, kPPTGridSpacing10Atom, 8);
        TqUtil::setInt(body, 8, 46448);
        TqUtil::setInt(body, 12, 46448);
    } else {
        CMSRecordHeader::write(body, 0, 0, kPPTSlideTime10Atom, 8);
        std::memcpy(body + CMSRecordHeader::kSize, ppt97_records::SlideTime10Bytes(), 8);
    }
    return AddFixedAtom(kPPTBinaryTagDataBlob, body, sizeof body);
}

int CPPTContainer::getTextHeaderType(int placeholderType)
{
    static constexpr int kTypes[16] = {0, 1, 4, 5, 4, 4, 4, 4, 4, 4, 4, 2, 6, 1, 6, 5};
    return placeholderType >= 1 && placeholderType <= 16 ? kTypes[placeholderType - 1] : 4;
}
