#include "ppt/msatomdef.h"

#include <type_traits>

#include "ebase/sv_stream.h"
#include "ppt_record_body.h"

namespace {

// Bytes of each atom's layout; a longer body (a later version's) keeps its extra unread.
constexpr uint32_t kCurrentUserBytes = 20;
constexpr uint32_t kUserEditBytes = 28;
constexpr uint32_t kSlidePersistBytes = 20;
constexpr uint32_t kNotesBytes = 8;
constexpr uint32_t kColorSchemeBytes = sizeof(PptColorSchemeAtom::aData);
constexpr uint32_t kSlideBytes = 24;
constexpr uint32_t kFontEntityBytes = 68;
constexpr uint32_t kDocumentBytes = 40;

// The fields of an atom read in order from its record's body alone: a field the body does
// not wholly hold keeps the value it had, never taking the next record's bytes. The stream
// is left at the record's end, however long the body is.
class AtomFields {
public:
    AtomFields(SvStream& stream, const DffRecordHeader& header, uint32_t layoutBytes)
        : stream_(stream), header_(header), body_(stream, header, layoutBytes)
    {}
    AtomFields(const AtomFields&) = delete;
    AtomFields& operator=(const AtomFields&) = delete;
    ~AtomFields() { header_.SeekToEndOfRecord(stream_); }

    template <class Field>
    requires std::is_integral_v<Field> AtomFields& operator>>(Field& field)
    {
        SvStream& body = body_.stream();
        if (body.Size() - body.Tell() >= sizeof(Field)) {
            body >> field;
        }
        return *this;
    }

    AtomFields& Bytes(uint8_t* out, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            *this >> out[i];
        }
        return *this;
    }

private:
    SvStream& stream_;
    const DffRecordHeader header_;
    PptRecordBody body_;
};

DffRecordHeader HeaderOf(SvStream& stream)
{
    DffRecordHeader header;
    stream >> header;
    return header;
}

void Bytes(SvStream& stream, uint8_t* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        stream >> out[i];
    }
}

}  // namespace

void PptSlideAtom::Clear()
{
    nMasterId = 0;
    nNotesId = 0;
    nFlags = 0;
}

uint32_t PptColorSchemeAtom::GetColor(uint16_t i) const
{
    if (i >= kColors) {
        return 0;
    }
    const uint8_t* rgb = aData + i * 4;
    return uint32_t{rgb[0]} | uint32_t{rgb[1]} << 8 | uint32_t{rgb[2]} << 16;
}

SvStream& operator>>(SvStream& stream, PptCurrentUserAtom& atom)
{
    atom = PptCurrentUserAtom();
    AtomFields(stream, HeaderOf(stream), kCurrentUserBytes) >> atom.nLenUserName >> atom.nMagic >>
        atom.nCurrentUserEdit >> atom.nUserNameLength >> atom.nDocFileVersion >> atom.nMajorVersion >>
        atom.nMinorVersion;
    return stream;
}

SvStream& operator>>(SvStream& stream, PptUserEditAtom& atom)
{
    atom = PptUserEditAtom();
    atom.aHd = HeaderOf(stream);
    AtomFields(stream, atom.aHd, kUserEditBytes) >> atom.nLastSlideID >> atom.nVersion >> atom.nOffsetLastEdit >>
        atom.nOffsetPersistDirectory >> atom.nDocumentRef >> atom.nMaxPersistWritten >> atom.eLastViewType;
    return stream;
}

SvStream& operator>>(SvStream& stream, PptSlidePersistAtom& atom)
{
    atom = PptSlidePersistAtom();
    AtomFields(stream, HeaderOf(stream), kSlidePersistBytes) >> atom.nPsrReference >> atom.nFlags >>
        atom.nNumberTexts >> atom.nSlideId;
    return stream;
}

SvStream& operator>>(SvStream& stream, PptNotesAtom& atom)
{
    atom = PptNotesAtom();
    AtomFields(stream, HeaderOf(stream), kNotesBytes) >> atom.nSlideId >> atom.nFlags;
    return stream;
}

SvStream& operator>>(SvStream& stream, PptColorSchemeAtom& atom)
{
    atom = PptColorSchemeAtom();
    AtomFields(stream, HeaderOf(stream), kColorSchemeBytes).Bytes(atom.aData, sizeof(atom.aData));
    return stream;
}

SvStream& operator>>(SvStream& stream, PptSlideAtom& atom)
{
    atom = PptSlideAtom();
    AtomFields fields(stream, HeaderOf(stream), kSlideBytes);
    fields >> atom.aLayout.eLayout;
    fields.Bytes(atom.aLayout.aPlaceholderId, sizeof(atom.aLayout.aPlaceholderId));
    fields >> atom.nMasterId >> atom.nNotesId >> atom.nFlags;
    return stream;
}

SvStream& operator>>(SvStream& stream, PptFontEntityAtom& atom)
{
    atom = PptFontEntityAtom();
    AtomFields fields(stream, HeaderOf(stream), kFontEntityBytes);
    uint16_t units[PptFontEntityAtom::kNameUnits] = {};
    uint32_t length = PptFontEntityAtom::kNameUnits;
    for (uint32_t i = 0; i < PptFontEntityAtom::kNameUnits; ++i) {
        fields >> units[i];
        if (units[i] == 0 && length == PptFontEntityAtom::kNameUnits) {
            length = i;
        }
    }
    atom.aName.setUnicodeCodes(units, length);
    fields >> atom.lfCharSet >> atom.lfClipPrecision >> atom.lfQuality >> atom.lfPitchAndFamily;
    return stream;
}

SvStream& operator>>(SvStream& stream, PptDocumentAtom& atom)
{
    atom = PptDocumentAtom();
    int32_t zoomNumerator = 0;
    int32_t zoomDenominator = 0;
    uint16_t pageFormat = 0;
    AtomFields(stream, HeaderOf(stream), kDocumentBytes) >> atom.nSlidesWidth >> atom.nSlidesHeight >>
        atom.nNotesWidth >> atom.nNotesHeight >> zoomNumerator >> zoomDenominator >> atom.nNotesMasterPersist >>
        atom.nHandoutMasterPersist >> atom.n1stPageNumber >> pageFormat >> atom.bEmbeddedTrueType >>
        atom.bTitlePlaceholdersOmitted >> atom.bRightToLeft >> atom.bShowComments;
    atom.eSlidesPageFormat = static_cast<uint8_t>(pageFormat & 0xFF);
    return stream;
}

SvStream& operator>>(SvStream& stream, PptSlideLayoutAtom& atom)
{
    stream >> atom.eLayout;
    Bytes(stream, atom.aPlaceholderId, sizeof(atom.aPlaceholderId));
    return stream;
}

SvStream& operator>>(SvStream& stream, PptInteractiveInfoAtom& atom)
{
    stream >> atom.nSoundRef >> atom.nExHyperlinkId >> atom.nAction >> atom.nOleVerb >> atom.nJump >> atom.nFlags >>
        atom.nHyperlinkType;
    Bytes(stream, atom.nUnknown, sizeof(atom.nUnknown));
    return stream;
}

SvStream& operator>>(SvStream& stream, PptOEPlaceholderAtom& atom)
{
    stream >> atom.nPlacementId >> atom.nPlaceholderId >> atom.nPlaceholderSize;
    return stream;
}

SvStream& operator>>(SvStream& stream, PptConnectorRule& rule)
{
    stream >> rule.nRuleId >> rule.nShapeA >> rule.nShapeB >> rule.nShapeC >> rule.ncptiA >> rule.ncptiB;
    return stream;
}
