#include "controls/palCLineBreaker.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/tq_string.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/pal_text_rules.h"

namespace {

constexpr uint16_t kLineFeed = 0x0A;
constexpr uint16_t kCarriageReturn = 0x0D;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kOneSpace[] = {kSpace, 0};

uint32_t LengthOf(const uint16_t* text)
{
    uint32_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

}  // namespace

palCLineBreaker_Line::~palCLineBreaker_Line() { common_IHeapInl_Free(characters); }

bool palCLineBreaker_Line::Append(const uint16_t* added, uint32_t n)
{
    if (added == nullptr) {
        return true;
    }
    if (n == 0) {
        n = LengthOf(added);
    }
    if (length + n + 1 > capacity) {
        auto* grown =
            static_cast<uint16_t*>(common_IHeapInl_Realloc(characters, static_cast<int>((length + n + 1) * 2)));
        if (grown == nullptr) {
            return false;
        }
        characters = grown;
        capacity = length + n + 1;
    }
    std::memcpy(characters + length, added, n * sizeof(uint16_t));
    length += n;
    characters[length] = 0;
    return true;
}

void palCLineBreaker_Line::Trim()
{
    while (length > 0 && IsWhiteSpaceW(characters[length - 1])) {
        --length;
    }
    if (characters != nullptr) {
        characters[length] = 0;
    }
}

palCLineBreaker::palCLineBreaker(palCDC* dc, palCFont* font, uint32_t width, const tqWString& text)
    : width_(width), text_(text), pending_(1)
{
    SetResource(dc, font);
}

palCLineBreaker::~palCLineBreaker()
{
    FreeLines();
    SetResource(nullptr, nullptr);
}

void palCLineBreaker::FreeLines()
{
    for (int k = 0; k < lines_.GetCount(); ++k) {
        common_IHeapInl_Free(lines_.GetAt(k));
    }
    lines_.SetSize(0);
    lineCount_ = 0;
}

void palCLineBreaker::SetResource(palCDC* dc, palCFont* font)
{
    if (dc != nullptr) {
        dc->AddRef();
    }
    if (font != nullptr) {
        font->AddRef();
    }
    if (dc_ != nullptr) {
        dc_->Release();
    }
    if (font_ != nullptr) {
        font_->Release();
    }
    dc_ = dc;
    font_ = font;
}

void palCLineBreaker::SetStream(const tqWString& text)
{
    pending_ = 0;
    if (text.IsEmpty() || text == text_) {
        return;
    }
    text_ = text;
    done_ = 0;
    pending_ = 1;
}

void palCLineBreaker::SetInfo(int32_t type, int32_t value)
{
    if (type == kWordWrap) {
        wordWrap_ = value != 0;
    } else if (type == kCollapseWhiteSpace) {
        collapse_ = value != 0;
    }
}

int palCLineBreaker::Parse2Lines()
{
    if (done_ != 0 || pending_ == 0) {
        return 0;
    }
    done_ = static_cast<uint8_t>(wordWrap_ != 0 ? Parse2Lines_Wordwrap() : Parse2Lines_Normal());
    if (done_ != 0) {
        pending_ = 0;
    }
    return done_;
}

int palCLineBreaker::NextLine(const uint16_t** out)
{
    if (HasMoreLine()) {
        *out = LineAt(cursor_++);
        return 1;
    }
    *out = nullptr;
    cursor_ = 0;
    return 0;
}

void palCLineBreaker::AppendLine(const uint16_t* text, uint32_t length)
{
    if (text == nullptr) {
        return;
    }
    StoreLine(text, length != 0 ? length : LengthOf(text));
}

void palCLineBreaker::StoreLine(const uint16_t* text, uint32_t length)
{
    auto* copy = static_cast<uint16_t*>(common_IHeapInl_Alloc(static_cast<int>((length + 1) * sizeof(uint16_t))));
    if (copy == nullptr) {
        return;
    }
    std::memcpy(copy, text, length * sizeof(uint16_t));
    copy[length] = 0;
    if (lines_.Add(copy) == 0) {
        common_IHeapInl_Free(copy);
        return;
    }
    ++lineCount_;
}

void palCLineBreaker::AppendLine(palCLineBreaker_Line& line)
{
    line.Trim();
    if (line.length > 0) {
        AppendLine(line.characters, line.length);
    }
    line.Reset();
}

int32_t palCLineBreaker::GetWidth(const uint16_t* characters, int n)
{
    tq_tagSIZE size{0, 0};
    if (characters == nullptr || n <= 0 || dc_ == nullptr) {
        return 0;
    }
    dc_->MeasureUnicodeText(font_, characters, 0, n, &size, kPreserve);
    int32_t width = size.cx + letterSpace_ * n;
    for (int k = 0; k < n; ++k) {
        if (characters[k] == kSpace) {
            width += wordSpace_;
        }
    }
    return width;
}

int32_t palCLineBreaker::GetWidth4WhiteSpaceCheck(const uint16_t* characters, int n)
{
    if (characters == nullptr) {
        return 0;
    }
    if (collapse_ != 0 && n > 0 && IsWhiteSpaceW(characters[0])) {
        return GetWidth(kOneSpace, 1);
    }
    return GetWidth(characters, n);
}

int palCLineBreaker::Parse2Lines_Normal()
{
    if (text_.IsEmpty() || width_ == 0 || dc_ == nullptr || font_ == nullptr) {
        return 0;
    }
    const uint32_t before = lineCount_;
    WrapCharacters(text_.GetWStr(), 0, static_cast<int>(text_.SizeOf()));
    return lineCount_ > before ? 1 : 0;
}

bool palCLineBreaker::WrapCharacters(const uint16_t* text, int begin, int end)
{
    const int64_t limit = width_;
    int at = begin;
    while (at < end) {
        const int start = at;
        int64_t width = 0;
        bool atLineFeed = false;
        while (at < end) {
            const uint16_t c = text[at];
            if (c == kLineFeed) {
                atLineFeed = true;
                break;
            }
            const int32_t w = GetWidth(&text[at], 1);
            if (c == kCarriageReturn) {
                // Taken without width; still ends the line when it would not have fitted.
                ++at;
                if (width + w > limit) {
                    break;
                }
                continue;
            }
            if (width + w > limit) {
                break;
            }
            width += w;
            ++at;
        }
        if (at == start && !atLineFeed) {
            ++at;  // wider than the limit: a line of its own
        }
        if (at == start) {
            AppendLine(kOneSpace, 1);
            ++at;
            continue;
        }
        AppendLine(&text[start], static_cast<uint32_t>(at - start));
        if (atLineFeed) {
            ++at;
            if (at == end) {
                AppendLine(kOneSpace, 1);
            }
        }
    }
    return true;
}

int32_t palCLineBreaker::BreakWideRun(const uint16_t* run, int n, palCLineBreaker_Line& line)
{
    palCLineBreaker pieces(dc_, font_, width_, tqWString(run, static_cast<uint32_t>(n)));
    pieces.SetLetterSpace(letterSpace_);
    pieces.SetWordSpace(wordSpace_);
    pieces.Parse2Lines();
    const uint32_t count = pieces.LineCount();
    for (uint32_t k = 0; k + 1 < count; ++k) {
        AppendLine(pieces.LineAt(k), 0);
    }
    if (count == 0) {
        return 0;
    }
    const uint16_t* last = pieces.LineAt(count - 1);
    line.Append(last, 0);
    return GetWidth(last, static_cast<int>(LengthOf(last)));
}

int palCLineBreaker::Parse2Lines_Wordwrap()
{
    const uint16_t* text = text_.GetWStr();
    const int n = static_cast<int>(text_.SizeOf());
    // Run boundaries: where white space starts or stops, and the end.
    std::vector<int> bounds;
    for (int k = 1; k < n; ++k) {
        if (IsWhiteSpaceW(text[k]) != IsWhiteSpaceW(text[k - 1])) {
            bounds.push_back(k);
        }
    }
    int first = 0;
    int last = n;
    if (n > 0 && IsWhiteSpaceW(text[0])) {
        first = bounds.empty() ? n : bounds.front();
    }
    if (n > 0 && IsWhiteSpaceW(text[n - 1])) {
        last = bounds.empty() ? 0 : bounds.back();
    }
    std::vector<int> starts{first};
    for (int b : bounds) {
        if (b > first && b < last) {
            starts.push_back(b);
        }
    }
    const uint32_t before = lineCount_;
    const int64_t limit = width_;
    palCLineBreaker_Line line;
    int64_t lineWidth = 0;
    auto endLine = [&] {
        AppendLine(line);
        lineWidth = 0;
    };
    size_t r = 0;
    while (first < last && r < starts.size()) {
        const int begin = starts[r];
        const int end = r + 1 < starts.size() ? starts[r + 1] : last;
        const uint16_t* run = &text[begin];
        const int length = end - begin;
        const bool white = IsWhiteSpaceW(run[0]);
        if (white && line.length == 0) {
            ++r;  // a line never starts with white space
            continue;
        }
        int lineBreak = -1;
        for (int k = 0; white && k < length && lineBreak < 0; ++k) {
            if (run[k] == kLineFeed) {
                lineBreak = k > 0 && run[k - 1] == kCarriageReturn ? k - 1 : k;
            }
        }
        if (lineBreak >= 0) {
            // What comes before the break ends the line; the rest of the run, further
            // breaks included, adds nothing.
            if (lineBreak > 0) {
                line.Append(run, static_cast<uint32_t>(lineBreak));
            }
            endLine();
            ++r;
            continue;
        }
        const int32_t w = GetWidth4WhiteSpaceCheck(run, length);
        if (!white && w > limit) {
            endLine();
            lineWidth = BreakWideRun(run, length, line);
            ++r;
            continue;
        }
        if (lineWidth + w > limit) {
            endLine();  // the run starts the next line
            continue;
        }
        if (white && collapse_ != 0) {
            line.Append(kOneSpace, 1);
        } else {
            line.Append(run, static_cast<uint32_t>(length));
        }
        lineWidth += w;
        ++r;
    }
    endLine();
    if (lineCount_ == before) {
        StoreLine(kOneSpace, 0);
    }
    return 1;
}
