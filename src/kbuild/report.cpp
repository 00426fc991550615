#include "kbuild/report.hpp"

#include <string>

#include "kbuild/build_context.hpp"

namespace kbuild {

void report(build_context& context, msg id, std::string_view token_text) {
    severity kind = default_severity(id);
    if (kind == severity::error)
        report(msg::error_header, context.source_path.c_str(), context.shown_line());
    else if (kind == severity::warning)
        report(msg::warning_header, context.source_path.c_str(), context.shown_line());
    std::string text(token_text);
    report(id, text.c_str());
    if (kind == severity::error) context.error = true;
}

}  // namespace kbuild
