/*
 * Writes the replacement of a macro call straight into the .app: a #macro line, the stored items
 * with arguments and local names filled in, then an #endmacro marker. Nested calls recurse through
 * the same expander and count their depth in the macro_context, which also holds the running
 * counter behind the local names. A call nested too deeply returns false, and the levels around it
 * then stop as well.
 */
#include "kmac/expansion.hpp"

#include <unordered_map>

#include "common/format.hpp"
#include "kmac/report.hpp"

namespace kmac {
namespace {

// Replaces each "@n" of a nested call's arguments by argument n of the call
// it is made from.
std::vector<std::string> forwarded(const std::vector<std::string>& nested, const std::vector<std::string>& outer) {
    std::vector<std::string> result = nested;
    // With outer arguments "r1" and "5", a nested "@1" becomes "5". Text that is not "@" and
    // digits, or whose number has no outer argument, stays as it is.
    for (std::string& text : result) {
        if (text.size() < 2 || text[0] != '@') continue;
        std::size_t number = 0;
        bool digits = true;
        for (std::size_t i = 1; i < text.size() && digits; ++i) {
            digits = text[i] >= '0' && text[i] <= '9';
            number = number * 10 + static_cast<std::size_t>(text[i] - '0');
            // Testing the range after each digit also stops a long row of digits before number can
            // overflow.
            if (number >= outer.size()) digits = false;
        }
        if (digits) text = outer[number];
    }
    return result;
}

class expander {
public:
    explicit expander(macro_context& context) : context_(context) {}

    // False once a call nested too deeply stopped the whole expansion.
    bool expand(std::size_t macro, const std::vector<std::string>& arguments) {
        if (context_.expansion_depth >= deepest_expansion) {
            report(context_, msg::expansion_too_deep);
            return false;
        }
        int depth = ++context_.expansion_depth;
        const macro_entry& entry = context_.symbols.macro(macro);
        std::string head = vsx::format_text("#macro %d \"%s", depth, entry.name.c_str());
        if (entry.parameter_count > 0) {
            for (std::size_t i = 0; i < arguments.size(); ++i) head += (i == 0 ? "(" : ",") + arguments[i];
            head += ")";
        }
        head += "\"\n";
        context_.app.write(head);

        // The suffix is fixed before any nested call moves the counter on: at counter 10, "loop"
        // is written as "loop000a" throughout this expansion.
        std::unordered_map<std::string, std::string> locals;
        for (const std::string& name : entry.locals)
            locals.emplace(name, name + vsx::format_text("%04x", static_cast<unsigned>(context_.expansion_counter)));
        ++context_.expansion_counter;

        bool finished = true;
        for (const replacement_item& item : entry.replacement) {
            switch (item.what) {
                case replacement_item::kind::text:
                    if (auto local = locals.find(item.text); local != locals.end()) {
                        context_.app.write(local->second);
                        context_.app.put(' ');
                    } else {
                        context_.app.write(item.text);
                        context_.app.put(item.text == ";" ? '\n' : ' ');
                    }
                    break;
                case replacement_item::kind::placeholder:
                    if (item.number < arguments.size()) context_.app.write(arguments[item.number]);
                    context_.app.put(' ');
                    break;
                case replacement_item::kind::call:
                    finished = expand(item.macro, forwarded(item.arguments, arguments));
                    break;
            }
            if (!finished) break;
        }

        // The end marker is written after a stopped expansion too, so each #macro line keeps its
        // partner.
        context_.app.write(vsx::format_text("#endmacro %d", depth));
        if (depth > 1) context_.app.put('\n');
        --context_.expansion_depth;
        return finished;
    }

private:
    macro_context& context_;
};

}  // namespace

void expand_macro(macro_context& context, std::size_t macro, const std::vector<std::string>& arguments) {
    expander(context).expand(macro, arguments);
}

}  // namespace kmac
