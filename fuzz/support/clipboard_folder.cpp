#include "support/clipboard_folder.h"

#include "private_clipboard.h"

namespace fuzz_support {

void UseOwnClipboardFolder()
{
    // Made once, removed as the process ends.
    static view_testing::ClipboardFolder folder;
}

}  // namespace fuzz_support
