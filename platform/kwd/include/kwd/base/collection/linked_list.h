#pragma once

#include <list>

#include "kwd/base/collection/object_sequence.h"

namespace Kwd::Base::Collection {

class LinkedList : public ObjectSequence<std::list<Object*>> {};

}  // namespace Kwd::Base::Collection
