#include "word97/word97_records.h"

#include <algorithm>
#include <cstring>

void CMsFIB::init()
{
    wIdent = nFib = nProduct = lid = pnNext = flags = nFibBack = 0;
    lKey = 0;
    envr = flags2 = 0;
    chse = chsTables = 0;
    fcMin = fcMac = 0;
    csw = cslw = 0;
    std::memset(rgw, 0, sizeof(rgw));
    cbMac = lProductCreated = lProductRevised = ccpText = ccpFtn = ccpHdd = ccpMcr = ccpAtn = ccpEdn = ccpTxbx =
        ccpHdrTxbx = pnFbpChpFirst = pnChpFirst = cpnBteChp = pnFbpPapFirst = pnPapFirst = cpnBtePap = pnFbpLvcFirst =
            pnLvcFirst = cpnBteLvc = fcIslandFirst = fcIslandLim = 0;
    cbRgFcLcb = 0;
    std::memset(fcLcb, 0, sizeof(fcLcb));
}

bool CMsFIB::setData(const uint8_t* bytes, uint32_t length)
{
    if (bytes == nullptr || length < kSize) {
        return false;
    }
    const W97Bytes b{bytes, length};
    uint16_t* const head[] = {&wIdent, &nFib, &nProduct, &lid, &pnNext, &flags, &nFibBack};
    for (size_t i = 0; i < sizeof(head) / sizeof(head[0]); ++i) {
        *head[i] = b.u16(2 * i);
    }
    lKey = b.u32(14);
    envr = b.u8(18);
    flags2 = b.u8(19);
    chse = b.u16(20);
    chsTables = b.u16(22);
    fcMin = b.u32(24);
    fcMac = b.u32(28);
    csw = b.u16(32);
    for (size_t i = 0; i < 14; ++i) {
        rgw[i] = b.u16(34 + 2 * i);
    }
    cslw = b.u16(62);
    uint32_t* const longs[] = {&cbMac,         &lProductCreated, &lProductRevised, &ccpText,    &ccpFtn,
                               &ccpHdd,        &ccpMcr,          &ccpAtn,          &ccpEdn,     &ccpTxbx,
                               &ccpHdrTxbx,    &pnFbpChpFirst,   &pnChpFirst,      &cpnBteChp,  &pnFbpPapFirst,
                               &pnPapFirst,    &cpnBtePap,       &pnFbpLvcFirst,   &pnLvcFirst, &cpnBteLvc,
                               &fcIslandFirst, &fcIslandLim};
    for (size_t i = 0; i < sizeof(longs) / sizeof(longs[0]); ++i) {
        *longs[i] = b.u32(64 + 4 * i);
    }
    cbRgFcLcb = b.u16(152);
    for (size_t i = 0; i < 2 * kPairs; ++i) {
        fcLcb[i] = b.u32(154 + 4 * i);
    }
    return true;
}

uint8_t PCD::setData(const W97Bytes& bytes, size_t offset)
{
    const uint16_t word = bytes.u16(offset);
    fNoParaLast = word & 1;
    fPaphNil = (word >> 1) & 1;
    fCopied = (word >> 2) & 1;
    unused = (word >> 3) & 0x1F;
    fn = static_cast<uint8_t>(word >> 8);
    fc = bytes.u32(offset + 2);
    prm = bytes.u16(offset + 6);
    fComplex = prm & 1;
    isprm = (prm >> 1) & 0x7F;
    val = static_cast<uint8_t>(prm >> 8);
    return val;
}

void CMsDOP::init()
{
    flags0 = rncFtn = 0;
    nFtn = nEdn = 1;
    std::memset(options, 0, sizeof(options));
    copts = 0;
    dxaTab = 720;
    dxaHotZ = cConsecHypLim = 0;
    dttmCreated = dttmRevised = dttmLastPrint = 0;
    nRevision = 0;
    tmEdited = cWords = cCh = 0;
    cPg = 0;
    cParas = 0;
    rncEdn = endNoteFlags = 0;
    nfcFtnRef = 0;
    nfcEdnRef = 2;
    cLines = 0;
    fProtEnabled = false;
    length = 0;
    ext.reset();
}

void CMsDOP::readTypography(const W97Bytes& b)
{
    constexpr size_t kFlags = 90, kFollowing = 96, kLeading = 298;
    constexpr uint16_t kMostFollowing = 101, kMostLeading = 51;
    iLevelOfKinsoku = static_cast<uint8_t>((b.u16(kFlags) >> 3) & 3);
    // Counts are held to their arrays and to the characters the stored bytes hold.
    const auto held = [&](uint16_t count, uint16_t most, size_t at) {
        const size_t there = b.size > at ? (b.size - at) / 2 : 0;
        return static_cast<uint16_t>(std::min<size_t>({count, most, there}));
    };
    cchFollowingPunct = held(b.u16(kFlags + 2), kMostFollowing, kFollowing);
    cchLeadingPunct = held(b.u16(kFlags + 4), kMostLeading, kLeading);
    rgxchFPunct.clear();
    rgxchLPunct.clear();
    for (size_t i = 0; i < cchFollowingPunct; ++i) {
        rgxchFPunct.push_back(static_cast<char16_t>(b.u16(kFollowing + 2 * i)));
    }
    for (size_t i = 0; i < cchLeadingPunct; ++i) {
        rgxchLPunct.push_back(static_cast<char16_t>(b.u16(kLeading + 2 * i)));
    }
}

void CMsDOP::setData(const W97Bytes& b)
{
    init();
    length = static_cast<uint32_t>(b.size);
    flags0 = b.u16(0);
    const uint16_t notes = b.u16(2);
    rncFtn = notes & 3;
    nFtn = notes >> 2;
    for (size_t i = 0; i < 4; ++i) {
        options[i] = b.u8(4 + i);
    }
    fProtEnabled = (options[3] & 0x02) != 0;
    copts = b.u16(8);
    dxaTab = b.s16(10);
    dxaHotZ = b.u16(14);
    cConsecHypLim = b.u16(16);
    dttmCreated = b.u32(20);
    dttmRevised = b.u32(24);
    dttmLastPrint = b.u32(28);
    nRevision = b.u16(32);
    tmEdited = b.u32(34);
    cWords = b.u32(38);
    cCh = b.u32(42);
    cPg = b.u16(46);
    cParas = b.u32(48);
    const uint16_t endNotes = b.u16(52);
    rncEdn = endNotes & 3;
    nEdn = endNotes >> 2;
    endNoteFlags = b.u16(54);
    cLines = b.u32(56);
    readTypography(b);
    xaGrid = b.s16(400);
    yaGrid = b.s16(402);
    dxaGrid = b.s16(404);
    dyaGrid = b.s16(406);
    constexpr size_t kNoteFormats = 492;
    constexpr uint16_t kLastNoteFormat = 4;
    if (b.holds(kNoteFormats, 4)) {
        const uint16_t footnotes = b.u16(kNoteFormats), endnotes = b.u16(kNoteFormats + 2);
        nfcFtnRef = static_cast<uint8_t>(footnotes <= kLastNoteFormat ? footnotes : nfcFtnRef);
        nfcEdnRef = static_cast<uint8_t>(endnotes <= kLastNoteFormat ? endnotes : nfcEdnRef);
    }
    if (b.size > kWord97Size) {
        // What is there of the 108 bytes a later writer adds, never more.
        ext = std::make_unique<CMsDOP610>();
        const W97Bytes tail = b.sub(kWord97Size, CMsDOP610::kSize);
        ext->bytes.assign(tail.data, tail.data + tail.size);
    }
}
