#include "hangul_keys.h"

#include <iterator>

#include "input_script.h"

namespace apphost {

namespace {

// The compatibility jamo of the initial consonants and the final ones, in the order of their
// places in a precomposed syllable (final 0 is none).
constexpr char32_t kInitials[] = U"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
constexpr char32_t kFinals[] = U"\0ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ";
constexpr char32_t kFirstVowel = U'ㅏ';
constexpr char32_t kLastVowel = U'ㅣ';
constexpr char32_t kFirstSyllable = 0xAC00;
constexpr int kVowels = 21;
constexpr int kFinalCount = 28;

// The place of `c` in `table` (of `n` entries, searched from `from`); -1 when not there.
int PlaceIn(const char32_t* table, int n, char32_t c, int from = 0)
{
    for (int k = from; k < n; ++k) {
        if (table[k] == c) {
            return k;
        }
    }
    return -1;
}

int Initial(char32_t c) { return PlaceIn(kInitials, static_cast<int>(std::size(kInitials)) - 1, c); }
int Final(char32_t c) { return PlaceIn(kFinals, kFinalCount, c, 1); }
int Vowel(char32_t c) { return c >= kFirstVowel && c <= kLastVowel ? static_cast<int>(c - kFirstVowel) : -1; }

std::string Utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The code point of the UTF-8 character of `length` bytes at `at`.
char32_t CodePoint(const std::string& text, size_t at, size_t length)
{
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(text[at]) & kLeadBits[length];
    for (size_t k = 1; k < length; ++k) {
        c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    }
    return c;
}

// The syllable being composed: its jamo's places, -1 where it has none yet.
struct Syllable {
    int initial = -1;
    int vowel = -1;
    int final = 0;

    bool Empty() const { return initial < 0 && vowel < 0; }
    char32_t Shown() const
    {
        if (initial < 0) {
            return kFirstVowel + static_cast<char32_t>(vowel);
        }
        if (vowel < 0) {
            return kInitials[initial];
        }
        return kFirstSyllable + static_cast<char32_t>((initial * kVowels + vowel) * kFinalCount + final);
    }
};

}  // namespace

bool ComposeHangul(const std::string& keys, std::vector<std::string>& shown, std::string& wrong)
{
    shown.clear();
    Syllable now;
    // The syllable shown, ended, and `next` begun in its place.
    const auto startAgain = [&shown, &now](const Syllable& next) {
        shown.push_back(std::string());
        now = next;
        shown.push_back(Utf8(now.Shown()));
    };
    for (size_t at = 0; at < keys.size();) {
        const size_t length = Utf8CharacterLength(keys, at);
        const char32_t c = length == 0 ? 0 : CodePoint(keys, at, length);
        const int initial = Initial(c);
        const int vowel = Vowel(c);
        if (initial < 0 && vowel < 0) {
            wrong = length == 0 ? keys.substr(at, 1) : keys.substr(at, length);
            return false;
        }
        at += length;
        if (now.Empty()) {
            now = vowel >= 0 ? Syllable{-1, vowel, 0} : Syllable{initial, -1, 0};
        } else if (vowel < 0) {
            const int final = Final(c);
            if (now.initial >= 0 && now.vowel >= 0 && now.final == 0 && final > 0) {
                now.final = final;
            } else {
                startAgain(Syllable{initial, -1, 0});
                continue;
            }
        } else if (now.initial >= 0 && now.vowel < 0) {
            now.vowel = vowel;
        } else if (now.final > 0 && Initial(kFinals[now.final]) >= 0) {
            // The final consonant opens the next syllable with this vowel, in one step: the
            // field takes both or, full, neither, so the consonant is never lost.
            const int moved = Initial(kFinals[now.final]);
            now.final = 0;
            const std::string ended = Utf8(now.Shown());
            now = Syllable{moved, vowel, 0};
            shown.push_back(ended + Utf8(now.Shown()));
            continue;
        } else {
            startAgain(Syllable{-1, vowel, 0});
            continue;
        }
        shown.push_back(Utf8(now.Shown()));
    }
    return true;
}

}  // namespace apphost
