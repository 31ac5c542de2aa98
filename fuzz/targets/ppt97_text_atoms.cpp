// The text property atoms of PowerPoint 97 as the slide editor's reader takes them from an
// opened file: the first byte picks the atom (style text properties, extended style, ruler,
// master text style with its text type), the next two give the text's character count, the
// rest is the atom's body, copied so that its end is the sanitizer's. What is read is
// written again (and a ruler read back); a written record of another length than the
// writer measured, a ruler that does not read back, or a block left in the pool, aborts.
#include <cstdlib>
#include <vector>

#include "harness.h"
#include "ppt/ppt97_text_ext.h"
#include "ppt/ppt97_text_master.h"
#include "ppt/ppt97_text_ruler_atom.h"
#include "ppt/ppt97_text_runs.h"
#include "rt/mem_pool.h"
#include "support/engine_pictures.h"

namespace {

void Free(uint8_t* block) { TqFree(block); }

void ReadStyleAtom(const std::vector<uint8_t>& body, uint32_t characters)
{
    CPPTStyleTextPropAtom atom;
    if (!atom.setData(body.data(), static_cast<uint32_t>(body.size()), characters)) {
        return;
    }
    uint32_t length = 0;
    Free(atom.createStyleTextPropAtom(length));
    for (const auto& run : atom.paraRuns()) {
        std::vector<uint8_t> out(run->getLength());
        if (run->writeData(out.data()) != out.size()) {
            abort();
        }
    }
}

void ReadExtAtom(const std::vector<uint8_t>& body)
{
    CPPTStyleTextProp9AtomArray entries;
    entries.setData(body.data(), static_cast<uint32_t>(body.size()));
    uint32_t length = 0;
    uint8_t* written = entries.create(length);
    // The special-info word is read and never written: an entry that had one does not read
    // back, so the written bytes are only read again.
    CPPTStyleTextProp9AtomArray again;
    again.setData(written, written != nullptr ? length : 0);
    Free(written);
}

void ReadRuler(const std::vector<uint8_t>& body)
{
    CPPTextRulerAtom ruler;
    if (ruler.setData(body.data(), static_cast<uint32_t>(body.size())) == 0) {
        return;
    }
    uint32_t length = 0;
    uint8_t* written = ruler.create(length);
    CPPTextRulerAtom again;
    if (written != nullptr && again.setData(written, length) != length) {
        abort();
    }
    Free(written);
}

void ReadMasterStyle(const std::vector<uint8_t>& body, uint16_t textType)
{
    CPPTTxMasterStyleAtom atom;
    atom.m_nTextType = textType;
    atom.setData(body.data(), static_cast<uint32_t>(body.size()));
    for (int level = 0; level < atom.levelCount(); ++level) {
        std::vector<uint8_t> out(atom.paraFormat(level)->getFormatLength() + atom.charFormat(level)->getFormatLength());
        const uint32_t para = atom.paraFormat(level)->writeFormat(out.data());
        if (para + atom.charFormat(level)->writeFormat(out.data() + para) != out.size()) {
            abort();
        }
    }
}

}  // namespace

int FuzzPpt97TextAtoms(const uint8_t* data, size_t size)
{
    if (size < 3) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    const uint8_t kind = data[0];
    const uint32_t characters = static_cast<uint32_t>(data[1] | data[2] << 8);
    const std::vector<uint8_t> body(data + 3, data + size);
    fuzz_pictures::ExpectNothingLeft([&] {
        switch (kind & 3) {
            case 0: ReadStyleAtom(body, characters); break;
            case 1: ReadExtAtom(body); break;
            case 2: ReadRuler(body); break;
            default: ReadMasterStyle(body, static_cast<uint16_t>(kind >> 2)); break;
        }
    });
    return 0;
}
