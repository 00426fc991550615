/*
 * Checks at which addresses the linker's placement phase puts blocks. The helper class writes an
 * architecture text and object texts into a temporary directory, lists the objects in a link
 * context and runs the phases up to placement. Tests built on it call run() first, then read
 * addresses and page lists out of the finished context by owner name and page index. The directory
 * and the output stream belong to the helper, so results have to be read while it lives. The last
 * test needs no link and asks for the alignment step on a bare context.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "klink/driver.hpp"
#include "klink/link_context.hpp"
#include "klink/placement.hpp"
#include "klink/report.hpp"

namespace {

namespace fs = std::filesystem;

// Links hand-written object texts against an architecture text in-process,
// through the driver's phases up to placement, and answers where each
// block went.
class linked {
public:
    linked(const std::string& architecture, const std::vector<std::string>& objects) {
        dir_ = fs::path(testing::TempDir()) / ("klink_" + std::to_string(counter_++));
        fs::create_directories(dir_);
        write("arch.ach", architecture);
        ctx.names.architecture = (dir_ / "arch.ach").string();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // The table entry leaves out the ending that the file on disk has: the first object is
            // written as "m0.obj" and listed as "m0".
            std::string name = (dir_ / ("m" + std::to_string(i))).string();
            write("m" + std::to_string(i) + ".obj", objects[i]);
            ctx.file_table.push_back(klink::file_entry{name, 0});
        }
        ctx.out = std::tmpfile();
    }
    ~linked() {
        std::fclose(ctx.out);
        fs::remove_all(dir_);
    }

    // An aborted link becomes a test failure that carries the link's own messages. The exception
    // stops here, so the expectations after run() are still evaluated.
    void run() {
        try {
            klink::run_link_phases(ctx, "place_memory");
        } catch (const klink::link_abort&) {
            ADD_FAILURE() << "link ended: " << output();
        }
    }

    std::string output() {
        std::fflush(ctx.out);
        std::rewind(ctx.out);
        std::string text;
        for (int c; (c = std::fgetc(ctx.out)) != EOF;) text += static_cast<char>(c);
        return text;
    }

    // The address of the block owned by name for a page index; -1 when not placed for it.
    std::int64_t at(const std::string& name, int page = 0) const {
        for (const klink::ALC& block : ctx.tables.allocations) {
            if (block.owner == klink::none || ctx.tables.symbols[block.owner].name != name) continue;
            // Index 0 is tested with bit 0x100 and index n with bit n-1, so index 1 reads 0x1 and
            // index 2 reads 0x2. The address array is indexed by the page itself, not by the bit.
            std::uint32_t bit = page == 0 ? 0x100u : 1u << (page - 1);
            return (block.allocated & bit) ? block.address[static_cast<std::size_t>(page)] : -1;
        }
        ADD_FAILURE() << "no block of " << name;
        return -2;
    }

    // The owners along a page list, up to the end node.
    std::vector<std::string> page_list(int page, klink::memory_space memory = klink::memory_space::program) const {
        const klink::memory_lists& m = ctx.memory[memory == klink::memory_space::data ? 1 : 0];
        std::vector<std::string> owners;
        // The head is a node of its own, so the walk starts at the one after it. Nodes without an
        // owner are passed over and leave no gap in the answer.
        for (klink::index n = m.nodes[m.page_heads[static_cast<std::size_t>(page)]].next; n != klink::none;
             n = m.nodes[n].next)
            if (m.nodes[n].owner != klink::none) owners.push_back(ctx.tables.symbols[m.nodes[n].owner].name);
        return owners;
    }

    klink::link_context ctx;

private:
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

    static inline int counter_ = 0;
    fs::path dir_;
};

// Wraps the body in a module's opening and closing records. The fields go in unchanged, so each
// brings its own leading comma: module(",t", "RESIDENT", 0x10) opens with "$m.i,d,t,rARESIDENT "
// and closes with "$m.o,l0010 ", the length being four hex digits.
std::string module(const std::string& fields, const std::string& name, int length, const std::string& body = "") {
    char end[32];
    std::snprintf(end, sizeof end, "$m.o,l%04X \n$ \n", length);
    return "$m.i,d" + fields + ",rA" + name + " \n" + body + end;
}

// A fills 0x00 to 0x7F of the first segment. B needs 0x90 words where 0x80 are left, so it moves
// to 0x100, and the smaller C still goes back into the gap at 0x80.
TEST(placement, free_blocks_take_the_first_segment_that_accepts_them) {
    linked l("$B \n$VSX5631 \n$0000 00FF pamCODE t\n$0100 0FFF pamMORE t\n$\n",
             {module("", "A", 0x80), module("", "B", 0x90), module("", "C", 0x10)});
    l.run();
    EXPECT_EQ(l.at("A"), 0x0);
    EXPECT_EQ(l.at("B"), 0x100);
    EXPECT_EQ(l.at("C"), 0x80);
    EXPECT_FALSE(l.ctx.link_error);
}

// PLAIN is listed before NAMED and the external segment before the internal one, so neither result
// can come from input order alone. ANY follows the 0x10 words of PLAIN.
TEST(placement, named_blocks_first_and_internal_segments_before_external_ones) {
    linked l("$B \n$VSX5631 \n$0000 07FF pamEXT t\n$3800 3FFF pamINT t\n$\n",
             {module("", "PLAIN", 0x10), module(",nEXT ", "NAMED", 0x10), module(",nGENERIC_X ", "ANY", 0x10)});
    l.run();
    EXPECT_EQ(l.at("NAMED"), 0x0);
    EXPECT_EQ(l.at("PLAIN"), 0x3800);
    EXPECT_EQ(l.at("ANY"), 0x3810);  // a GENERIC segment name means any segment
}

// The fixed variable holds 0x3000, which would suit every step, and so pushes the ring to the next
// multiple. Size 4 steps by 8 without MMAP1 and by 4 with it; size 5 steps by 8 either way.
TEST(placement, circular_buffers_align_to_their_step) {
    struct row {
        const char* mmap;
        int size;
        std::int64_t address;
    };
    for (const row& r : std::initializer_list<row>{
             {"", 4, 0x3008}, {"$MMAP1 \n", 4, 0x3004}, {"", 5, 0x3008}, {"$MMAP1 \n", 5, 0x3008}}) {
        char body[128];
        std::snprintf(body, sizeof body, "$d.v,d,a3000 ,rAFIXED \n$d.v,d,c,rARING ,s%04X \n", r.size);
        linked l(std::string("$B \n") + r.mmap + "$VSX5631 \n$3000 37FF dadDATA t\n$\n", {module("", "M", 0, body)});
        l.run();
        EXPECT_EQ(l.at("RING"), r.address) << r.mmap << r.size;
    }
}

TEST(placement, fixed_circular_buffers_and_ports) {
    linked l("$B \n$VSX5631 \n$3000 3000 dapDAC t\n$3001 37FF dadDATA t\n$\n",
             {module("", "M", 0, "$d.v,d,rAVAR \n$d.pDAC \n$d.v,d,c,a3008 ,rAFIXRING ,s0005 \n")});
    l.run();
    EXPECT_EQ(l.at("VAR"), 0x3001);  // a relocatable variable never lands in a port segment
    EXPECT_EQ(l.at("DAC"), 0x3000);
    EXPECT_EQ(l.at("FIXRING"), 0x3008);
}

// LOW covers 0x000 to 0x122. The expected floor is not 0x123 but the next multiple of 8, 0x128,
// and the resident block starts right there.
TEST(placement, resident_code_raises_the_static_floor) {
    linked l("$B \n$MMAP0 \n$VSX5631 \n$0000 07FF pamCODE t\n$0000 07FF bomBOOT t\n$\n",
             {module(",t", "RESIDENT", 0x10), module(",a0000 ", "LOW", 0x123)});
    l.run();
    EXPECT_EQ(l.ctx.carried.static_floor, 0x128);
    EXPECT_EQ(l.at("LOW"), 0x0);
    EXPECT_EQ(l.at("RESIDENT"), 0x128);
}

// The b01 modules are looked up at index 1 and the b02 modules at index 2, with index 0 for run
// time. RUN, PAGE0 and PAGE1 can all sit at 0x0 because each belongs to a different index. KEEP
// ends at 0x7FF, so its 0x10 words start at 0x7F0, and it does not appear in the list of its page.
TEST(placement, boot_pages_share_memory_and_keep_their_lists) {
    linked l("$B \n$MMAP0 \n$VSX5631 \n$0000 07FF pamCODE t\n$0000 07FF bomBOOT t\n$3000 37FF dadDATA t\n$\n",
             {module(",b01 ", "PAGE0", 0x100), module(",b02 ", "PAGE1", 0x100), module(",t,b02 ", "KEEP", 0x10),
              module("", "RUN", 0x20),
              module(",b01 ", "VARS", 0, "$d.v,d,rAPAGED ,s0010 \n$d.v,d,t,a3100 ,rARESIDENT \n")});
    l.run();
    EXPECT_EQ(l.at("RUN"), 0x0);
    EXPECT_EQ(l.at("PAGE0", 1), 0x0);
    EXPECT_EQ(l.at("PAGE1", 2), 0x0);
    EXPECT_EQ(l.at("PAGE0"), -1);
    // A static block of a boot page goes as high as it fits.
    EXPECT_EQ(l.at("KEEP", 2), 0x7F0);
    EXPECT_EQ(l.page_list(0), std::vector<std::string>{"RUN"});
    EXPECT_EQ(l.page_list(1), std::vector<std::string>{"PAGE0"});
    EXPECT_EQ(l.page_list(2), std::vector<std::string>{"PAGE1"});
    // A static variable block of a boot module belongs to run time; the last
    // node moved links on to the static node that followed it.
    EXPECT_EQ(l.at("RESIDENT"), 0x3100);
    EXPECT_EQ(l.at("PAGED", 1), 0x3000);
    EXPECT_EQ(l.page_list(1, klink::memory_space::data), (std::vector<std::string>{"PAGED", "RESIDENT"}));
}

// Without the flag the step is the power of two above the size, so 0 gives 1 and 4 gives 8. With
// it a size that is a power of two is its own step. The flag is set halfway, so the order of the
// lines matters.
TEST(placement, circ_step) {
    klink::link_context ctx;
    EXPECT_EQ(klink::circ_step(ctx, 0), 1);
    EXPECT_EQ(klink::circ_step(ctx, 4), 8);
    ctx.arch().mmap_seen = true;
    EXPECT_EQ(klink::circ_step(ctx, 4), 4);
    EXPECT_EQ(klink::circ_step(ctx, 5), 8);
}

}  // namespace
