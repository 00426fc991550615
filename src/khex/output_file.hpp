#pragma once

#include <string>
#include <string_view>

namespace khex {

// An output written beside its target under a temporary name ("tmpx" and a
// unique tail, made by mkstemp in the target's directory) and renamed over
// the target by commit(). Until then the target is untouched; an output
// never committed is removed, so a failed run leaves no half-written file.
class output_file {
public:
    // Makes the temporary file and writes all of text to it; a fault
    // names the target when either fails.
    output_file(std::string target, std::string_view text);
    output_file(output_file&& other) noexcept = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    output_file& operator=(output_file&&) = delete;

    // Renames the temporary file over the target.
    void commit();

private:
    // Removes the file it names unless released, also when the
    // constructor throws half-way.
    struct temporary_name {
        std::string path;
        temporary_name() = default;
        temporary_name(temporary_name&& other) noexcept : path(std::move(other.path)) { other.path.clear(); }
        temporary_name(const temporary_name&) = delete;
        temporary_name& operator=(const temporary_name&) = delete;
        ~temporary_name();
    };
    std::string target_;
    temporary_name temporary_;
};

}  // namespace khex
