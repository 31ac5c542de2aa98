#include "forms/web2mobile.h"

// The entry the platform calls, exported from the app's shared object.
extern "C" __attribute__((visibility("default"))) int KwdMain(int argc, char** argv)
{
    return Vexel::VexelKwdMain(argc, argv);
}
