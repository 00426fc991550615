/*
 * Picks the executables out of the command words and appends them to the link's inputs in command
 * order, repeated words included.
 */
#include "link/exe_inputs.hpp"

#include "link/link_context.hpp"
#include "link/messages.hpp"

namespace klink {

std::size_t collect_exe_inputs(link_context& ctx, const std::vector<std::string>& words, std::size_t skip_word) {
    std::size_t taken = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (i == skip_word) continue;
        // The match may lie anywhere, so "a.exe.old" is taken, but "a.Exe" is not.
        if (word.find(".exe") == std::string::npos && word.find(".EXE") == std::string::npos) continue;
        // The names are compared as spelled: "./a.exe" and "a.exe" count as different.
        if (word == ctx.names.executable) {
            ctx.output_is_input = true;
            report(ctx, severity::fatal, 113, {word, ctx.names.executable});
        }
        ctx.exe_inputs.push_back(word);
        ++taken;
    }
    return taken;
}

// Reading executables as inputs comes with the symbol-file import.
void import_exe_symbols(link_context&) {}
void complete_imported_symbols(link_context&) {}
void complete_imported_map(link_context&) {}

}  // namespace klink
