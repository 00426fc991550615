/*
 * Checks that search_libraries ends the link when a library member it needs cannot be copied to
 * its temporary object file. The test sets up a one-member library and an unresolved name that the
 * member defines, then runs the search with two bases for the temporary file that cannot be
 * opened.
 */
#include <gtest/gtest.h>

#include "file_text.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "klink/library_search.hpp"
#include "klink/link_context.hpp"
#include "klink/report.hpp"

namespace {

namespace fs = std::filesystem;

// A member that cannot be copied into the temporary object files ends the
// link; a temporary file that is a symbolic link is never written through.
TEST(LibrarySearch, TemporaryFilesThatCannotBeWrittenAreFatal) {
    fs::path dir = fs::path(testing::TempDir()) / "klink_library_search";
    // Clears what an interrupted run may have left; create_symlink fails when the name already
    // exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string library = (dir / "lib.a").string();
    std::ofstream(library) << "A T 8\n$m.i,d,rAMA \n$d.gA \n$m.o,l0001 \n$ \n";
    // On Linux /dev/full can be opened but refuses data. The expected message is about opening, so
    // the link must be refused before a write is tried.
    fs::create_symlink("/dev/full", dir / "full.obj");

    struct failure_case {
        std::string temp_base;
        std::string message;
    };
    // The directory "missing" is not created, so no file can be opened in it.
    const std::string missing = (dir / "missing" / "t").string();
    const std::vector<failure_case> cases = {
        {missing, "klink: 563x, unable to open temporary file " + missing + ".obj\n"},
        {(dir / "full").string(), "klink: 563x, unable to open temporary file " + (dir / "full").string() + ".obj\n"},
    };
    for (const failure_case& c : cases) {
        klink::link_context ctx;
        ctx.out = std::tmpfile();
        ctx.names.display = "563x";
        ctx.settings.libraries = true;
        ctx.temp_base = c.temp_base;
        ctx.user_libraries.push_back(klink::library_file{"lib.a", library, vsx::file_handle(std::fopen(library.c_str(), "rb"))});
        ctx.unresolved.push_back(klink::unresolved_entry{"A", "MAIN", 0, klink::none, ""});
        // The map leads from the name to its place in ctx.unresolved, here 0, so the two have to
        // agree.
        ctx.unresolved_by_name.emplace("A", 0);
        ctx.unresolved_pending = true;
        EXPECT_THROW(klink::search_libraries(ctx), klink::link_abort);
        EXPECT_EQ(file_text(ctx.out), c.message);
        EXPECT_TRUE(ctx.link_error);
        std::fclose(ctx.out);
    }
    fs::remove_all(dir);
}

}  // namespace
