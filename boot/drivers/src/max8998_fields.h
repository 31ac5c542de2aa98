// Field access shared by the power-management and clock blocks: an item's field read,
// and its read-modify-write.
#pragma once

#include "drivers/max8998.h"

constexpr uint8_t MAX8998_READ_FAILED = 255;

struct Max8998FieldMessages {
    const char* read_failed;
    const char* write_failed;
};

// The field's value, or MAX8998_READ_FAILED when the register cannot be read.
uint8_t max8998_get_field(uint8_t slave, const max8998_reg_type& item);
// Writes `value` into the field, leaving the register's other bits as they are; a value
// wider than the field is cut to it.
boolean max8998_set_field(uint8_t slave, const max8998_reg_type& item, uint8_t value,
                          const Max8998FieldMessages& messages);
