/*
 * Checks that fits_field accepts a value when it fits the given number of bits either as a signed
 * or as an unsigned number.
 */
#include "kcore/field_range.hpp"

#include <gtest/gtest.h>

namespace kcore {
namespace {

TEST(field_range, a_field_holds_its_signed_and_its_unsigned_values) {
    struct row {
        std::int64_t value;
        unsigned bits;
        bool fits;
    };
    // For 16 bits the accepted range runs from -32768 to 65535, and the rows test both limits and
    // their outer neighbours.
    const row rows[] = {
        {0, 16, true},          {65535, 16, true},     {65536, 16, false},
        {-32768, 16, true},     {-32769, 16, false},   {4294967296, 16, false},
        {16777215, 24, true},   {16777216, 24, false}, {-8388608, 24, true},
        {-8388609, 24, false},  {-1, 24, true},
    };
    for (const row& r : rows) EXPECT_EQ(fits_field(r.value, r.bits), r.fits) << r.value << " in " << r.bits;
}

}  // namespace
}  // namespace kcore
