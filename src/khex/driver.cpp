#include "khex/driver.hpp"

#include <cstring>

#include "common/banner.hpp"
#include "common/output_file.hpp"

#include "khex/image_file.hpp"
#include "khex/prom_formats.hpp"
#include "khex/report.hpp"

namespace khex {
namespace {

enum class prom_format { intel_hex, s_records, binary };

struct options {
    prom_format format = prom_format::intel_hex;
    bool format_given = false;
    selection chosen;
    bool memory_given = false;
    std::string image;
    std::string output;
};

std::string base_name(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

options parse_options(const std::vector<std::string>& args) {
    options opts;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) fail(message::missing_value, {arg});
            return args[++i];
        };
        if (arg == "-h" || arg == "--help") {
            fail(message::usage);
        } else if (arg == "-O") {
            const std::string& v = value();
            if (v == "ihex") opts.format = prom_format::intel_hex;
            else if (v == "srec") opts.format = prom_format::s_records;
            else if (v == "bin") opts.format = prom_format::binary;
            else fail(message::bad_value, {arg, v, "ihex, srec, bin"});
            opts.format_given = true;
        } else if (arg == "-m") {
            const std::string& v = value();
            if (v == "pm") opts.chosen.memory = 'P';
            else if (v == "dm") opts.chosen.memory = 'D';
            else fail(message::bad_value, {arg, v, "pm, dm"});
            opts.memory_given = true;
        } else if (arg == "-p") {
            const std::string& v = value();
            if (v.size() != 1 || v[0] < '0' || v[0] > '7') fail(message::bad_value, {arg, v, "0 to 7"});
            opts.chosen.boot_page = v[0] - '0';
            opts.chosen.memory = 'B';
        } else if (arg == "-o") {
            opts.output = value();
        } else if (!arg.empty() && arg[0] == '-') {
            fail(message::unknown_option, {arg});
        } else if (opts.image.empty()) {
            opts.image = arg;
        } else {
            fail(message::extra_argument, {arg});
        }
    }
    if (args.size() < 2) fail(message::usage);
    if (opts.memory_given && opts.chosen.boot_page) fail(message::memory_and_page);
    if (!opts.format_given) fail(message::missing_argument, {"-O ihex|srec|bin"});
    if (opts.image.empty()) fail(message::missing_argument, {"the image"});
    if (opts.output.empty()) fail(message::missing_argument, {"-o out"});
    return opts;
}

}  // namespace

int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    if (vsx::answer_version(args, out, vsx::tool_version("VSX-5630 Family PROM File Writer", "1.0"))) return 0;
    try {
        options opts = parse_options(args);
        image_file image = read_image(opts.image);
        prom_image prom = select_words(image, opts.chosen, opts.image);
        std::string text;
        switch (opts.format) {
            case prom_format::intel_hex: text = intel_hex(prom); break;
            case prom_format::s_records: text = s_records(prom, base_name(opts.image)); break;
            case prom_format::binary: text = raw_binary(prom); break;
        }
        vsx::output_file output(opts.output);
        output.write(text);
        output.commit();
    } catch (const vsx::output_error& e) {
        report(err, message::cannot_write, {e.path, std::strerror(e.error_number)});
        return 1;
    } catch (const fault& f) {
        report(err, f.id, f.args);
        bool asked = f.id == message::usage && args.size() == 2;
        return asked ? 0 : 1;
    }
    return 0;
}

}  // namespace khex
