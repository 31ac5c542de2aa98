// Where a line may end: prohibited head and tail characters, words kept whole, hanging
// punctuation, paragraph anchors kept with their object; and how much of a line fits.
#include "model/script_thai.h"
#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"

namespace {

bool IsLatinGroup(uint16_t c)
{
    return c <= 0xFF || (c >= 0x100 && c <= 0x24F) || (c >= 0x300 && c <= 0x36F) || (c >= 0x1E00 && c <= 0x1EFF);
}

bool IsParagraphAnchor(const CCharSet* c, const FennikDoc* doc)
{
    if (!c->isAnchorLink()) {
        return false;
    }
    const CFrame* f = c->getFrame(doc);
    return f != nullptr && !f->isInline();
}

bool IsInlineAnchor(const CCharSet* c, const FennikDoc* doc)
{
    if (!c->isAnchorLink()) {
        return false;
    }
    const CFrame* f = c->getFrame(doc);
    return f != nullptr && f->isInline();
}

int32_t SpacingOf(const CCharSet* c, int32_t width)
{
    const CTextAtt* att = c->attr();
    if ((att->scriptBits & CTextAtt::kScriptAbsoluteSpacing) != 0) {
        return att->letterSpacing;
    }
    return att->letterSpacing != 0 ? static_cast<int32_t>(width * att->letterSpacing / 100.0 + 0.5) : 0;
}

}  // namespace

int CTextEngine::checkProhibition(int b) const
{
    if (b >= n() || g_pAppConfig == nullptr) {
        return b;
    }
    const CCharSet* c = chars->getCharSet(b);
    if (!c->isReadable()) {
        return b;
    }
    int i = b;
    if (g_pAppConfig->isProhibitHeadChar(c->code)) {
        while (i > 0 && chars->getCharSet(i)->isReadable() &&
               g_pAppConfig->isProhibitHeadChar(chars->getCharSet(i)->code)) {
            --i;
        }
        if (i == 0) {
            return b;
        }
    }
    while (i > 0 && chars->getCharSet(i - 1)->isReadable() &&
           g_pAppConfig->isProhibitTailChar(chars->getCharSet(i - 1)->code)) {
        --i;
    }
    return i == 0 ? b : i;
}

int CTextEngine::checkWordBreak(int b) const
{
    if (b >= n()) {
        return b;
    }
    const CCharSet* at_b = chars->getCharSet(b);
    if (!at_b->isTextLink()) {
        return b;
    }
    uint8_t flags = paraAtt->paraFlags;
    bool latinWrap = (flags & CParaAtt::kLatinWordWrap) != 0;
    bool unitWrap = (flags & CParaAtt::kWordUnitWrap) != 0;
    bool word = doc->isWordLayout();
    uint16_t c = at_b->code;
    auto scanBack = [&](auto continuesWord) {
        for (int i = b; i >= 0; --i) {
            const CCharSet* ch = chars->getCharSet(i);
            if (ch->isBulletLink()) {
                return b;
            }
            if (word && IsParagraphAnchor(ch, doc)) {
                continue;
            }
            if (!continuesWord(ch)) {
                return i + 1 > b ? b : i + 1;
            }
        }
        return b;
    };
    if (IsLatinGroup(c)) {
        if (!latinWrap) {
            return b;
        }
        return scanBack([&](const CCharSet* ch) {
            if (!ch->isTextLink() || CTextProc::isWhiteCharacter(ch->code, ch->getSubType())) {
                return false;
            }
            uint16_t u = ch->code;
            if (((u >= 0x21 && u <= 0xFF) || (u >= 0x1E00 && u <= 0x1EFF)) && u != u'-') {
                return true;
            }
            if ((u >= 0x100 && u <= 0x24F) || (u >= 0x300 && u <= 0x36F) || (u >= 0x590 && u <= 0x6FF)) {
                return true;
            }
            return unitWrap && u > 128;
        });
    }
    if (unitWrap) {
        return scanBack([&](const CCharSet* ch) {
            uint16_t u = ch->code;
            return ch->isTextLink() && u != u'-' && !CTextProc::isWhiteCharacter(u, ch->getSubType()) && u > 32 &&
                   u != 128;
        });
    }
    if (CCharSet::isRTLReading(c)) {
        int candidate = b;
        for (int i = b; i >= 0; --i) {
            const CCharSet* ch = chars->getCharSet(i);
            if (ch->isBulletLink()) {
                return b;
            }
            uint16_t u = ch->code;
            if (ch->isTextLink() && CCharSet::isRTLReading(u)) {
                candidate = i;
            } else if (ch->isTextLink() && (u == u':' || u == u',' || u == u'.' || u == 0x60C)) {
                const CCharSet* after = chars->getCharSet(i + 1);
                if (after != nullptr && after->code >= 0x660 && after->code <= 0x66D) {
                    candidate = i;
                }
            } else {
                return candidate;
            }
        }
        return b;
    }
    if (c >= 0xE01 && c <= 0xE5B) {
        for (int i = b; i >= 1; --i) {
            const CCharSet* ch = chars->getCharSet(i);
            const CCharSet* before = chars->getCharSet(i - 1);
            if (ch->isBulletLink() || before->isBulletLink()) {
                return b;
            }
            if (!(before->code >= 0xE01 && before->code <= 0xE5B)) {
                return i;
            }
            if (isCompositeChar(before->code, ch->code) == 0) {
                return i;
            }
        }
        return b;
    }
    return b;
}

int CTextEngine::checkPullSymbolChar(int m) const
{
    const CCharSet* c = chars != nullptr ? chars->getCharSet(m) : nullptr;
    if (c == nullptr || !c->isReadable() || g_pAppConfig == nullptr || !g_pAppConfig->isPullSymbolChar(c->code)) {
        return 0;
    }
    const CCharSet* before = chars->getCharSet(m - 1);
    return before == nullptr || !before->isReadable() || before->code != c->code ? 1 : 0;
}

int CTextEngine::checkAnchorNode(int b) const
{
    const CCharSet* c = chars->getCharSet(b);
    if (c == nullptr || !IsInlineAnchor(c, doc)) {
        return b;
    }
    int i = b;
    while (i > 0 && IsParagraphAnchor(chars->getCharSet(i - 1), doc)) {
        --i;
    }
    return i == 0 ? b : i;
}

int CTextEngine::getCharNumber(const CLine* other, int32_t, int32_t width, int from, int mode) const
{
    const CCharSetArray* a = other != nullptr ? other->m_pCharSets : nullptr;
    int count = a != nullptr ? a->n() : 0;
    if (width <= 0 || a == nullptr || count == 0 || from >= count) {
        return 0;
    }
    if (mode == 8) {
        return count;
    }
    int32_t run = 0;
    int remembered = -1;
    CTextProc::RunWalk walk;
    for (int i = from; i < count; ++i) {
        const CCharSet* c = a->getCharSet(i);
        int32_t w = 0;
        if (c->isTextLink() && !c->isPageNumTimeDate()) {
            w = CTextProc::getTextLinkWidth(doc, c->attr(), c->code, c, a, i, other, &walk);
        } else if (c->isPageNumTimeDate() || c->isAnchorLink() || c->isTypesetLink() != 0) {
            w = CTextProc::getCharSetWidth(doc, page, c, writesVertically, a, i);
        }
        int32_t end = run + w;
        int k = i - from;
        if (c->isTextLink() && c->code >= 10 && c->code <= 12) {
            return k + 1;
        }
        bool white = c->isTextLink() && CTextProc::isWhiteCharacter(c->code, c->getSubType());
        switch (mode) {
            case 0:
                if (end == width) {
                    return k + 1;
                }
                if (end > width) {
                    return k;
                }
                break;
            case 1:
                if (white) {
                    return k + 1 + (c->code == 32 ? CTextProc::getArrangeSkipCount(a, i + 1, false) : 0);
                }
                break;
            case 2:
                if (white) {
                    remembered = k + 1;
                }
                if (end > width) {
                    int base = remembered < 0 ? 0 : remembered;
                    return base + CTextProc::getArrangeSkipCount(a, from + base, false);
                }
                break;
            case 4:
                if (white && end > width) {
                    return k + 1 + CTextProc::getArrangeSkipCount(a, i + 1, false);
                }
                break;
            default: break;
        }
        run = end + (c->code == 9 ? 0 : SpacingOf(c, w));
    }
    return mode == 2 && remembered >= 0 ? remembered : count - from;
}

int CTextEngine::getSkipCountOfTabArrange(int i, int type, int32_t room, int32_t& width) const
{
    int32_t held = width;
    width = 0;
    if (type == 0 || i >= n() - 1) {
        return 0;
    }
    int32_t limit = type == 2 ? (2 * room < held ? 2 * room : held) : room;
    int count = 0;
    int32_t sum = 0;
    for (int j = i + 1; j < n(); ++j) {
        const CCharSet* c = chars->getCharSet(j);
        uint16_t code = c->code;
        if (c->isTextLink() && (code == 9 || code == 10 || code == 11 || (type == 3 && code == u'.'))) {
            break;
        }
        int32_t w = at(charWidths, j) + at(charSpacings, j);
        if (sum + w > limit) {
            break;
        }
        sum += w;
        ++count;
    }
    width = sum;
    return count;
}
