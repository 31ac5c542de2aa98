// What the bubbles know of bidirectional text: the class of one UTF-16 code unit and the
// direction a text starts in (its first strong character).
#pragma once

enum BidiCharType : unsigned short {
    BIDI_CT_ON = 0,
    BIDI_CT_N = 0,
    BIDI_CT_L = 1,
    BIDI_CT_R = 2,
    BIDI_CT_AN = 3,
    BIDI_CT_EN = 4,
    BIDI_CT_AL = 5,
    BIDI_CT_NSM = 6,
    BIDI_CT_CS = 7,
    BIDI_CT_ES = 8,
    BIDI_CT_ET = 9,
    BIDI_CT_BN = 10,
    BIDI_CT_S = 11,
    BIDI_CT_WS = 12,
    BIDI_CT_B = 13,
    BIDI_CT_RLO = 14,
    BIDI_CT_RLE = 15,
    BIDI_CT_LRO = 16,
    BIDI_CT_LRE = 17,
    BIDI_CT_PDF = 18,
    BIDI_CT_RLM = 19,
    BIDI_CT_LRM = 20,
};

// The class of `c`; a surrogate unit is classed alone (L).
unsigned short WmLngGetBidiCharType(unsigned short c);
// True when the text runs left to right: its first L before any R or AL, or no strong
// character at all. Embeddings are passed over; the text is one paragraph.
bool WmLngGetBidiBaseLevel(const unsigned short* pTxtBuf, unsigned short nBufLen);
