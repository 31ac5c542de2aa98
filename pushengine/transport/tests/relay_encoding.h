// Content encoded by the relay's own codecs, for packets the engine must decode.
#pragma once

#include <string>
#include <vector>

#include "link_fixture.h"
#include "relay_codecs.h"

namespace yx::test {

// The key shared with the relay, and the one it replaced.
inline const Bytes kKey("fedcba9876543210", 16);
inline const Bytes kOldKey("0000111122223333", 16);

// Each data's content through its descriptor (wire order) under key, in one run of the relay's
// codec module.
inline void encodeByRelay(std::vector<Data*> data, const Bytes& key)
{
    std::vector<std::string> questions;
    for (const Data* d : data) {
        // The relay's encoder takes the codecs in the order it applies them: the wire's reversed.
        std::string ids;
        for (auto c = d->descriptor.rbegin(); c != d->descriptor.rend(); ++c)
            ids += (ids.empty() ? "" : ",") + std::to_string(static_cast<unsigned char>(*c));
        questions.push_back("encode " + ids + " " + hexOf(key) + " " + hexOf(d->content()));
    }
    const std::vector<std::string> answers = askRelayCodecs(questions);
    for (size_t i = 0; i < data.size() && i < answers.size(); ++i)
        data[i]->encoded = bytesOfHex(answers[i]);
}

}  // namespace yx::test
