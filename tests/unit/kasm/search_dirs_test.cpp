#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kasm/command_line.hpp"
#include "kasm/context.hpp"
#include "kasm/includes.hpp"

namespace {

std::vector<std::string> dirs(const std::optional<std::string>& ui, const std::optional<std::string>& install,
                              const std::optional<std::string>& tvni) {
    kasm::preprocessor_context ctx;
    kasm::build_search_dirs(ctx, ui, install, tvni);
    return ctx.search_dirs;
}

using list = std::vector<std::string>;

TEST(search_dirs, order_and_separators) {
    EXPECT_EQ(dirs("a;b/;c\\;;d/  ", std::nullopt, "s1;s2"), (list{"", "a/", "b/", "c\\", "/", "d/  ", "s1/", "s2/"}));
    EXPECT_EQ(dirs(std::nullopt, "/opt/tools", "ignored"), (list{"", "/opt/tools/56xx/include/"}));
    EXPECT_EQ(dirs("u", "/opt/tools/ ", std::nullopt), (list{"", "u/", "/opt/tools/ 56xx/include/"}));
    EXPECT_EQ(dirs(std::nullopt, "", "ignored"), (list{""}));
    EXPECT_EQ(dirs(std::nullopt, std::nullopt, std::nullopt), (list{""}));
}

// At most 19 directories follow the empty prefix.
TEST(search_dirs, capacity) {
    std::string many;
    for (int i = 0; i < 25; ++i) many += "d" + std::to_string(i) + ";";
    list got = dirs(many, "/opt", std::nullopt);
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(got[19], "d18/");
}

TEST(driver_names, add_extension) {
    EXPECT_EQ(kasm::add_extension("prog", "dsp"), "prog.dsp");
    EXPECT_EQ(kasm::add_extension("prog.DSP", "dsp"), "prog.DSP");
    EXPECT_EQ(kasm::add_extension("prog.asm", "dsp"), "prog.asm.dsp");
    EXPECT_EQ(kasm::add_extension("a.dsp/prog", "dsp"), "a.dsp/prog.dsp");
    EXPECT_EQ(kasm::add_extension("a\\prog.dSp", "dsp"), "a\\prog.dSp");
    EXPECT_EQ(kasm::add_extension("progPM", "cpp"), "progPM.cpp");
}

}  // namespace
