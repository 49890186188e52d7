// Fixed-field input of a real number, as the classic formatted reader takes an Fw.d field.
//
// The field is columns first .. first + width - 1 (1-based) of a record; columns past the end of
// the record count as blanks. Blanks inside the field are ignored and an all-blank field reads as
// 0. The number is an optional sign, digits with an optional decimal point, and an optional
// exponent (E or D with an optional sign, or a bare sign). A number written without a decimal
// point is taken with d implied decimals: with F15.5, "12345" reads as 0.12345 and "1000" as 0.01.
#pragma once

#include <string_view>

namespace zan {

// Reads the field into value (single precision, correctly rounded); false when the field does not
// hold a number (value unchanged).
bool read_fixed_real(std::string_view record, int first, int width, int decimals, float& value);

}  // namespace zan
