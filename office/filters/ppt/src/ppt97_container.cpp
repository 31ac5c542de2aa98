#include "ppt/ppt97_container.h"
