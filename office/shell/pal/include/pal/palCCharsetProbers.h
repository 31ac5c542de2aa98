// Guessing a byte string's character set: coding state machines over packed class and state
// tables, the escape-sequence prober (HZ and the ISO-2022 families), the UTF-8 prober, and the
// filter that leaves the plug-ins only the bytes with the high bit set.
#pragma once

#include <cstddef>
#include <cstdint>

// Character-set values the probers answer (the whole list is the language object's).
enum : int32_t {
    kCharsetHz = 17,
    kCharsetIso2022Jp = 19,
    kCharsetIso2022Kr = 21,
    kCharsetUsAscii = 47,
    kCharsetUtf8 = 51,
    kCharsetNone = 70,
    kCharsetIso2022Cn = 71,
};

// A machine's states: 0 start, 1 error, 2 recognised; higher values are intermediate.
enum : uint8_t { kStateStart = 0, kStateError = 1, kStateItsMe = 2 };

// A coding model: 4-bit class and state entries packed eight to a 32-bit word.
struct palCCodingModel {
    const uint32_t* classTable;  // 256 entries
    uint32_t classFactor;        // number of classes
    const uint32_t* stateTable;  // state x classFactor + class
    const uint32_t* charLenTable;
    int32_t charset;
};

extern const palCCodingModel kHzModel;
extern const palCCodingModel kIso2022CnModel;
extern const palCCodingModel kIso2022JpModel;
extern const palCCodingModel kIso2022KrModel;
extern const palCCodingModel kUtf8Model;

class palCCodingStateMachine {
public:
    explicit palCCodingStateMachine(const palCCodingModel* model) : model_(model) {}
    virtual ~palCCodingStateMachine() = default;

    uint8_t NextState(char byte);
    void Reset() { currentState_ = kStateStart; }
    uint32_t GetCurrentCharLen() const { return currentCharLen_; }
    const palCCodingModel* Model() const { return model_; }

private:
    const palCCodingModel* model_;
    uint8_t currentState_ = kStateStart;
    uint32_t currentCharLen_ = 0;
    uint32_t currentBytePos_ = 0;
};

// Prober states.
enum : uint8_t { kProbing = 0, kFoundIt = 1, kNotMe = 2 };

class palCEscCharsetProber {
public:
    palCEscCharsetProber();
    virtual ~palCEscCharsetProber();
    palCEscCharsetProber(const palCEscCharsetProber&) = delete;
    palCEscCharsetProber& operator=(const palCEscCharsetProber&) = delete;

    void Reset();
    uint8_t HandleData(const char* data, unsigned long length);
    int32_t DetectedCharset() const { return detectedCharset_; }

private:
    static constexpr int kMachines = 4;
    palCCodingStateMachine* machines_[kMachines] = {};
    uint8_t state_ = kProbing;
    int32_t activeCount_ = kMachines;
    int32_t detectedCharset_ = 0;
};

class palCUTF8Prober {
public:
    palCUTF8Prober() : machine_(&kUtf8Model) {}
    virtual ~palCUTF8Prober() = default;

    void Reset();
    uint8_t HandleData(const char* data, unsigned long length, uint8_t testMode);
    float GetConfidence() const;
    bool TestData(const char* data, unsigned long length) { return HandleData(data, length, 1) == kFoundIt; }

private:
    palCCodingStateMachine machine_;
    uint8_t state_ = kProbing;
    uint32_t multibyteChars_ = 0;
};

class palCDetectorUtility {
public:
    // Big5, EUC-KR, EUC-CN, GB2312 and GBK: plug-ins that see only the high-bit bytes.
    static bool IsMultibyteCharset(int32_t charset);
    // A new[] copy of the bytes with the high bit set, in order; the caller frees it. 0 when no
    // copy can be had.
    static int FilterWithoutEnglishLetters(const char* data, int length, char** copy, int* copyLength);
};
