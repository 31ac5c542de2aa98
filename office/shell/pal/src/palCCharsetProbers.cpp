#include "pal/palCCharsetProbers.h"

#include <array>
#include <new>

namespace {

// Packs 4-bit entries eight to a word, the first entry in the lowest bits.
template <size_t N>
constexpr std::array<uint32_t, (N + 7) / 8> Pack(const std::array<uint8_t, N>& entries)
{
    std::array<uint32_t, (N + 7) / 8> words{};
    for (size_t i = 0; i < N; ++i) {
        words[i / 8] |= static_cast<uint32_t>(entries[i] & 0xF) << (4 * (i % 8));
    }
    return words;
}

constexpr uint8_t Unpack(const uint32_t* words, uint32_t index)
{
    return static_cast<uint8_t>((words[index / 8] >> (4 * (index % 8))) & 0xF);
}

// One byte range and its class.
struct ByteClass {
    uint8_t first, last, cls;
};

// The class of every byte: `rest` for those no range names.
template <size_t R>
constexpr std::array<uint8_t, 256> Classes(uint8_t rest, const std::array<ByteClass, R>& ranges)
{
    std::array<uint8_t, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        classes[static_cast<size_t>(b)] = rest;
    }
    for (const ByteClass& r : ranges) {
        for (int b = r.first; b <= r.last; ++b) {
            classes[static_cast<size_t>(b)] = r.cls;
        }
    }
    return classes;
}

// A state's row: every class goes to `rest` but the listed ones.
struct Move {
    uint8_t cls, to;
};

template <size_t C, size_t S>
constexpr std::array<uint8_t, C * S> States(const std::array<std::array<uint8_t, C>, S>& rows)
{
    std::array<uint8_t, C * S> table{};
    for (size_t s = 0; s < S; ++s) {
        for (size_t c = 0; c < C; ++c) {
            table[s * C + c] = rows[s][c];
        }
    }
    return table;
}

template <size_t C, size_t M>
constexpr std::array<uint8_t, C> Row(uint8_t rest, const std::array<Move, M>& moves)
{
    std::array<uint8_t, C> row{};
    for (size_t c = 0; c < C; ++c) {
        row[c] = rest;
    }
    for (const Move& m : moves) {
        row[m.cls] = m.to;
    }
    return row;
}

template <size_t C>
constexpr std::array<uint8_t, C> All(uint8_t to)
{
    return Row<C, 0>(to, {});
}

constexpr uint8_t E = kStateError;
constexpr uint8_t M = kStateItsMe;

// HZ: 7-bit text where "~{" enters GB mode and "~}" leaves it, "~~" is a tilde and "~" before a
// line end continues the line; a closed GB run is recognised. Classes: 0 other 7-bit, 1 high
// bit, 2 '~', 3 '{', 4 '}', 5 line end. States: 3 '~' in ASCII mode, 4 GB mode, 5 '~' in GB mode.
constexpr auto HZ_cls =
    Pack(Classes<5>(0, {{{0x80, 0xFF, 1}, {'~', '~', 2}, {'{', '{', 3}, {'}', '}', 4}, {'\n', '\n', 5}}}));
constexpr auto HZ_st = Pack(
    States<6, 6>({{Row<6, 2>(0, {{{1, E}, {2, 3}}}), All<6>(E), All<6>(M), Row<6, 3>(E, {{{2, 0}, {3, 4}, {5, 0}}}),
                   Row<6, 2>(4, {{{1, E}, {2, 5}}}), Row<6, 1>(E, {{{4, M}}})}}));
constexpr auto HZCharLenTable = Pack(std::array<uint8_t, 6>{});

// ISO-2022-CN: ESC $ ) A, G or E designates a set to G1, ESC $ * and ESC $ + (finals H to M) to
// G2 and G3; a designation is recognised. Classes: 0 other 7-bit, 1 ESC, 2 '$', 3 ')', 4 '*',
// 5 '+', 6 'A' 'E' 'G', 7 'H' to 'M', 8 high bit. States: 3 ESC, 4 ESC $, 5 ESC $ ), 6 ESC $ *,
// 7 ESC $ +; an escape that designates nothing (ESC N, ESC O) is left alone.
constexpr auto ISO2022CN_cls = Pack(Classes<10>(0, {{{0x80, 0xFF, 8},
                                                     {0x1B, 0x1B, 1},
                                                     {'$', '$', 2},
                                                     {')', ')', 3},
                                                     {'*', '*', 4},
                                                     {'+', '+', 5},
                                                     {'A', 'A', 6},
                                                     {'E', 'E', 6},
                                                     {'G', 'G', 6},
                                                     {'H', 'M', 7}}}));
constexpr auto ISO2022CN_st =
    Pack(States<9, 8>({{Row<9, 2>(0, {{{1, 3}, {8, E}}}), All<9>(E), All<9>(M), Row<9, 2>(0, {{{2, 4}, {8, E}}}),
                        Row<9, 3>(E, {{{3, 5}, {4, 6}, {5, 7}}}), Row<9, 1>(E, {{{6, M}}}), Row<9, 1>(E, {{{7, M}}}),
                        Row<9, 1>(E, {{{7, M}}})}}));
constexpr auto ISO2022CNCharLenTable = Pack(std::array<uint8_t, 9>{});

// ISO-2022-JP: ESC $ @, ESC $ B and ESC $ ( D enter a two-byte set and are recognised; ESC ( B,
// J or I return to a one-byte set. Classes: 0 other 7-bit, 1 ESC, 2 '$', 3 '(', 4 '@', 5 'B',
// 6 'D', 7 'J', 8 'I', 9 high bit, SO and SI. States: 3 ESC, 4 ESC $, 5 ESC (, 6 ESC $ (.
constexpr auto ISO2022JP_cls = Pack(Classes<10>(0, {{{0x80, 0xFF, 9},
                                                     {0x0E, 0x0F, 9},
                                                     {0x1B, 0x1B, 1},
                                                     {'$', '$', 2},
                                                     {'(', '(', 3},
                                                     {'@', '@', 4},
                                                     {'B', 'B', 5},
                                                     {'D', 'D', 6},
                                                     {'J', 'J', 7},
                                                     {'I', 'I', 8}}}));
constexpr auto ISO2022JP_st =
    Pack(States<10, 7>({{Row<10, 2>(0, {{{1, 3}, {9, E}}}), All<10>(E), All<10>(M), Row<10, 2>(E, {{{2, 4}, {3, 5}}}),
                         Row<10, 3>(E, {{{4, M}, {5, M}, {3, 6}}}), Row<10, 3>(E, {{{5, 0}, {7, 0}, {8, 0}}}),
                         Row<10, 1>(E, {{{6, M}}})}}));
constexpr auto ISO2022JPCharLenTable = Pack(std::array<uint8_t, 10>{});

// ISO-2022-KR: the designation ESC $ ) C is recognised. Classes: 0 other 7-bit, 1 ESC, 2 '$',
// 3 ')', 4 'C', 5 high bit. States: 3 ESC, 4 ESC $, 5 ESC $ ).
constexpr auto ISO2022KR_cls =
    Pack(Classes<5>(0, {{{0x80, 0xFF, 5}, {0x1B, 0x1B, 1}, {'$', '$', 2}, {')', ')', 3}, {'C', 'C', 4}}}));
constexpr auto ISO2022KR_st =
    Pack(States<6, 6>({{Row<6, 2>(0, {{{1, 3}, {5, E}}}), All<6>(E), All<6>(M), Row<6, 1>(E, {{{2, 4}}}),
                        Row<6, 1>(E, {{{3, 5}}}), Row<6, 1>(E, {{{4, M}}})}}));
constexpr auto ISO2022KRCharLenTable = Pack(std::array<uint8_t, 6>{});

// UTF-8 as well formed: no overlong forms, no surrogates, nothing above U+10FFFF. Classes:
// 0 7-bit, 1 80-8F, 2 90-9F, 3 A0-BF, 4 C0 C1, 5 C2-DF, 6 E0, 7 E1-EC EE EF, 8 ED, 9 F0,
// 10 F1-F3, 11 F4, 12 F5-FF. States: 3 one continuation due, 4 two, 5 after E0 (A0-BF), 6 after
// ED (80-9F), 7 three, 8 after F0 (90-BF), 9 after F4 (80-8F).
constexpr auto UTF8_cls = Pack(Classes<12>(0, {{{0x80, 0x8F, 1},
                                                {0x90, 0x9F, 2},
                                                {0xA0, 0xBF, 3},
                                                {0xC0, 0xC1, 4},
                                                {0xC2, 0xDF, 5},
                                                {0xE0, 0xE0, 6},
                                                {0xE1, 0xEF, 7},
                                                {0xED, 0xED, 8},
                                                {0xF0, 0xF0, 9},
                                                {0xF1, 0xF3, 10},
                                                {0xF4, 0xF4, 11},
                                                {0xF5, 0xFF, 12}}}));
constexpr auto UTF8_st = Pack(States<16, 10>(
    {{Row<16, 9>(E, {{{0, 0}, {5, 3}, {6, 5}, {7, 4}, {8, 6}, {9, 8}, {10, 7}, {11, 9}, {12, E}}}), All<16>(E),
      All<16>(M), Row<16, 3>(E, {{{1, 0}, {2, 0}, {3, 0}}}), Row<16, 3>(E, {{{1, 3}, {2, 3}, {3, 3}}}),
      Row<16, 1>(E, {{{3, 3}}}), Row<16, 2>(E, {{{1, 3}, {2, 3}}}), Row<16, 3>(E, {{{1, 4}, {2, 4}, {3, 4}}}),
      Row<16, 2>(E, {{{2, 4}, {3, 4}}}), Row<16, 1>(E, {{{1, 4}}})}}));
constexpr auto UTF8CharLenTable = Pack(std::array<uint8_t, 16>{1, 0, 0, 0, 0, 2, 3, 3, 3, 4, 4, 4, 0, 0, 0, 0});

}  // namespace

const palCCodingModel kHzModel{HZ_cls.data(), 6, HZ_st.data(), HZCharLenTable.data(), kCharsetHz};
const palCCodingModel kIso2022CnModel{ISO2022CN_cls.data(), 9, ISO2022CN_st.data(), ISO2022CNCharLenTable.data(),
                                      kCharsetIso2022Cn};
const palCCodingModel kIso2022JpModel{ISO2022JP_cls.data(), 10, ISO2022JP_st.data(), ISO2022JPCharLenTable.data(),
                                      kCharsetIso2022Jp};
const palCCodingModel kIso2022KrModel{ISO2022KR_cls.data(), 6, ISO2022KR_st.data(), ISO2022KRCharLenTable.data(),
                                      kCharsetIso2022Kr};
const palCCodingModel kUtf8Model{UTF8_cls.data(), 16, UTF8_st.data(), UTF8CharLenTable.data(), kCharsetUtf8};

uint8_t palCCodingStateMachine::NextState(char byte)
{
    const uint8_t cls = Unpack(model_->classTable, static_cast<uint8_t>(byte));
    if (currentState_ == kStateStart) {
        currentBytePos_ = 0;
        currentCharLen_ = Unpack(model_->charLenTable, cls);
    }
    currentState_ = Unpack(model_->stateTable, currentState_ * model_->classFactor + cls);
    ++currentBytePos_;
    return currentState_;
}

palCEscCharsetProber::palCEscCharsetProber()
{
    const palCCodingModel* models[kMachines] = {&kHzModel, &kIso2022CnModel, &kIso2022JpModel, &kIso2022KrModel};
    for (int i = 0; i < kMachines; ++i) {
        machines_[i] = new palCCodingStateMachine(models[i]);
    }
}

palCEscCharsetProber::~palCEscCharsetProber()
{
    for (palCCodingStateMachine* machine : machines_) {
        delete machine;
    }
}

void palCEscCharsetProber::Reset()
{
    state_ = kProbing;
    activeCount_ = kMachines;
    detectedCharset_ = 0;
    for (palCCodingStateMachine* machine : machines_) {
        machine->Reset();
    }
}

uint8_t palCEscCharsetProber::HandleData(const char* data, unsigned long length)
{
    for (unsigned long i = 0; i < length && state_ == kProbing; ++i) {
        for (int j = activeCount_ - 1; j >= 0; --j) {
            const uint8_t next = machines_[j]->NextState(data[i]);
            if (next == kStateError) {
                // Out of the active set: swapped with the last active machine.
                --activeCount_;
                palCCodingStateMachine* failed = machines_[j];
                machines_[j] = machines_[activeCount_];
                machines_[activeCount_] = failed;
                if (activeCount_ <= 0) {
                    state_ = kNotMe;
                    return state_;
                }
            } else if (next == kStateItsMe) {
                state_ = kFoundIt;
                detectedCharset_ = machines_[j]->Model()->charset;
                return kFoundIt;
            }
        }
    }
    return state_;
}

void palCUTF8Prober::Reset()
{
    machine_.Reset();
    state_ = kProbing;
    multibyteChars_ = 0;
}

uint8_t palCUTF8Prober::HandleData(const char* data, unsigned long length, uint8_t testMode)
{
    char* kept = nullptr;
    int keptLength = 0;
    if (palCDetectorUtility::FilterWithoutEnglishLetters(data, static_cast<int>(length), &kept, &keptLength) == 0) {
        return state_;
    }
    for (int i = 0; i < keptLength; ++i) {
        const uint8_t next = machine_.NextState(kept[i]);
        if (next == kStateError) {
            state_ = kNotMe;
            break;
        }
        if (next == kStateItsMe) {
            state_ = kFoundIt;
            break;
        }
        if (next == kStateStart && machine_.GetCurrentCharLen() >= 2) {
            ++multibyteChars_;
        }
    }
    delete[] kept;
    if (state_ == kProbing && (testMode != 0 || GetConfidence() > 0.9f)) {
        state_ = kFoundIt;
    }
    return state_;
}

float palCUTF8Prober::GetConfidence() const
{
    if (multibyteChars_ >= 6) {
        return 0.99f;
    }
    double unlike = 0.99;
    for (uint32_t i = 0; i < multibyteChars_; ++i) {
        unlike *= 0.3;
    }
    return static_cast<float>(1.0 - unlike);
}

bool palCDetectorUtility::IsMultibyteCharset(int32_t charset)
{
    return charset == 4 || charset == 13 || charset == 14 || charset == 15 || charset == 16;
}

int palCDetectorUtility::FilterWithoutEnglishLetters(const char* data, int length, char** copy, int* copyLength)
{
    if (data == nullptr || length < 0 || copy == nullptr || copyLength == nullptr) {
        return 0;
    }
    *copy = new (std::nothrow) char[static_cast<size_t>(length) + 1];
    if (*copy == nullptr) {
        return 0;
    }
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        if ((static_cast<uint8_t>(data[i]) & 0x80) != 0) {
            (*copy)[kept++] = data[i];
        }
    }
    (*copy)[kept] = '\0';
    *copyLength = kept;
    return 1;
}
