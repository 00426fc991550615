/*
 * Checks the text that object_writer produces for its object, code and initialization files. The
 * fixture makes a scratch directory for each test, and written runs a callback on an attached
 * writer, flushes it, commits the files and reads them back. The tests build the expected text
 * independently and compare whole files, so a lost, split or reordered record shows up.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kcore/object_writer.hpp"

namespace {

using namespace kcore;
namespace fs = std::filesystem;

// The three object files of one writer, in a scratch directory.
class object_writer_test : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "owXXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs write on a writer attached to the three files and gives the
    // files' texts: object, code, initialization.
    template <class Write>
    std::array<std::string, 3> written(Write write) {
        vsx::output_file obj((dir / "m.obj").string());
        vsx::output_file cde((dir / "m.cde").string());
        vsx::output_file init((dir / "m.int").string());
        // The stdio buffer is turned off before anything is written, as setvbuf requires, so
        // output reaches the file in the portions in which it is handed to the stream.
        for (vsx::output_file* f : {&obj, &cde, &init}) std::setvbuf(f->stream(), nullptr, _IONBF, 0);
        object_writer writer;
        writer.attach(&obj, &cde, &init);
        write(writer);
        // write_out hands over what the writer still holds, so it must come before the commits,
        // and the files are read only after those.
        writer.write_out();
        obj.commit();
        cde.commit();
        init.commit();
        return {read("m.obj"), read("m.cde"), read("m.int")};
    }

    std::string read(const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

// The format width is only a minimum, so the text is cut to its last digits. An offset of -2
// prints as FFFFFFFE and becomes FFFE with four digits.
std::string hex(std::uint32_t value, int digits) {
    std::string text(16, '\0');
    text.resize(static_cast<std::size_t>(std::snprintf(text.data(), text.size(), "%0*X", digits, value)));
    return text.substr(text.size() - static_cast<std::size_t>(digits));
}

// Far more records than one piece holds: every record arrives whole and in
// order, whichever piece boundary it meets.
TEST_F(object_writer_test, records_cross_piece_boundaries_whole_and_in_order) {
    const std::string names[] = {"", "X", "FAR_AWAY", std::string(31, 'N')};
    std::string code, object, init;
    const auto files = written([&](object_writer& w) {
        // The periods 4, 3, 5, 7 and 11 share no factor, so every combination of name and flags
        // comes up within 4620 rounds.
        for (std::uint32_t n = 0; n < 120000; ++n) {
            code_reference reference;
            reference.name = names[n % 4];
            reference.page = n % 3 == 0;
            reference.offset = static_cast<std::int32_t>(n % 5) - 2;
            reference.length = n % 7 == 0;
            reference.b_reference = n % 11 == 0;
            // The unsigned product wraps, which gives words with varied digits. The code and
            // initialization records show the low 24 bits.
            const std::uint32_t word = n * 2654435761u;
            w.instruction(word, reference);
            code += "$c" + hex(word, 6);
            if (!reference.name.empty()) code += " .u" + std::string(reference.name) + " ,f04";
            if (reference.page) code += " ,s0000";
            if (reference.offset != 0) code += " ,o" + hex(static_cast<std::uint32_t>(reference.offset), 4);
            // A length flag ends its line at once, and the usual record ending still follows on a
            // line of its own.
            if (reference.length) code += " ,l \n";
            code += reference.b_reference ? " ,b \n" : " \n";

            const std::string label = "L" + std::to_string(n);
            w.label(label, static_cast<std::int32_t>(n));
            object += "$d.l" + label + " ,o" + hex(n, 4) + " \n";

            w.init_constant(static_cast<std::int32_t>(word));
            init += hex(word, 6) + " ";
        }
    });
    EXPECT_EQ(files[0], object);
    EXPECT_EQ(files[1], code);
    EXPECT_EQ(files[2], init);
    // Confirms that the code text is long enough to cross several piece boundaries.
    EXPECT_GT(files[1].size(), 4 * record_buffer::piece_size);
}

// One record longer than a whole piece, between short ones.
TEST_F(object_writer_test, a_record_longer_than_a_piece_is_written_whole) {
    module_header header;
    header.name = std::string(record_buffer::piece_size + 1000, 'M');
    const auto files = written([&](object_writer& w) {
        w.external("A");
        w.module_headers(header);
        w.external("B");
        w.end_records(3);
    });
    // External records go to the object file alone, while the module header and the end records go
    // to both the object and the code file.
    EXPECT_EQ(files[0], "$d.xA \n$m.i,d,rA" + header.name + " \n$d.xB \n$m.o,l0003 \n$ \n");
    EXPECT_EQ(files[1], "$m.i,d,rA" + header.name + " \n$m.o,l0003 \n$ \n");
}

}  // namespace
