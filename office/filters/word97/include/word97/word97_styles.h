// The Word 97 style sheet: CSTSHI (its header, with the three default fonts) and CDocSTD
// (one style, its property exceptions, and the complete CHP and PAP built along its
// based-on chain).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "word97/word97_bytes.h"
#include "word97/word97_props.h"

class CSTSHI {
public:
    void setData(const W97Bytes& bytes, size_t offset);
    // The header a saved file's style sheet starts with: `slots` STDs, each of the short
    // base the writer writes, the fixed slots, the default fonts (font 0).
    void saveInit(uint16_t slots);
    // The 18 bytes, after their 16-bit length.
    std::string Serialize() const;

    uint16_t cstd = 0, cbSTDBaseInFile = 10, flags = 0, stiMaxWhenSaved = 0, istdMaxFixedWhenSaved = 0,
             nVerBuiltInNamesWhenSaved = 0;
    int16_t ftcAsci = -1, ftcFE = -1, ftcOther = -1;
    uint16_t cbStshi = 0;
};

class CDocSTD;
using StyleList = std::vector<std::unique_ptr<CDocSTD>>;

class CDocSTD {
public:
    static constexpr uint16_t kNoBase = 4095;

    explicit CDocSTD(uint16_t id) : istd(id) {}
    // One STD of `bytes` (its cbStd bytes); false when a UPX runs past it.
    bool setData(const W97Bytes& bytes, uint16_t baseSize);
    // The style's CHP and PAP: its base's (built first), then its own exceptions.
    void createStyle(const StyleList& styles);
    static CDocSTD* find(const StyleList& styles, uint16_t istd);

    uint16_t istd;
    uint16_t sti = 0, stk = 0, istdBase = kNoBase, cupx = 0, istdNext = 0, bchUpe = 0, grfstd = 0;
    std::u16string name;
    std::vector<uint8_t> chpx, papx;  // the UPX bytes after their length
    std::unique_ptr<CHP> chp;
    std::unique_ptr<PAP> pap;

private:
    void setBaseAttributeStyle(const StyleList& styles);
    // The base's complete CHP and PAP onto this style's, when the base is built.
    void copyBase(const StyleList& styles);
    void setCharAttribute();
    void setParaAttribute();
    bool building = false;
};
