/*
 * Looks a processor keyword up in a fixed table and hands back its model class, its record and its
 * flags. select_processor later copies these into the context, where they decide address width,
 * range limits and placement letters. Matching is exact, so the caller must pass upper case, as
 * the scanner's keyword tokens do.
 */
#include "kbuild/processors.hpp"

namespace kbuild {
namespace {

// Some paged variants write the record of their base part.
constexpr processor_model models[] = {
    {"VSX5630", "$VSX5630 ", 5630, false, false},
    {"VSX5630P", "$VSX5630P ", 5630, true, false},
    {"VSX5631", "$VSX5631 ", 5631, false, false},
    {"VSX5631P", "$VSX5631P ", 5631, true, false},
    {"VSX5631MV", "$VSX5631MV ", 5631, false, true},
    {"VSX5632", "$VSX5632 ", 5632, false, false},
    {"VSX5635", "$VSX5635 ", 5635, false, false},
    {"VSX5635P", "$VSX5635 ", 5635, true, false},
    {"VSX5641", "$VSX5641 ", 5641, false, false},
    {"VSX5641P", "$VSX5641 ", 5641, true, false},
    {"VSX5689", "$VSX5689 ", 5689, false, false},
    {"VSX5689P", "$VSX5689P ", 5689, true, false},
    {"VSX5689MV", "$VSX5689MV ", 5689, false, false},
    {"VSX5601", "$VSX5601 ", 5601, false, false},
    {"VSX5601P", "$VSX5601P ", 5601, true, false},
    {"VSX5601MV", "$VSX5601MV ", 5601, false, true},
    {"VSX5611", "$VSX5611 ", 5611, false, false},
    {"VSX5680", "$VSX5680 ", 5680, false, false},
    {"VSX5680P", "$VSX5680 ", 5680, true, false},
    {"VSX5681", "$VSX5681 ", 5681, false, false},
    {"VSX5681P", "$VSX5681 ", 5681, true, false},
};

}  // namespace

std::optional<processor_model> find_processor(std::string_view keyword) {
    // VSX5635P, for one, yields the record of VSX5635 but has wide set, so its addresses take six
    // digits.
    for (const processor_model& model : models)
        if (model.keyword == keyword) return model;
    return std::nullopt;
}

}  // namespace kbuild
