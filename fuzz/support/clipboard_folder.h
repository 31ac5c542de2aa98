// The clipboard folder of a harness process: a temporary folder of its own, made on first
// use and removed when the process ends, so that a campaign or a replay writes nothing into
// the folder it runs from and parallel runs never share one.
#pragma once

namespace fuzz_support {

// The copy's clipboard from now on goes into the process's own folder.
void UseOwnClipboardFolder();

}  // namespace fuzz_support
