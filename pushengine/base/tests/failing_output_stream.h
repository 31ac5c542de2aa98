// An output stream that takes a budget of bytes and fails every write past it, so a test can
// make a writer fail at each of its steps.
#pragma once

#include "yx/base/streams.h"

namespace yx::test {

// Accepts any write until the budget runs out, then fails every write.
class FailingOutputStream : public YxOutputStream {
public:
    explicit FailingOutputStream(uint32_t budget) : budget_(budget) {}
    using YxOutputStream::write;
    YxResult write(const unsigned char*, uint32_t count) override
    {
        if (count > budget_)
            return yx::kFailed;
        budget_ -= count;
        return yx::kOk;
    }

private:
    uint32_t budget_;
};

}  // namespace yx::test
