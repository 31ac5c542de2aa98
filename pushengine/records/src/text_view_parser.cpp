#include "yx/records/text_view_parser.h"

#include "yx/base/allocator.h"

void* YxTextViewToken::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxTextViewToken::operator delete(void* block) noexcept { yx_free(block); }

YxTextViewParser::~YxTextViewParser() { YxTextViewParser::reset(); }

void YxTextViewParser::reset()
{
    for (int32_t i = 0; i < tokens_.size(); ++i)
        delete tokens_.get(i);
    for (int32_t i = 0; i < objects_.size(); ++i)
        delete objects_.get(i);
    tokens_.initialize();
    objects_.initialize();
    text_ = nullptr;
    length_ = 0;
    blockStart_ = 0;
    lastSeparator_ = 0;
    lastSeparatorPosition_ = 0;
    failed_ = false;
}

bool YxTextViewParser::isSeparator(char16_t c)
{
    switch (c) {
        case u'\t':
        case u'\n':
        case u'\r':
        case u' ':
        case u'"':
        case u'\'':
        case u'(':
        case u')':
        case u',':
        case u'.':
        case u'/':
        case u':':
        case u';':
        case u'<':
        case u'>':
        case u'@':
        case u'[':
        case u']':
        case u'{':
        case u'}': return true;
        default: return false;
    }
}

bool YxTextViewParser::tokenize(const char16_t* text, uint32_t length)
{
    // Whatever an earlier text left would point into that text.
    reset();
    if (length > kMaxTextLength || (!text && length > 0))
        return false;
    text_ = text;
    length_ = length;
    for (uint32_t position = 0; position < length && !failed_; ++position) {
        const char16_t c = text[position];
        if (!isSeparator(c)) {
            processChar(c, position);
            continue;
        }
        YxTextViewToken* token = new YxTextViewToken(c, position);
        if (!token) {
            failed_ = true;
            break;
        }
        processToken(*token);
        addToken(token);
        lastSeparator_ = c;
        lastSeparatorPosition_ = position;
    }
    if (!failed_)
        finalizeTextBlock(length);
    if (failed_) {
        reset();
        return false;
    }
    return true;
}

void YxTextViewParser::addToken(YxTextViewToken* token)
{
    if (!tokens_.add(token)) {
        delete token;
        failed_ = true;
    }
}

void YxTextViewParser::processToken(const YxTextViewToken& token)
{
    const char16_t c = token.getCharacter();
    const uint32_t position = token.getPosition();
    if (c == u'\n' && lastSeparator_ == u'\r' && position == lastSeparatorPosition_ + 1) {
        ++blockStart_;  // a CR LF pair is one line break
        return;
    }
    if (c != u'\t' && c != u'\n' && c != u'\r')
        return;
    finalizeTextBlock(position);
    addObject(new YxTextViewFormatObject(position, c == u'\t' ? YX_TEXTVIEW_TAB : YX_TEXTVIEW_LINE_BREAK));
    blockStart_ = position + 1;
}

void YxTextViewParser::processChar(char16_t, uint32_t) {}

void YxTextViewParser::finalizeTextBlock(uint32_t end)
{
    if (blockStart_ >= end)
        return;
    addObject(new YxTextViewTextObject(text_ + blockStart_, blockStart_, end - blockStart_));
    blockStart_ = end;
}

bool YxTextViewParser::addObject(YxTextViewObject* object)
{
    if (!object) {
        failed_ = true;  // only a failed allocation makes none
        return false;
    }
    object->setIndex(static_cast<uint32_t>(objects_.size()));
    if (object->getLength() == 0 || object->getEnd() > length_ || !objects_.add(object)) {
        delete object;
        failed_ = true;
        return false;
    }
    return true;
}

void YxTextViewParser::removeObject(uint32_t index)
{
    YxTextViewObject* removed = nullptr;
    if (!objects_.remove(static_cast<long>(index), &removed))
        return;
    delete removed;
    for (int32_t i = static_cast<int32_t>(index); i < objects_.size(); ++i)
        objects_.get(i)->setIndex(static_cast<uint32_t>(i));
}
