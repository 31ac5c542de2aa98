#include "shell/gostra_app.h"

// The entry the platform calls: the store's own, exported from the app's shared object.
extern "C" __attribute__((visibility("default"))) int KwdMain(int argc, char** argv)
{
    return GostraKwdMain(argc, argv);
}
