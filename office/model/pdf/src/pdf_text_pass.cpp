// The library half of the text pass. The library's text output device collects the words
// in content order while the page is displayed; only then, outside the library's frames,
// does each word become a viewer text run: an engine error raised while a run is added
// must never unwind through the library.
#include <poppler/GfxFont.h>
#include <poppler/GfxState.h>
#include <poppler/PDFDoc.h>
#include <poppler/TextOutputDev.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"

namespace {

// A font's family and flags, which the word list does not carry.
struct FontRecord {
    std::string face;
    bool hasFace = false;
    int flags = 0;
    double scale = 100;
};

// The page's filled rectangles, in device points.
struct FilledRect {
    double x0, y0, x1, y1;
};

class PassTextDevice : public TextOutputDev {
public:
    PassTextDevice() : TextOutputDev(nullptr, false, 0, true, false) {}

    void updateFont(GfxState* state) override
    {
        TextOutputDev::updateFont(state);
        Note(state);
    }

    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY, CharCode c,
                  int nBytes, const Unicode* u, int uLen) override
    {
        Note(state);
        TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, u, uLen);
    }

    void fill(GfxState* state) override
    {
        TextOutputDev::fill(state);
        NoteRectangle(state);
    }

    void eoFill(GfxState* state) override
    {
        TextOutputDev::eoFill(state);
        NoteRectangle(state);
    }

    const FontRecord* Find(const GooString* name) const
    {
        static const std::string kNoName;
        auto found = fonts_.find(name != nullptr ? name->toStr() : kNoName);
        return found != fonts_.end() ? &found->second : nullptr;
    }
    const std::vector<FilledRect>& filled() const { return filled_; }

private:
    // The first sight of a font decides its record: fonts that differ only in horizontal
    // scale share one viewer font record, with the first one's scale.
    void Note(GfxState* state)
    {
        const std::shared_ptr<GfxFont>& font = state->getFont();
        if (font == nullptr || font == noted_) {
            return;
        }
        // Held, so that no other font takes its address while it is the one compared.
        noted_ = font;
        const std::string key = font->getName() ? *font->getName() : std::string();
        if (fonts_.count(key) != 0) {
            return;
        }
        FontRecord record;
        if (font->getFamily() != nullptr) {
            record.face = font->getFamily()->toStr();
            record.hasFace = true;
        } else if (font->getName()) {
            record.face = *font->getName();
            record.hasFace = true;
        }
        record.flags = font->getFlags();
        record.scale = state->getHorizScaling() * 100;
        fonts_.emplace(key, std::move(record));
    }

    // A path of one closed subpath of five points joined by straight segments.
    void NoteRectangle(GfxState* state)
    {
        const GfxPath* path = state->getPath();
        if (path == nullptr || path->getNumSubpaths() != 1) {
            return;
        }
        const GfxSubpath* sub = path->getSubpath(0);
        if (sub->getNumPoints() != 5 || !sub->isClosed()) {
            return;
        }
        FilledRect rect{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (int i = 0; i < 5; ++i) {
            if (sub->getCurve(i)) {
                return;
            }
            double x = 0;
            double y = 0;
            state->transform(sub->getX(i), sub->getY(i), &x, &y);
            rect.x0 = std::fmin(rect.x0, x);
            rect.y0 = std::fmin(rect.y0, y);
            rect.x1 = std::fmax(rect.x1, x);
            rect.y1 = std::fmax(rect.y1, y);
        }
        filled_.push_back(rect);
    }

    std::map<std::string, FontRecord> fonts_;
    std::shared_ptr<GfxFont> noted_;  // the font noted last: each character of a run asks again
    std::vector<FilledRect> filled_;
};

int32_t FixedComponent(double v)
{
    if (!(v > 0)) {
        return 0;
    }
    return v >= 1 ? 0x10000 : static_cast<int32_t>(v * 0x10000);
}

// The characters and edges of every word of the page, one word after another: a word is a
// stretch of each, so that reading a page makes no arrays a word. A word's edges are one
// more than its characters.
struct PageLetters {
    std::vector<char32_t> chars;
    std::vector<double> edges;
};

// A word's stretch of the page's letters.
struct Stretch {
    size_t chars = 0;  // the first character
    size_t edges = 0;  // the first edge
    size_t length = 0;
};

bool SameChars(const TextWord* a, int from, const TextWord* b, int length)
{
    for (int i = 0; i < length; ++i) {
        if (*a->getChar(from + i) != *b->getChar(i)) {
            return false;
        }
    }
    return true;
}

// A word as the adapter's callbacks take it, its characters and edges appended to `letters`.
P2B_Word Describe(const TextWord* word, const PassTextDevice& device, PageLetters& letters, Stretch& stretch,
                  P2B_FontFacts& facts)
{
    P2B_Word out;
    const int length = word->getLength();
    stretch = {letters.chars.size(), letters.edges.size(), static_cast<size_t>(length)};
    for (int i = 0; i < length; ++i) {
        letters.chars.push_back(static_cast<char32_t>(*word->getChar(i)));
    }
    for (int i = 0; i <= length; ++i) {
        letters.edges.push_back(word->getEdge(i));
    }
    out.chars = reinterpret_cast<const uint32_t*>(letters.chars.data() + stretch.chars);
    out.length = length;
    out.edges = letters.edges.data() + stretch.edges;
    word->getBBox(&out.xMin, &out.yMin, &out.xMax, &out.yMax);
    out.base = word->getBaseline();
    out.rotation = word->getRotation();
    out.fontSize = word->getFontSize();
    double r = 0, g = 0, b = 0;
    word->getColor(&r, &g, &b);
    out.red = FixedComponent(r);
    out.green = FixedComponent(g);
    out.blue = FixedComponent(b);
    const TextFontInfo* info = length > 0 ? word->getFontInfo(0) : nullptr;
    const FontRecord* record = info != nullptr ? device.Find(info->getFontName()) : nullptr;
    if (record != nullptr) {
        out.scale = record->scale;
        facts.name = record->hasFace ? record->face.c_str() : nullptr;
        facts.flags = record->flags;
    }
    return out;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1; }

// Whether `word` repeats `previous` at the same place: drawn twice, it is bold text.
bool Overprints(const TextWord* previous, const TextWord* word)
{
    if (previous == nullptr || previous->getRotation() != 0 || word->getRotation() != 0) {
        return false;
    }
    double px0, py0, px1, py1, x0, y0, x1, y1;
    previous->getBBox(&px0, &py0, &px1, &py1);
    word->getBBox(&x0, &y0, &x1, &y1);
    const int before = previous->getLength();
    const int now = word->getLength();
    if (now == before && SameChars(previous, 0, word, now) && Near(x0, px0) && Near(y0, py0)) {
        return true;
    }
    return now < before && SameChars(previous, before - now, word, now) && Near(y0, py0) && Near(x1, px1) &&
           Near(y1, py1);
}

// Scripts written without breaks inside a word whose vowels and tone marks sit on their
// letters: the library ends a word at such a mark or where the next cluster is placed
// anew, and the pieces touch.
bool JoinsInsideAWord(char32_t c)
{
    const bool thaiOrLao = c >= 0x0E00 && c <= 0x0EFF;
    const bool combining = c >= 0x0300 && c <= 0x036F;
    return thaiOrLao || combining;
}

// Whether `next` is the rest of the word that ends with `last`: the same line and way, no
// gap between them, and a seam inside such a script.
bool ContinuesWord(const P2B_Word& word, char32_t last, const P2B_Word& next)
{
    if (next.length == 0 || word.rotation != 0 || next.rotation != 0 || !JoinsInsideAWord(last) ||
        !JoinsInsideAWord(next.chars[0])) {
        return false;
    }
    const double size = std::max(word.fontSize, next.fontSize);
    const double gap = next.xMin - word.xMax;
    return std::fabs(next.base - word.base) <= 0.1 * size && gap <= 0.1 * size && gap >= -0.5 * size;
}

// Digits keep their left-to-right order inside right-to-left text, Arabic-Indic ones too.
bool Digit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

// A separator inside a number (1,000.5; the Arabic decimal and thousands signs).
bool NumberSeparator(char32_t c) { return c == U'.' || c == U',' || c == 0x066B || c == 0x066C; }

bool WrittenRightToLeft(char32_t c)
{
    const bool hebrewOrArabic = c >= 0x0590 && c <= 0x08FF && !Digit(c);
    const bool presentationForms = (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
    return hebrewOrArabic || presentationForms;
}

// Characters that take the direction of the text around them: ASCII's punctuation and
// digits, the Arabic number signs and the general punctuation block.
bool Neutral(char32_t c)
{
    const bool asciiNonLetter = c < 0x80 && !((c | 0x20) >= U'a' && (c | 0x20) <= U'z');
    return asciiNonLetter || Digit(c) || NumberSeparator(c) || (c >= 0x0660 && c <= 0x066D) ||
           (c >= 0x2000 && c <= 0x206F);
}

// Whether a word is written right to left: its first letter that has a direction of its
// own is ("(word)" and "2024word" take the word's).
bool RightToLeftWord(const char32_t* chars, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (!Neutral(chars[i])) {
            return WrittenRightToLeft(chars[i]);
        }
    }
    return false;
}

// Puts a right-to-left word drawn from its left end in reading order: its `length` letters
// reversed, each number in it kept as it was drawn; each letter keeps its edges (`edges`
// holds one more), which then run from right to left.
void ReadRightToLeft(char32_t* chars, double* edges, size_t length)
{
    std::reverse(chars, chars + length);
    std::reverse(edges, edges + length + 1);
    const auto inNumber = [chars, length](size_t i) {
        return Digit(chars[i]) ||
               (NumberSeparator(chars[i]) && i > 0 && i + 1 < length && Digit(chars[i - 1]) && Digit(chars[i + 1]));
    };
    for (size_t start = 0; start < length;) {
        if (!Digit(chars[start])) {
            ++start;
            continue;
        }
        size_t end = start + 1;
        while (end < length && inNumber(end)) {
            ++end;
        }
        std::reverse(chars + start, chars + end);
        std::reverse(edges + start, edges + end + 1);
        start = end;
    }
}

// A word of the page as the viewer takes it: the library's pieces of one written word
// joined, and a right-to-left word read from its right end. Its letters are a stretch of
// the page's.
struct GatheredWord {
    P2B_Word word;
    P2B_FontFacts facts;
    Stretch stretch;
    int overprintFont = -1;  // the font of a copy drawn over it (bold), or -1

    bool RightToLeft(const PageLetters& letters) const
    {
        return RightToLeftWord(letters.chars.data() + stretch.chars, stretch.length);
    }

    // Takes `next` into the word when it is the word's rest; whether it did. The rest's
    // letters follow the word's in `letters`.
    bool TakeRest(const P2B_Word& next, const Stretch& rest, PageLetters& letters)
    {
        if (overprintFont >= 0 || stretch.length == 0 ||
            !ContinuesWord(word, letters.chars[stretch.chars + stretch.length - 1], next)) {
            return false;
        }
        // The piece's first edge gives way to the word's end: the seam is inside one word.
        letters.edges.erase(letters.edges.begin() + static_cast<std::ptrdiff_t>(rest.edges - 1));
        stretch.length += rest.length;
        word.xMin = std::min(word.xMin, next.xMin);
        word.yMin = std::min(word.yMin, next.yMin);
        word.xMax = std::max(word.xMax, next.xMax);
        word.yMax = std::max(word.yMax, next.yMax);
        return true;
    }

    // The word with its arrays, its letters in reading order (the page shows a
    // right-to-left word's from its left end; each keeps its place, its edges then run from
    // right to left).
    const P2B_Word& Ready(PageLetters& letters)
    {
        char32_t* chars = letters.chars.data() + stretch.chars;
        double* edges = letters.edges.data() + stretch.edges;
        if (RightToLeft(letters)) {
            ReadRightToLeft(chars, edges, stretch.length);
        }
        word.chars = reinterpret_cast<const uint32_t*>(chars);
        word.length = static_cast<int>(stretch.length);
        word.edges = edges;
        return word;
    }
};

// Right-to-left words follow one another from right to left: each stretch of them on one
// line is put in reading order.
void InReadingOrder(std::vector<GatheredWord>& words, const PageLetters& letters)
{
    const auto sameLine = [](const GatheredWord& a, const GatheredWord& b) {
        return a.word.rotation == 0 && b.word.rotation == 0 &&
               std::fabs(a.word.base - b.word.base) <= 0.1 * std::max(a.word.fontSize, b.word.fontSize);
    };
    for (size_t i = 0; i < words.size();) {
        size_t end = i + 1;
        while (words[i].RightToLeft(letters) && end < words.size() && words[end].RightToLeft(letters) &&
               sameLine(words[end - 1], words[end])) {
            ++end;
        }
        std::reverse(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
    }
}

// A page's letters and words, kept from one page's text pass to the next on the thread: a
// page's arrays run to tens of kilobytes, and making them afresh at every page took the
// heap's slow path (and fresh pages from the system) each time. A page far larger than
// most gives its room back when its pass ends.
struct PassArrays {
    PageLetters letters;
    std::vector<GatheredWord> gathered;

    static PassArrays& ForThisThread()
    {
        thread_local PassArrays arrays;
        arrays.letters.chars.clear();
        arrays.letters.edges.clear();
        arrays.gathered.clear();
        return arrays;
    }

    void KeepOnlyTheUsual()
    {
        constexpr size_t kKeptLetters = 64 * 1024;
        if (letters.edges.capacity() > kKeptLetters) {
            letters = PageLetters();
            gathered = std::vector<GatheredWord>();
        }
    }
};

}  // namespace

int P2B_Page::textList()
{
    PassTextDevice device;
    if (!device.isOk()) {
        return 0;
    }
    document_->pdf()->displayPage(&device, index_ + 1, 72, 72, 0, false, false, false);
    std::unique_ptr<TextWordList> words = device.makeWordList();
    const int count = words != nullptr ? words->getLength() : 0;
    PassArrays& arrays = PassArrays::ForThisThread();
    std::vector<GatheredWord>& gathered = arrays.gathered;
    gathered.reserve(static_cast<size_t>(count));
    PageLetters& letters = arrays.letters;
    size_t total = 0;
    for (int i = 0; i < count; ++i) {
        total += static_cast<size_t>(words->get(i)->getLength());
    }
    letters.chars.reserve(total);
    letters.edges.reserve(total + static_cast<size_t>(count));
    const TextWord* kept = nullptr;
    for (int i = 0; i < count; ++i) {
        const TextWord* word = words->get(i);
        if (word->getLength() == 0) {
            continue;
        }
        P2B_FontFacts facts;
        Stretch stretch;
        P2B_Word described = Describe(word, device, letters, stretch, facts);
        if (Overprints(kept, word)) {
            if (!gathered.empty()) {
                const P2B_FontFacts* font = facts.name != nullptr ? &facts : nullptr;
                gathered.back().overprintFont = makeScrivelFontObj(font, described);
            }
            letters.chars.resize(stretch.chars);
            letters.edges.resize(stretch.edges);
            continue;
        }
        if (gathered.empty() || !gathered.back().TakeRest(described, stretch, letters)) {
            gathered.push_back(GatheredWord{described, facts, stretch});
        }
        kept = word;
    }
    InReadingOrder(gathered, letters);
    for (GatheredWord& word : gathered) {
        const P2B_Word& ready = word.Ready(letters);
        makeKDWFontObj(word.facts.name != nullptr ? &word.facts : nullptr, ready);
        makeKDWTextObj(ready, 1);
        if (word.overprintFont >= 0) {
            reviseScrivelTextObj(static_cast<int16_t>(word.overprintFont));
        }
    }
    arrays.KeepOnlyTheUsual();
    for (const FilledRect& rect : device.filled()) {
        hideTextObj(rect.x0, rect.y0, rect.x1, rect.y1);
    }
    return storeStreamContents() >= 0 ? 1 : 0;
}
