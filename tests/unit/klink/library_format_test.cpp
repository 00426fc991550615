#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "klink/library_format.hpp"

namespace {

struct index_case {
    std::string text;
    std::vector<std::pair<std::string, long long>> entries;  // read until the index gives out
};

TEST(LibraryIndex, ReadsEntriesUntilOneIsNotOfTheForm) {
    const std::string long_name(40, 'N');
    const std::vector<index_case> cases = {
        {"SIN T 120\nCOS T 120\nEND T 0\n", {{"SIN", 120}, {"COS", 120}, {"END", 0}}},
        // Blanks and line ends before a name or an offset are skipped.
        {"\n\n  A x\n\n 00042\nB ,-7;", {{"A", 42}, {"B", -7}}},
        // The last entry needs no character after its offset.
        {"A T 9", {{"A", 9}}},
        // An offset that is no number ends the index.
        {"A T 10\nB T ten\nC T 30\n", {{"A", 10}}},
        {"A T \n", {}},
        // A name at the end of the file, or without its two characters, is no entry.
        {"LONELY", {}},
        {"A T 5\nB ", {{"A", 5}}},
        {"", {}},
        // Names are significant to 32 characters; an offset too large to hold is the largest.
        {long_name + " T 99999999999999999999999\n", {{std::string(32, 'N'), std::numeric_limits<long long>::max()}}},
    };
    for (const index_case& c : cases) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fputs(c.text.c_str(), file);
        std::rewind(file);
        std::vector<std::pair<std::string, long long>> read;
        while (std::optional<klink::index_entry> entry = klink::read_index_entry(file))
            read.emplace_back(entry->name, entry->offset);
        std::fclose(file);
        EXPECT_EQ(read, c.entries) << c.text;
    }
}

TEST(ObjectDirectory, GlobalsOfAnObjectText) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"$m.i,d,rAMOD \n$d.gALPHA BETA \n$d.lALPHA ,o0000 \n$d.eGAMMA \n$d.xDELTA \n$m.o,l0001 \n$ \n",
         {"ALPHA", "BETA", "GAMMA"}},
        // Text before the first record is skipped; control characters are
        // dropped, so a record may run over line ends.
        {"d.gSKIPPED $d.g\tONE\r\nTWO THREE\n", {"ONETWO", "THREE"}},
        // Only "$d.g" and "$d.e" declare; names are cut to 32 characters.
        {"$d.vFOO $d.pBAR $dg X $d.g" + std::string(35, 'L') + " ", {std::string(32, 'L')}},
        {"$d.g", {}},
        {"", {}},
    };
    for (const auto& [text, names] : cases) EXPECT_EQ(klink::declared_globals(text), names) << text;
}

}  // namespace
