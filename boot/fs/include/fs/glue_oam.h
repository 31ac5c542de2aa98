// The boot loader's operating-system adaptation, as far as the file-system stack uses it.
#pragma once

// There is no console input in the boot loader: always 0.
int OamGetChar();
