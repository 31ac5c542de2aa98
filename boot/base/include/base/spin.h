#pragma once

// Prints "SpinForever..." and stops the processor; every dead end of the boot loader.
[[noreturn]] void SpinForever();
