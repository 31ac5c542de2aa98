// The HTML reader's lower layers: the bytes as a page, decoded by its mark, meta charset or
// the UTF-8 check, then fed to the tokenizer as the loader feeds it, with an action that
// collects text and decodes its references. A block left in the engine's pool aborts.
#include <climits>
#include <cstdint>

#include "harness.h"
#include "html/html_action.h"
#include "html/html_loader.h"
#include "html/html_references.h"
#include "html/html_stream.h"
#include "rt/mem_pool.h"
#include "support/engine_pictures.h"

namespace {

class CollectingAction : public CHtmlAction {
public:
    int innermostKind() const override { return m_inExtend ? 40 : -1; }

protected:
    void openText(FennikDoc*, const uint16_t* text, int length) override
    {
        m_text.clear();
        m_text.addCWSTR(text);
        auto* units = const_cast<uint16_t*>(m_text.getWSTR());
        if (html_references::Decode(units, length) > length) {
            __builtin_trap();
        }
    }
    void openExtend(FennikDoc*, int32_t tagId, const uint16_t*, bool marker, bool) override
    {
        m_inExtend = !marker && tagId != CHtmlTagTable::Search_Tag("embed");
    }
    void closeTag(FennikDoc*, int32_t) override { m_inExtend = false; }

private:
    CHtmlTextPool m_text;
    bool m_inExtend = false;
};

void Tokenize(const uint16_t* input)
{
    CollectingAction action;
    CHtmlStream stream(&action);
    int n = 0;
    while (input[n] != 0) {
        ++n;
    }
    g_nHtmlInputPosition = 0;
    while (g_nHtmlInputPosition < n) {
        const uint16_t ch = input[g_nHtmlInputPosition++];
        stream.SGML_character(nullptr, ch, input);
        if (ch == '\n' && action.innermostKind() != 40) {
            while (g_nHtmlInputPosition < n &&
                   (input[g_nHtmlInputPosition] == ' ' || input[g_nHtmlInputPosition] == '\t')) {
                ++g_nHtmlInputPosition;
            }
        }
    }
    action.pushText(nullptr);
    stream.SGML_free();
    g_nHtmlInputPosition = 0;
}

}  // namespace

int FuzzHtmlPage(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        uint16_t* units = CHtmlLoader::convertMultiToWide(data, static_cast<int>(size));
        if (units == nullptr) {
            return;
        }
        Tokenize(units);
        TqFree(units);
    });
    return 0;
}
