#include "wordproc/typeset_info.h"

void CNote::init()
{
    m_bNote0 = 0;
    m_bNote1 = 0;
    m_nStartNum = 1;
    m_nCount = 0;
    m_bNote12 = 0;
    m_nBodyGap = kOneMillimetre;
    m_bSepShown = 1;
    m_bSepFull = 0;
    m_nSepLength = kSeparatorLength;
    m_nSepGap = kOneMillimetre;
    m_strBefore = BString();
    m_strAfter = BString::fromLatin1(")");
    m_sepLine = CSeparatorLine();
}

CTypesetInfo::CTypesetInfo() { m_endnote.setAfterStr(BString::fromLatin1(">")); }

void CTypesetInfo::init()
{
    m_footnote.init();
    m_endnote.init();
    m_bookmarks.clear();
    m_nWork368 = 0;
    m_endnote.setAfterStr(BString::fromLatin1(">"));
}
