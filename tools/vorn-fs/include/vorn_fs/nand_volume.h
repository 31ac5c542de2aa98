// "IMAGE@nf0": the FAT volume of a NAND image's first sector partition (partition 20), the
// one file packages land in, reached through the phone's own flash layers on the simulated
// chip, as mainboot reaches it.
#pragma once

#include <string>

#include "vorn_fs/commands.h"

// Whether the image argument names the NAND volume; `path` gets the image's path.
bool IsNandVolume(const std::string& imageArg, std::string* path);

// Runs the command on the NAND volume in a run of the simulated phone; its exit status.
int RunOnNandVolume(const std::string& path, const Command& command, CommandArgs args);
