#pragma once

#include <vector>

#include "kwd/base/collection/object_sequence.h"

namespace Kwd::Base::Collection {

class ArrayList : public ObjectSequence<std::vector<Object*>> {};

}  // namespace Kwd::Base::Collection
