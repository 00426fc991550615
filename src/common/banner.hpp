#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vsx {

// The six version texts a program carries; an absent one takes its default
// when the banner is printed.
struct version_texts {
    std::optional<std::string> product_name;
    std::optional<std::string> product_version;
    std::optional<std::string> company_name;
    std::optional<std::string> file_description;
    std::optional<std::string> file_version;
    std::optional<std::string> legal_copyright;
};

// The texts of one program of the tool set: the product, maker and licence
// texts shared by all, the description and version its own.
version_texts tool_version(std::string file_description, std::string file_version);

// Writes the four banner lines: product and release, maker and description,
// program version, legal notice.
void print_banner(std::FILE* out, const version_texts& texts);

// The companion tools' --version, anywhere among the arguments: prints the
// banner and gives true, so the caller ends with status 0.
bool answer_version(const std::vector<std::string>& args, std::FILE* out, const version_texts& texts);

}  // namespace vsx
