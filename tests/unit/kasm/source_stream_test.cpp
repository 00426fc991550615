#include "kasm/source_stream.hpp"

#include <gtest/gtest.h>

#include <string>

#include "kasm/line_reader.hpp"

namespace {

std::string decoded_in_pieces(const std::string& text, std::size_t split_a, std::size_t split_b) {
    kasm::source_decoder decoder;
    std::string out;
    decoder.decode(std::string_view(text).substr(0, split_a), out);
    decoder.decode(std::string_view(text).substr(split_a, split_b - split_a), out);
    decoder.decode(std::string_view(text).substr(split_b), out);
    decoder.finish(out);
    return out;
}

// A text decoded in pieces comes out as decoded whole, wherever the pieces end.
TEST(source_decoder, pieces_decode_as_the_whole) {
    for (const auto& [text, whole] : std::initializer_list<std::pair<std::string, std::string>>{
             {"a?\?=b", "a#b"},
             {"?\?\?=x", "?#x"},
             {"??\r=", "#"},
             {"?\r?/?", "\\?"},
             {"x??", "x??"},
             {"?", "?"},
             {"?a?\?b\r\n??", "?a??b\n??"},
             {"\?\?(\?\?)\?\?'\?\?<\?\?!\?\?>\?\?-", "[]^{|}~"},
         }) {
        ASSERT_EQ(kasm::decode_source(text), whole) << text;
        for (std::size_t a = 0; a <= text.size(); ++a)
            for (std::size_t b = a; b <= text.size(); ++b)
                EXPECT_EQ(decoded_in_pieces(text, a, b), whole) << text << " split at " << a << ", " << b;
    }
}

}  // namespace
