/*
 * Derives a run's file names from the options, loads the input text and manages the output files
 * from creation to their final fate. make_file_set comes first, since the other steps take its
 * names; create then hands the open streams to the context, and keep or discard ends them. Fatal
 * errors leave by exception with status 1, and the destructor's discard then removes object files
 * already begun.
 */
#include "kcore/file_set.hpp"

#include <filesystem>
#include <optional>
#include <utility>

#include "kcore/report.hpp"
#include "kcore/messages.hpp"
#include "common/whole_file.hpp"
#include "common/name_rules.hpp"
#include "common/program_exit.hpp"
#include "common/time_stamp.hpp"

namespace kcore {
namespace {

constexpr int fatal_status = 1;

[[noreturn]] void cannot_open(assembler_context& ctx, msg id, const std::string& name) {
    report(ctx, id, name);
    throw vsx::program_exit{fatal_status};
}

// Compares the files themselves, so links to one file match. An output that does not exist yet
// sets ec and gives false, which lets it be created.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

std::optional<source_text> source_text::open(const std::string& name) {
    std::optional<vsx::whole_file> file = vsx::read_whole_file(name);
    if (!file) return std::nullopt;
    return source_text(std::move(*file));
}

file_set make_file_set(assembler_context& ctx) {
    const std::string& s = ctx.opts.source;
    file_set files;
    std::string base = vsx::strip_extension(s);
    files.source = vsx::default_extension(s, ".dsp");
    files.expanded = base + ".app";
    const std::string& named = ctx.opts.original_source ? *ctx.opts.original_source : s;
    // Only the source name changes here: the expanded file and the default output names still
    // follow opts.source.
    if (ctx.opts.original_source) files.source = named;
    // The path and the time only the listing's page headers show.
    if (ctx.opts.listing) {
        if (!named.empty() && (named[0] == '/' || named[0] == '\\')) {
            ctx.full_path = named;
        } else {
            // With the error code, an unreadable current directory gives an empty prefix instead
            // of an exception.
            std::error_code ec;
            ctx.full_path = std::filesystem::current_path(ec).string() + "/" + named;
        }
        ctx.time_stamp = vsx::stamp_text(vsx::stamp_time());
    }
    // The "-o" name is taken whole: "a.b" gives "a.b.obj".
    std::string out = ctx.opts.output_name.value_or(base);
    files.object = out + ".obj";
    files.code = out + ".cde";
    files.init = out + ".int";
    files.listing = out + ".lst";
    ctx.position.file_name = files.source;
    return files;
}

source_text read_main_input(assembler_context& ctx, const file_set& files) {
    if (std::optional<source_text> text = source_text::open(files.expanded)) return std::move(*text);
    if (std::optional<source_text> text = source_text::open(files.source)) return std::move(*text);
    cannot_open(ctx, msg::cannot_read, files.source);
}

void check_listing_sources(assembler_context& ctx, const file_set& files) {
    if (!ctx.opts.listing) return;
    // Both files are needed here, while read_main_input is content with either.
    for (const std::string* name : {&files.expanded, &files.source})
        if (!source_text::open(*name)) cannot_open(ctx, msg::cannot_read, *name);
}

void output_files::create(assembler_context& ctx, const file_set& files) {
    ctx_ = &ctx;
    struct wanted {
        const std::string* name;
        bool is_object;
    };
    // The order matters: the code below reaches the object files as 0 to 2 and the listing as 3.
    std::vector<wanted> names = {{&files.object, true}, {&files.code, true}, {&files.init, true}};
    if (ctx.opts.listing) names.push_back({&files.listing, false});
    for (const wanted& w : names) {
        // An output that is the source or the expanded file (kcore x.obj, or
        // a link to the source under an output's name) would replace it:
        // such an output cannot be made.
        for (const std::string* input : {&files.source, &files.expanded})
            if (same_file(*w.name, *input)) {
                report_file(ctx, msg::cannot_write, *w.name, "it is the input " + *input);
                throw vsx::program_exit{fatal_status};
            }
        try {
            // Joins files_ only after the input check, because discard() removes object files by
            // name and would delete an input listed there.
            files_.push_back({*w.name, std::make_unique<vsx::output_file>(*w.name), w.is_object});
        } catch (const vsx::output_error& failure) {
            report_file(ctx, msg::cannot_write, *w.name, std::strerror(failure.error_number));
            throw vsx::program_exit{fatal_status};
        }
    }
    // The object writer hands over whole pieces: a stream buffer would only
    // split each piece into two writes.
    for (std::size_t i = 0; i < 3; ++i) std::setvbuf(files_[i].file->stream(), nullptr, _IONBF, 0);
    ctx.writer.attach(files_[0].file.get(), files_[1].file.get(), files_[2].file.get());
    if (ctx.opts.listing) {
        // The listing is written a line at a time: a large buffer makes few
        // writes of it.
        constexpr std::size_t listing_buffer_size = std::size_t{1} << 16;
        listing_buffer_ = std::make_unique_for_overwrite<char[]>(listing_buffer_size);
        std::setvbuf(files_[3].file->stream(), listing_buffer_.get(), _IOFBF, listing_buffer_size);
        // A borrowed stream: it is closed once files_ is cleared, so nothing may be listed after
        // keep() or discard().
        ctx.listing = files_[3].file->stream();
    }
}

void output_files::write_failed(const vsx::output_error& failure) {
    if (ctx_) report_file(*ctx_, msg::cannot_write_output, failure.what());
}

bool output_files::keep() {
    try {
        // If a later commit fails, discard() also removes the object files already put in place,
        // so no partial set remains.
        for (open_file& f : files_) f.file->commit();
    } catch (const vsx::output_error& failure) {
        write_failed(failure);
        discard();
        return false;
    }
    // Emptying the list stops the destructor's discard() from deleting the files just kept.
    files_.clear();
    return true;
}

void output_files::discard() {
    for (open_file& f : files_) {
        if (f.is_object) {
            f.file->discard();
            std::remove(f.name.c_str());
        } else if (!f.file->committed()) {
            try {
                f.file->commit();
            } catch (const vsx::output_error& failure) {
                // Reported, not rethrown: discard() also runs in the destructor, where an escaping
                // exception would end the program.
                write_failed(failure);
            }
        }
    }
    files_.clear();
}

}  // namespace kcore
