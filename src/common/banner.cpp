/*
 * Builds a program's version texts and prints them: tool_version adds the shared texts to the
 * program's own, print_banner formats them, and answer_version prints them when the arguments ask
 * for it.
 */
#include "common/banner.hpp"

#include "common/format.hpp"

namespace vsx {

version_texts tool_version(std::string file_description, std::string file_version) {
    return version_texts{
        .product_name = "Wavebench",
        .product_version = "6.1",
        .company_name = "Telvane",
        .file_description = std::move(file_description),
        .file_version = std::move(file_version),
        .legal_copyright = "Free software under the MIT License; see the LICENSE file.",
    };
}

void print_banner(std::FILE* out, const version_texts& texts) {
    // A null stream falls back to standard error.
    if (!out) out = stderr;
    // The value is taken by reference, so the returned pointer stays good as long as texts does. A
    // text that is present but empty prints empty, not as its default.
    auto text = [](const std::optional<std::string>& value, const char* missing) {
        return value ? value->c_str() : missing;
    };
    print_to(out, "%s, Release %s\n", text(texts.product_name, ""), text(texts.product_version, "<Unknown>"));
    print_to(out, "%s : %s\n", text(texts.company_name, ""), text(texts.file_description, ""));
    print_to(out, "Version %s\n", text(texts.file_version, "<Unknown>"));
    print_to(out, "%s\n", text(texts.legal_copyright, ""));
}

bool answer_version(const std::vector<std::string>& args, std::FILE* out, const version_texts& texts) {
    // Starts at 1 to skip the program name; only an exact "--version" matches.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] == "--version") {
            print_banner(out, texts);
            return true;
        }
    return false;
}

}  // namespace vsx
