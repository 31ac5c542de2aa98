#pragma once

// Kwd::Io: files and directories under the platform's roots, the registry and the database.
#include "kwd/io/database.h"
#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "kwd/io/file_attributes.h"
#include "kwd/io/registry.h"
