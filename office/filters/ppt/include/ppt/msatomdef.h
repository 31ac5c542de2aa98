// The fixed atoms of the PowerPoint 97 document stream and their readers. A reader of an
// atom with a header reads the header first and ends past the record, so a longer body (a
// later version's) is accepted; the others read a body at the stream's position.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "ppt/qrecord.h"

class SvStream;

// Record types of the document stream.
enum PptRecordType : uint16_t {
    PPT_PST_Document = 1000,
    PPT_PST_DocumentAtom = 1001,
    PPT_PST_Slide = 1006,
    PPT_PST_SlideAtom = 1007,
    PPT_PST_Notes = 1008,
    PPT_PST_NotesAtom = 1009,
    PPT_PST_Environment = 1010,
    PPT_PST_SlidePersistAtom = 1011,
    PPT_PST_MainMaster = 1016,
    PPT_PST_ExObjList = 1033,
    PPT_PST_PPDrawingGroup = 1035,
    PPT_PST_PPDrawing = 1036,
    PPT_PST_FontCollection = 2005,
    PPT_PST_ColorSchemeAtom = 2032,
    PPT_PST_ExObjRefAtom = 3009,
    PPT_PST_OEPlaceholderAtom = 3011,
    PPT_PST_TxSIStyleAtom = 4009,
    PPT_PST_FontEntityAtom = 4023,
    PPT_PST_CString = 4026,
    PPT_PST_ExHyperlinkAtom = 4051,
    PPT_PST_ExHyperlink = 4055,
    PPT_PST_SlideListWithText = 4080,
    PPT_PST_InteractiveInfo = 4082,
    PPT_PST_InteractiveInfoAtom = 4083,
    PPT_PST_UserEditAtom = 4085,
    PPT_PST_CurrentUserAtom = 4086,
    PPT_PST_HeadersFooters = 4057,
    PPT_PST_ProgTags = 5000,
    PPT_PST_ProgBinaryTag = 5002,
    PPT_PST_BinaryTagData = 5003,
};

struct PptCurrentUserAtom {
    static constexpr uint32_t kSize = 20;
    static constexpr uint32_t kToken = 0xE391C05F;
    static constexpr uint32_t kEncryptedToken = 0xF3D1C4DF;
    static constexpr uint16_t kMaxUserNameLength = 255;

    uint32_t nLenUserName = 0;  // the size field
    uint32_t nMagic = 0;
    uint32_t nCurrentUserEdit = 0;
    uint16_t nUserNameLength = 0;
    uint16_t nDocFileVersion = 0;
    uint8_t nMajorVersion = 0;
    uint8_t nMinorVersion = 0;
};

struct PptUserEditAtom {
    static constexpr int16_t kMaxLastView = 16;

    DffRecordHeader aHd;
    int32_t nLastSlideID = 0;
    uint32_t nVersion = 0;
    uint32_t nOffsetLastEdit = 0;
    uint32_t nOffsetPersistDirectory = 0;
    uint32_t nDocumentRef = 0;
    uint32_t nMaxPersistWritten = 0;
    int16_t eLastViewType = 0;
};

struct PptDocumentAtom {
    int32_t nSlidesWidth = 0;
    int32_t nSlidesHeight = 0;
    int32_t nNotesWidth = 0;
    int32_t nNotesHeight = 0;
    uint32_t nNotesMasterPersist = 0;
    uint32_t nHandoutMasterPersist = 0;
    uint16_t n1stPageNumber = 0;
    uint8_t eSlidesPageFormat = 0;  // the slide size type's low byte
    uint8_t bEmbeddedTrueType = 0;
    uint8_t bTitlePlaceholdersOmitted = 0;
    uint8_t bRightToLeft = 0;
    uint8_t bShowComments = 0;

    void Clear() { *this = PptDocumentAtom(); }
};

struct PptSlidePersistAtom {
    uint32_t nPsrReference = 0;
    uint32_t nFlags = 0;
    uint32_t nNumberTexts = 0;
    uint32_t nSlideId = 0;
    uint32_t nReserved = 0;

    void Clear() { *this = PptSlidePersistAtom(); }
};

struct PptSlideLayoutAtom {
    int32_t eLayout = 0;
    uint8_t aPlaceholderId[8] = {};
    int32_t aPlacementId[8] = {};  // kept in memory only

    void Clear() { *this = PptSlideLayoutAtom(); }
};

struct PptSlideAtom {
    // Slide flags.
    static constexpr uint16_t kFollowMasterObjects = 0x1;
    static constexpr uint16_t kFollowMasterScheme = 0x2;
    static constexpr uint16_t kFollowMasterBackground = 0x4;
    static constexpr uint16_t kFollowMasterAll = 0x7;

    PptSlideLayoutAtom aLayout;
    uint32_t nMasterId = 0;
    uint32_t nNotesId = 0;
    uint16_t nFlags = 0;

    void Clear();
};

struct PptNotesAtom {
    uint32_t nSlideId = 0;
    uint16_t nFlags = 0;

    void Clear() { *this = PptNotesAtom(); }
};

struct PptColorSchemeAtom {
    static constexpr uint32_t kColors = 8;

    uint8_t aData[32] = {};

    // Colour i as 0x00BBGGRR; 0 past the eighth.
    uint32_t GetColor(uint16_t i) const;
};

struct PptFontEntityAtom {
    static constexpr uint32_t kNameUnits = 32;

    BString aName;
    uint8_t lfCharSet = 0;
    uint8_t lfClipPrecision = 0;  // the flags byte
    uint8_t lfQuality = 0;        // the type byte
    uint8_t lfPitchAndFamily = 0;
};

struct PptInteractiveInfoAtom {
    static constexpr uint8_t kActionHyperlink = 4;

    uint32_t nSoundRef = 0;
    uint32_t nExHyperlinkId = 0;
    uint8_t nAction = 0;
    uint8_t nOleVerb = 0;
    uint8_t nJump = 0;
    uint8_t nFlags = 0;
    uint8_t nHyperlinkType = 0;
    uint8_t nUnknown[3] = {};
};

struct PptOEPlaceholderAtom {
    uint32_t nPlacementId = 0;
    uint8_t nPlaceholderId = 0;
    uint8_t nPlaceholderSize = 0;

    void Clear() { *this = PptOEPlaceholderAtom(); }
};

struct PptConnectorRule {
    uint32_t nRuleId = 0;
    uint32_t nShapeA = 0;
    uint32_t nShapeB = 0;
    uint32_t nShapeC = 0;
    uint32_t ncptiA = 0;
    uint32_t ncptiB = 0;
};

// With a header, ending past the record. A field the record's body does not wholly hold keeps
// the atom's default, as an absent atom's would; bytes past the atom's layout are ignored.
SvStream& operator>>(SvStream& stream, PptCurrentUserAtom& atom);
SvStream& operator>>(SvStream& stream, PptUserEditAtom& atom);
SvStream& operator>>(SvStream& stream, PptSlidePersistAtom& atom);
SvStream& operator>>(SvStream& stream, PptNotesAtom& atom);
SvStream& operator>>(SvStream& stream, PptColorSchemeAtom& atom);
SvStream& operator>>(SvStream& stream, PptSlideAtom& atom);
SvStream& operator>>(SvStream& stream, PptFontEntityAtom& atom);
SvStream& operator>>(SvStream& stream, PptDocumentAtom& atom);
// Bodies alone.
SvStream& operator>>(SvStream& stream, PptSlideLayoutAtom& atom);
SvStream& operator>>(SvStream& stream, PptInteractiveInfoAtom& atom);
SvStream& operator>>(SvStream& stream, PptOEPlaceholderAtom& atom);
SvStream& operator>>(SvStream& stream, PptConnectorRule& rule);
