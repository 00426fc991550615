/*
 * Formats messages in one of two styles and keeps the error flag. The classic style prints
 * catalogue text to standard output, after a header line where the severity calls for one; the GNU
 * style prints a single line on standard error. report passes the current line to report_at, which
 * looks up the severity and sets the flag, while findings and file messages leave the flag alone.
 */
#include "kbuild/report.hpp"

#include <cstring>
#include <string>

#include "kbuild/build_context.hpp"

namespace kbuild {
namespace {

bool gnu(const build_context& context) { return context.style == vsx::diagnostics_style::gnu; }

// A catalogue text as one GNU-style message: without its surrounding blanks
// and without the severity word that the GNU line already says.
std::string gnu_text(std::string_view text) {
    while (!text.empty() && (text.front() == ' ')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
    // At most one severity word goes, and only at the very start, so the blanks are cut first: "
    // Error: bad name\n" becomes "bad name".
    for (std::string_view word : {"FATAL ERROR:", "Error:", "Warning:"})
        if (text.substr(0, word.size()) == word) {
            text.remove_prefix(word.size());
            while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
            break;
        }
    return std::string(text);
}

void print_gnu(const build_context& context, int line, vsx::gnu_severity kind, std::string_view text) {
    std::fputs(vsx::gnu_message(context.source_path, line, 0, kind, gnu_text(text)).c_str(), stderr);
}

}  // namespace

void report(build_context& context, msg id, std::string_view token_text) {
    report_at(context, context.shown_line(), id, token_text);
}

void report_at(build_context& context, int line, msg id, std::string_view token_text) {
    severity kind = default_severity(id);
    // The token text is a view that need not end in a null, while "%s" needs text that does; hence
    // the copy.
    std::string argument(token_text);
    if (gnu(context)) {
        std::string text = vsx::format_text(message_text(id), argument.c_str());
        vsx::gnu_severity level = kind == severity::error  ? vsx::gnu_severity::error
                                  : kind == severity::note ? vsx::gnu_severity::note
                                                           : vsx::gnu_severity::warning;
        print_gnu(context, line, level, text);
    } else {
        if (kind == severity::error)
            report(msg::error_header, context.source_path.c_str(), line);
        else if (kind == severity::warning)
            report(msg::warning_header, context.source_path.c_str(), line);
        report(id, argument.c_str());
    }
    if (kind == severity::error) context.error = true;
}

void report_finding_text(build_context& context, int line, std::string_view text) {
    if (gnu(context))
        print_gnu(context, line, vsx::gnu_severity::error, text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

void report_file(const build_context& context, msg id, const std::string& path, int error_number) {
    if (!gnu(context)) {
        report(id, path.c_str());
        return;
    }
    std::string text = gnu_text(vsx::format_text(message_text(id), path.c_str()));
    // The reason is added after gnu_text has cut the trailing line end, which keeps the message on
    // one line.
    if (error_number != 0) text += std::string(": ") + std::strerror(error_number);
    std::fputs(vsx::gnu_message("kbuild", 0, 0, vsx::gnu_severity::error, text).c_str(), stderr);
}

}  // namespace kbuild
