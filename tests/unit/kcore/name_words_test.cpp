/*
 * Checks that name_words gives a name the same words, hash and capitals however it was built, and
 * that a comparison with stored text covers just the words the name fills. Names hold up to 32
 * characters here, packed as four words of eight.
 */
#include <gtest/gtest.h>

#include <string>

#include "kcore/name_hash.hpp"

namespace {

using kcore::name_words;

// Loaded in whole words from a longer text or built character by
// character, a name has the same words, hash and capitals.
TEST(name_words, loaded_and_built_names_agree) {
    const std::string names[] = {"", "a", "Ax0", "eight888", "nine99999", "a!#$@~_9", std::string(16, 'k'),
                                 std::string(17, 'k'), "Mixed_Case_Name_With_24ch", std::string(32, 'm')};
    for (const std::string& name : names) {
        // The text after the name must not leak into its words. The last argument counts the bytes
        // from the start of the text, including the string's closing null.
        const std::string text = name + ";" + std::string(40, 'x');
        const name_words loaded = name_words::load(text.data(), name.size(), text.size() + 1);
        const name_words built = name_words::of(name);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(loaded.word(i), built.word(i)) << name << " word " << i;
        EXPECT_EQ(loaded.hash(), built.hash()) << name;
        EXPECT_EQ(loaded.size(), name.size());
        EXPECT_EQ(kcore::name_hash(name), built.hash()) << name;
    }
}

// Capitals change exactly the small letters; the hash does not see case.
TEST(name_words, capitals_and_hash_fold_the_small_letters) {
    // The backquote and the brace stand directly before a and after z in ASCII, so they catch a
    // letter range that is one too wide.
    const struct {
        const char* name;
        const char* capitals;
    } rows[] = {
        {"abcxyz", "ABCXYZ"}, {"AbC_09", "ABC_09"}, {"a!#$@~_9", "A!#$@~_9"}, {"`{az}", "`{AZ}"},
        {"mixed_case_name_with_32_letters!", "MIXED_CASE_NAME_WITH_32_LETTERS!"},
    };
    for (const auto& row : rows) {
        const name_words small = name_words::of(row.name);
        const name_words expected = name_words::of(row.capitals);
        const name_words capitals = small.capitals();
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(capitals.word(i), expected.word(i)) << row.name;
        EXPECT_EQ(small.hash(), expected.hash()) << row.name;
    }
    EXPECT_NE(name_words::of("LABEL_1").hash(), name_words::of("LABEL_2").hash());
    EXPECT_NE(name_words::of("AB").hash(), name_words::of("AB0").hash());
}

// same_words compares the words a name fills, and no more.
TEST(name_words, same_words_compares_the_filled_words) {
    for (const std::string& name : {std::string("a"), std::string("eight888"), std::string("nine99999"),
                                    std::string(24, 'p'), std::string(25, 'p'), std::string(32, 'p')}) {
        const name_words words = name_words::of(name);
        std::string stored = name;
        // The size is rounded up to whole words and filled with zeros: 9 characters give (9+7)/8*8
        // = 16 bytes, while 8 stay 8.
        stored.resize((name.size() + 7) / 8 * 8, '\0');
        EXPECT_TRUE(words.same_words(stored.data())) << name;
        // Changing the last byte must break the match even where it is padding, as for "a". A
        // final p becomes q, because the new byte has to differ from the old one.
        stored.back() = stored.back() == 'p' ? 'q' : 'r';
        EXPECT_FALSE(words.same_words(stored.data())) << name;
    }
}

}  // namespace
