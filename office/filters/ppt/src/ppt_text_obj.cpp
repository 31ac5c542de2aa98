// Reading a shape's text: finding its text container (the client text box, or the stretch
// of the outline text list it refers to), the atoms in it, and its fields and hyperlinks.
#include "ppt/ppt_text_obj.h"

#include <algorithm>
#include <cstdio>

#include "ebase/sv_stream.h"
#include "ppt/ppt_ext_para_prov.h"
#include "ppt/ppt_header_footer.h"
#include "ppt/ppt_text_fields.h"
#include "ppt/ppt_text_records.h"
#include "ppt/ppt_text_state.h"
#include "ppt/qbimporter.h"
#include "ppt_record_body.h"
#include "ppt_text_read.h"

using namespace ppt_text;

namespace {

constexpr uint16_t kShapeAtom = 0xF00A;
constexpr uint16_t kClientData = 0xF011;
constexpr uint16_t kClientTextbox = 0xF00D;

// The text of a TextCharsAtom (UTF-16) or TextBytesAtom (one character a byte), at most
// 65535 bytes of it, ending at a zero character.
std::vector<uint16_t> ReadText(SvStream& stream, const DffRecordHeader& atom)
{
    PptRecordBody body(stream, atom, kPptMaxTextAtomBytes);
    const std::vector<uint8_t>& bytes = body.bytes();
    std::vector<uint16_t> text;
    const bool wide = atom.nRecType() == PPT_PST_TextCharsAtom;
    const size_t count = wide ? bytes.size() / 2 : bytes.size();
    text.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t c = wide ? static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8) : bytes[i];
        if (c == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

// The records of a stretch of the stream, each with its header, children not entered.
std::vector<DffRecordHeader> RecordsOf(SvStream& stream, uint32_t from, uint32_t to)
{
    std::vector<DffRecordHeader> records;
    const uint64_t end = std::min<uint64_t>(to, stream.Size());
    uint64_t position = from;
    while (position + kRecordHeaderSize <= end) {
        stream.Seek(static_cast<uint32_t>(position));
        DffRecordHeader header;
        stream >> header;
        if (!RecordFits(header, end)) {
            break;
        }
        records.push_back(header);
        position = header.EndPos();
    }
    return records;
}

const DffRecordHeader* Find(const std::vector<DffRecordHeader>& records, uint16_t type)
{
    auto it =
        std::find_if(records.begin(), records.end(), [&](const DffRecordHeader& h) { return h.nRecType() == type; });
    return it != records.end() ? &*it : nullptr;
}

uint32_t ContentEnd(const DffRecordHeader& header, const SvStream& stream)
{
    return static_cast<uint32_t>(std::min<uint64_t>(header.EndPos(), stream.Size()));
}

// The instance of a page kind's outline text list: the kinds do not number the lists.
uint16_t OutlineListInstance(PptPageKind kind)
{
    switch (kind) {
        case PPT_SLIDEPAGE: return 0;
        case PPT_MASTERPAGE: return 1;
        case PPT_NOTEPAGE: return 2;
    }
    return 0;
}

// An outline text list indexed: its pages' text headers and where each text ends.
PptOutlineList IndexOutlineList(SvStream& stream, std::vector<DffRecordHeader> records)
{
    PptOutlineList list;
    list.records = std::move(records);
    list.textEnd.assign(list.records.size(), 0);
    uint32_t end = list.records.empty() ? 0 : static_cast<uint32_t>(list.records.back().EndPos());
    for (size_t i = list.records.size(); i-- > 0;) {
        const DffRecordHeader& h = list.records[i];
        list.textEnd[i] = end;
        if (h.nRecType() == PPT_PST_SlidePersistAtom || h.nRecType() == PPT_PST_TextHeaderAtom) {
            end = h.nFilePos;
        }
    }
    PptOutlinePageTexts* page = nullptr;
    size_t place = 0;
    for (size_t i = 0; i < list.records.size(); ++i) {
        const DffRecordHeader& h = list.records[i];
        if (h.nRecType() == PPT_PST_SlidePersistAtom) {
            PptSlidePersistAtom persist;
            h.SeekToBegOfRecord(stream);
            stream >> persist;
            page = &list.pages[persist.nSlideId];
            place = 0;
        } else if (page != nullptr && h.nRecType() == PPT_PST_TextHeaderAtom) {
            page->byInstance.try_emplace(h.nRecInstance(), i);
            if (place == page->byPlace.size()) {
                page->byPlace.push_back(i);
            }
            ++place;
        }
    }
    return list;
}

// The page kind's outline text list: the document's first list of its instance, read once
// for the document.
const PptOutlineList& OutlineList(SvStream& stream, PptImportManager& manager, PptPageKind kind)
{
    PptTextState& state = manager.TextState();
    const DffRecordHeader& document = manager.GetDocHeader();
    if (state.outlineListsOf != document.nFilePos) {
        state.outlineListsOf = document.nFilePos;
        state.outlineLists = {};
        std::array<bool, 3> found{};
        for (const DffRecordHeader& list :
             RecordsOf(stream, static_cast<uint32_t>(document.ContentPos()), ContentEnd(document, stream))) {
            const uint16_t instance = list.nRecInstance();
            if (list.nRecType() != PPT_PST_SlideListWithText || instance >= found.size() || found[instance]) {
                continue;
            }
            found[instance] = true;
            state.outlineLists[instance] = IndexOutlineList(
                stream, RecordsOf(stream, static_cast<uint32_t>(list.ContentPos()), ContentEnd(list, stream)));
        }
    }
    return state.outlineLists[OutlineListInstance(kind)];
}

BString Decimal(int64_t value)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    return BString(digits);
}

}  // namespace

PPTTextObj::PPTTextObj(SvStream& stream, PptImportManager* manager, const PPTStyleSheet* sheet, uint32_t from,
                       uint32_t to, SvStream* styleTextProp9)
    : mpImplTextObj(std::make_shared<ImplPPTTextObj>())
{
    const uint32_t back = stream.Tell();
    ReadTextContainer(stream, manager, sheet, from, to, styleTextProp9, false);
    stream.Seek(back);
}

PPTTextObj::PPTTextObj(SvStream& stream, PptImportManager& manager, PptSlidePersistEntry& entry,
                       const DffRecordHeader& shape, QbShape*)
    : mpImplTextObj(std::make_shared<ImplPPTTextObj>())
{
    const uint32_t back = stream.Tell();
    const std::vector<DffRecordHeader> records =
        RecordsOf(stream, static_cast<uint32_t>(shape.ContentPos()), ContentEnd(shape, stream));
    const DffRecordHeader* atom = Find(records, kShapeAtom);
    if (atom == nullptr) {
        stream.Seek(back);
        return;
    }
    mpImplTextObj->nShapeType = atom->nRecInstance();
    atom->SeekToContent(stream);
    stream >> mpImplTextObj->nShapeId;
    // The extension runs: those the client data's own "___PPT9" tag holds, else those the
    // document's extension records give this text.
    std::unique_ptr<PptRecordBody> extension;
    if (const DffRecordHeader* clientData = Find(records, kClientData)) {
        ReadClientData(manager, *clientData, stream, shape, entry);
        DffRecordHeader data;
        clientData->SeekToContent(stream);
        if (manager.SeekToContentOfProgTag(kExtensionTagVersion, stream, *clientData, data) != 0) {
            ForEachChildRecord(stream, data, [&](const DffRecordHeader& child) {
                if (child.nRecType() == PPT_PST_StyleTextProp9Atom) {
                    extension = std::make_unique<PptRecordBody>(stream, child);
                    return false;
                }
                return true;
            });
        }
    }
    const DffRecordHeader* textBox = Find(records, kClientTextbox);
    if (textBox == nullptr) {
        stream.Seek(back);
        return;
    }
    const std::vector<DffRecordHeader> boxRecords =
        RecordsOf(stream, static_cast<uint32_t>(textBox->ContentPos()), ContentEnd(*textBox, stream));
    const DffRecordHeader* reference = Find(boxRecords, PPT_PST_OutlineTextRefAtom);
    const bool placeholder = mpImplTextObj->aPlaceholder.nPlaceholderType != 0;
    if (reference == nullptr) {
        ReadTextContainer(stream, &manager, manager.GetCurrentStyleSheet(),
                          static_cast<uint32_t>(textBox->ContentPos()), ContentEnd(*textBox, stream),
                          extension ? &extension->stream() : nullptr, placeholder);
        stream.Seek(back);
        return;
    }
    reference->SeekToContent(stream);
    uint32_t index = 0;
    stream >> index;
    const uint32_t pageId = manager.GetAktPageId();
    if (extension == nullptr && manager.GetExtParaProv() != nullptr) {
        if (const DffRecordHeader* runs = manager.GetExtParaProv()->ExtensionRunsOf(index, pageId)) {
            extension = std::make_unique<PptRecordBody>(stream, *runs);
        }
    }
    // The page's stretch of its outline text list: from its TextHeaderAtom whose instance is
    // the reference, else from its text header at that place (lists whose headers all have
    // instance 0 number their texts by place), to the next persist atom or text header.
    const PptOutlineList& list = OutlineList(stream, manager, entry.ePageKind);
    const auto page = list.pages.find(pageId);
    if (page != list.pages.end()) {
        const PptOutlinePageTexts& texts = page->second;
        const auto byInstance =
            index <= 0xFFF ? texts.byInstance.find(static_cast<uint16_t>(index)) : texts.byInstance.end();
        const size_t chosen = byInstance != texts.byInstance.end() ? byInstance->second
                              : index < texts.byPlace.size()       ? texts.byPlace[index]
                                                                   : list.records.size();
        if (chosen < list.records.size()) {
            ReadTextContainer(stream, &manager, manager.GetCurrentStyleSheet(), list.records[chosen].nFilePos,
                              list.textEnd[chosen], extension ? &extension->stream() : nullptr, placeholder);
        }
    }
    stream.Seek(back);
}

void PPTTextObj::ReadTextContainer(SvStream& stream, PptImportManager* manager, const PPTStyleSheet* sheet,
                                   uint32_t from, uint32_t to, SvStream* styleTextProp9, bool placeholder)
{
    ImplPPTTextObj& impl = *mpImplTextObj;
    const std::vector<DffRecordHeader> records = RecordsOf(stream, from, to);
    const DffRecordHeader* header = Find(records, PPT_PST_TextHeaderAtom);
    if (header == nullptr) {
        return;
    }
    header->SeekToContent(stream);
    uint32_t type = 0;
    stream >> type;
    impl.nTextType = static_cast<uint16_t>(type) > 8 ? kPptTextOther : static_cast<uint16_t>(type);
    const DffRecordHeader* chars = Find(records, PPT_PST_TextCharsAtom);
    const DffRecordHeader* bytes = Find(records, PPT_PST_TextBytesAtom);
    const DffRecordHeader* textAtom = chars != nullptr ? chars : bytes;
    const DffRecordHeader* styleAtom = Find(records, PPT_PST_StyleTextPropAtom);
    if (const DffRecordHeader* rulerAtom = Find(records, PPT_PST_TextRulerAtom)) {
        impl.pRuler = std::make_unique<PPTRuler>();
        PptRecordBody body(stream, *rulerAtom);
        impl.pRuler->Read(body.stream());
        impl.aTabs.assign(impl.pRuler->tabs, impl.pRuler->tabs + impl.pRuler->tabCount);
    }
    const PPTTextRulerInterpreter ruler(impl.pRuler.get());
    const bool readingMaster = manager != nullptr && manager->IsReadingMaster();
    if (textAtom == nullptr) {
        if (placeholder && !readingMaster && styleAtom != nullptr) {
            PptRecordBody body(stream, *styleAtom);
            impl.aParagraphs.push_back(std::make_unique<PPTParagraphObj>(
                PPTStyleTextPropReader::readStyleTextPropAtom(body.stream(), impl.nTextType, &ruler), sheet,
                impl.nTextType, ruler));
        }
        return;
    }
    PPTTextAtoms atoms;
    atoms.text = ReadText(stream, *textAtom);
    atoms.ruler = &ruler;
    atoms.textType = impl.nTextType;
    if (manager != nullptr) {
        atoms.defaultLanguage = manager->GetTextSpecInfoDefaults().nLanguage;
        atoms.defaultAltLanguage = manager->GetTextSpecInfoDefaults().nAltLanguage;
    }
    std::unique_ptr<PptRecordBody> style = styleAtom ? std::make_unique<PptRecordBody>(stream, *styleAtom) : nullptr;
    const DffRecordHeader* specialAtom = Find(records, PPT_PST_TextSpecialInfoAtom);
    std::unique_ptr<PptRecordBody> special =
        specialAtom ? std::make_unique<PptRecordBody>(stream, *specialAtom) : nullptr;
    atoms.styleTextProp = style ? &style->stream() : nullptr;
    atoms.specialInfo = special ? &special->stream() : nullptr;
    atoms.styleTextProp9 = styleTextProp9;
    PPTStyleTextPropReader reader(atoms);
    impl.aBidiInfo = reader.directionRuns;

    // Fields and hyperlinks, after the style runs.
    PptSlidePersistEntry* page = manager != nullptr ? manager->GetAktPage() : nullptr;
    const HeaderFooterEntry* headers = page != nullptr ? page->pHeaderFooterEntry.get() : nullptr;
    const uint32_t flags = headers != nullptr ? headers->nAtom : 0;
    struct {
        std::vector<PPTFieldEntry> fields;
        std::vector<PPTFieldEntry> hyperlinks;
    } found;
    bool hasField = false;
    for (size_t i = 0; i < records.size(); ++i) {
        const DffRecordHeader& h = records[i];
        // The field atoms are a few bytes: none needs more of its body.
        constexpr uint32_t kFieldAtomBytes = 16;
        PptRecordBody body(stream, h, kFieldAtomBytes);
        SvStream& in = body.stream();
        PPTFieldEntry field;
        switch (h.nRecType()) {
            case PPT_PST_DateTimeMCAtom: {
                field.position = Get<uint16_t>(in);
                Get<uint16_t>(in);
                field.SetDateTime(Get<uint8_t>(in));
                impl.aPlaceholder.nHeaderFooterKind = 1;
                break;
            }
            case PPT_PST_GenericDateMCAtom:
                field.position = Get<uint16_t>(in);
                if ((flags & HeaderFooterEntry::kHasTodayDate) != 0) {
                    field.SetDateTime(flags & 0xFF);
                } else {
                    field.text = headers != nullptr && !headers->pPlaceholder[0].isEmpty() ? headers->pPlaceholder[0]
                                                                                           : BString(" ");
                }
                impl.aPlaceholder.bVisible = (flags & HeaderFooterEntry::kHasDate) != 0;
                impl.aPlaceholder.nHeaderFooterKind = 1;
                break;
            case PPT_PST_FooterMCAtom:
                if ((flags & HeaderFooterEntry::kHasFooter) == 0) {
                    continue;
                }
                field.text =
                    headers != nullptr && !headers->pPlaceholder[2].isEmpty() ? headers->pPlaceholder[2] : BString(" ");
                impl.aPlaceholder.nHeaderFooterKind = 2;
                break;
            case PPT_PST_HeaderMCAtom:
                impl.aPlaceholder.bVisible = (flags & HeaderFooterEntry::kHasHeader) != 0;
                hasField = true;
                continue;
            case PPT_PST_SlideNumberMCAtom:
                if (h.nRecLen > 3) {
                    field.position = Get<uint16_t>(in);
                    Get<uint16_t>(in);
                }
                field.text = Decimal(manager != nullptr
                                         ? int64_t{manager->CurrentSlideNumber()} + manager->GetFirstSlideNumber() - 1
                                         : 1);
                impl.aPlaceholder.nHeaderFooterKind = 3;
                break;
            case PPT_PST_InteractiveInfo: {
                PptInteractiveInfoAtom info;
                bool haveInfo = false;
                ForEachChildRecord(stream, h, [&](const DffRecordHeader& child) {
                    if (child.nRecType() == PPT_PST_InteractiveInfoAtom) {
                        PptRecordBody atom(stream, child, kFieldAtomBytes);
                        atom.stream() >> info;
                        haveInfo = true;
                        return false;
                    }
                    return true;
                });
                const QbHyperlinkEntry* link =
                    haveInfo && manager != nullptr ? manager->FindHyperlink(info.nExHyperlinkId) : nullptr;
                if (link == nullptr || i + 1 >= records.size() ||
                    records[i + 1].nRecType() != PPT_PST_TxInteractiveInfoAtom) {
                    continue;
                }
                PptRecordBody range(stream, records[i + 1], kFieldAtomBytes);
                const uint32_t start = Get<uint32_t>(range.stream());
                const uint32_t end = Get<uint32_t>(range.stream());
                field.position = static_cast<uint16_t>(std::min<uint32_t>(start, 0xFFFF));
                field.end = static_cast<uint16_t>(std::min<uint32_t>(end, 0xFFFF));
                field.text = link->aTarget;
                found.hyperlinks.push_back(field);
                continue;
            }
            default: continue;
        }
        hasField = true;
        found.fields.push_back(field);
    }
    if (hasField && readingMaster) {
        impl.aPlaceholder.bVisible = false;
    }
    std::stable_sort(found.fields.begin(), found.fields.end(),
                     [](const PPTFieldEntry& a, const PPTFieldEntry& b) { return a.position > b.position; });
    std::stable_sort(found.hyperlinks.begin(), found.hyperlinks.end(),
                     [](const PPTFieldEntry& a, const PPTFieldEntry& b) { return a.position < b.position; });
    PPTApplyFieldTexts(reader.paragraphs, found.fields);
    PPTCutHyperlinks(reader.paragraphs, found.hyperlinks);
    for (const PPTReadParagraph& paragraph : reader.paragraphs) {
        impl.aParagraphs.push_back(std::make_unique<PPTParagraphObj>(paragraph, sheet, impl.nTextType, ruler));
    }
}

PPTParagraphObj* PPTTextObj::First()
{
    mpImplTextObj->nCurrentPara = 0;
    return mpImplTextObj->aParagraphs.empty() ? nullptr : mpImplTextObj->aParagraphs.front().get();
}

PPTParagraphObj* PPTTextObj::Next()
{
    ImplPPTTextObj& impl = *mpImplTextObj;
    if (impl.nCurrentPara + 1 >= impl.aParagraphs.size()) {
        return nullptr;
    }
    return impl.aParagraphs[++impl.nCurrentPara].get();
}
