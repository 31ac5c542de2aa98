#include "ppt/msatomdef.h"

#include "ebase/sv_stream.h"

namespace {

// The header of an atom; the caller reads the body, then EndOf seeks past the record.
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
    const DffRecordHeader header = HeaderOf(stream);
    stream >> atom.nLenUserName >> atom.nMagic >> atom.nCurrentUserEdit >> atom.nUserNameLength >>
        atom.nDocFileVersion >> atom.nMajorVersion >> atom.nMinorVersion;
    header.SeekToEndOfRecord(stream);
    return stream;
}

SvStream& operator>>(SvStream& stream, PptUserEditAtom& atom)
{
    stream >> atom.aHd;
    stream >> atom.nLastSlideID >> atom.nVersion >> atom.nOffsetLastEdit >> atom.nOffsetPersistDirectory >>
        atom.nDocumentRef >> atom.nMaxPersistWritten >> atom.eLastViewType;
    atom.aHd.SeekToEndOfRecord(stream);
    return stream;
}

SvStream& operator>>(SvStream& stream, PptSlidePersistAtom& atom)
{
    const DffRecordHeader header = HeaderOf(stream);
    stream >> atom.nPsrReference >> atom.nFlags >> atom.nNumberTexts >> atom.nSlideId;
    header.SeekToEndOfRecord(stream);
    return stream;
}

SvStream& operator>>(SvStream& stream, PptNotesAtom& atom)
{
    const DffRecordHeader header = HeaderOf(stream);
    stream >> atom.nSlideId >> atom.nFlags;
    header.SeekToEndOfRecord(stream);
    return stream;
}

SvStream& operator>>(SvStream& stream, PptColorSchemeAtom& atom)
{
    const DffRecordHeader header = HeaderOf(stream);
    Bytes(stream, atom.aData, sizeof(atom.aData));
    header.SeekToEndOfRecord(stream);
    return stream;
}

SvStream& operator>>(SvStream& stream, PptSlideAtom& atom)
{
    const DffRecordHeader header = HeaderOf(stream);
    stream >> atom.aLayout >> atom.nMasterId >> atom.nNotesId >> atom.nFlags;
    header.SeekToEndOfRecord(stream);
    return stream;
}

SvStream& operator>>(SvStream& stream, PptFontEntityAtom& atom)
{
    const DffRecordHeader header = HeaderOf(stream);
    uint16_t units[PptFontEntityAtom::kNameUnits];
    uint32_t length = PptFontEntityAtom::kNameUnits;
    for (uint32_t i = 0; i < PptFontEntityAtom::kNameUnits; ++i) {
        stream >> units[i];
        if (units[i] == 0 && length == PptFontEntityAtom::kNameUnits) {
            length = i;
        }
    }
    atom.aName.setUnicodeCodes(units, length);
    stream >> atom.lfCharSet >> atom.lfClipPrecision >> atom.lfQuality >> atom.lfPitchAndFamily;
    header.SeekToEndOfRecord(stream);
    return stream;
}

SvStream& operator>>(SvStream& stream, PptDocumentAtom& atom)
{
    DffRecordHeader header;
    stream >> header;
    int32_t zoomNumerator = 0;
    int32_t zoomDenominator = 0;
    uint16_t pageFormat = 0;
    stream >> atom.nSlidesWidth >> atom.nSlidesHeight >> atom.nNotesWidth >> atom.nNotesHeight >> zoomNumerator >>
        zoomDenominator >> atom.nNotesMasterPersist >> atom.nHandoutMasterPersist >> atom.n1stPageNumber >>
        pageFormat >> atom.bEmbeddedTrueType >> atom.bTitlePlaceholdersOmitted >> atom.bRightToLeft >>
        atom.bShowComments;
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
