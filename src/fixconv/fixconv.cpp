/*
 * Runs the fixconv command from its argument list to its exit status. Diagnostics switches are
 * taken out first; the words left are read by position as program name, mode, signedness and
 * value. The value is then parsed according to the mode and printed beside its conversion. The
 * chosen diagnostics style changes only the messages about bad hexadecimal input, and several
 * incomplete or unrecognised command lines end with status 0 and no output.
 */
#include "fixconv/fixconv.hpp"

#include "common/diagnostics_style.hpp"
#include "fixconv/conversion.hpp"

namespace fixconv {
namespace {

// In both enums unset also covers a word that was given but not recognised, so run() can carry on
// and decide later what to do about it.
enum class mode { unset, hex_to_fraction, fraction_to_hex };
enum class signedness { unset, is_unsigned, is_signed };

void print_usage(std::FILE* out) {
    std::fputs("\nfixconv -f2h/-h2f [inputvalue]\n", out);
    std::fputs("  -f2h:  convert fractional (ex: 0.25) to hex value \n", out);
    std::fputs("  -h2f:  convert hex to fractional value \n", out);
    std::fputs("\n", out);
}

// The status after a usage asked for by a mode and signedness whose value is missing.
constexpr int missing_value_status = 1;

// fixconv carries no banner of its own: --version names the product and
// its release on one line.
constexpr const char* version_line = "Wavebench, Release 6.1, VSX-5630 Family Fraction Converter\n";

}  // namespace

int run(const std::vector<std::string>& given, std::FILE* out, std::FILE* err) {
    // --diagnostics= may stand anywhere; the other words keep their places.
    vsx::diagnostics_style style = vsx::style_from_environment();
    std::vector<std::string> args;
    for (const std::string& word : given) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The switch is dropped from args, and a later one is parsed into the same style.
        if (word.rfind(vsx::diagnostics_switch, 0) != 0) {
            args.push_back(word);
        } else if (!vsx::parse_diagnostics_switch(word, style)) {
            print_usage(out);
            return 1;
        }
    }
    bool gnu = style == vsx::diagnostics_style::gnu;
    // A first word without a leading dash gets the usage and status 0, just as no word at all
    // does.
    if (args.size() < 2 || args[1].empty() || args[1][0] != '-') {
        print_usage(out);
        return 0;
    }
    const std::string& first = args[1];
    if (first == "-h" || first == "--help") {
        print_usage(out);
        return 0;
    }
    if (first == "--version") {
        std::fputs(version_line, out);
        return 0;
    }
    // An unknown switch is not reported: it leaves the mode unset, and the run ends further down
    // with status 0 and no output.
    mode chosen = first == "-h2f" ? mode::hex_to_fraction : first == "-f2h" ? mode::fraction_to_hex : mode::unset;

    signedness sign = signedness::unset;
    if (args.size() > 2) sign = args[2] == "-u" ? signedness::is_unsigned : args[2] == "-s" ? signedness::is_signed : signedness::unset;

    bool has_value = args.size() > 3;
    if (chosen != mode::unset && !has_value) {
        // With the value missing, "-h2f" alone ends silently with 0, while "-h2f -u" prints the
        // usage and gives 1. In "-h2f 1234" the number stands in the signedness place, so that too
        // ends silently.
        if (sign == signedness::unset) return 0;
        print_usage(out);
        return missing_value_status;
    }

    // The value is read as soon as the mode is known, so its messages come
    // before the signedness is looked at.
    std::uint32_t hex = 0;
    float fraction = 0.0f;
    if (chosen == mode::hex_to_fraction) {
        hex_reading reading = read_hex(args[3]);
        if (std::holds_alternative<hex_too_long>(reading)) {
            // The two styles differ in stream as well as wording: the gnu message goes to err, the
            // other to out. Both give status 0, unlike a bad digit, which gives 1.
            if (gnu)
                std::fputs(vsx::gnu_message("fixconv", 0, 0, vsx::gnu_severity::warning,
                                            "only handles values up to 2^32-1 (8 chars)").c_str(), err);
            else
                std::fputs("str2hex: only handles values up to 2^32-1 (8 chars).  exiting...\n", out);
            return 0;
        }
        if (const auto* bad = std::get_if<hex_bad_digit>(&reading)) {
            if (gnu)
                std::fputs(vsx::gnu_message("fixconv", 0, 0, vsx::gnu_severity::error,
                                            "invalid hex value '" + bad->rest + "'").c_str(), err);
            else
                std::fprintf(err, "invalid hex value '%1s' in '--baseaddr' switch.  exitting.", bad->rest.c_str());
            return 1;
        }
        // The other two alternatives have returned by now, so std::get cannot throw here.
        hex = std::get<hex_value>(reading).value;
    } else if (chosen == mode::fraction_to_hex) {
        fraction = read_fraction(args[3]);
    }

    // A value that was read without complaint is still dropped when the signedness is neither -u
    // nor -s: "-h2f -x 12" prints nothing and gives 0.
    if (chosen == mode::unset || sign == signedness::unset) return 0;

    if (chosen == mode::hex_to_fraction) {
        if (sign == signedness::is_unsigned) {
            // Only the low 16 bits are converted and echoed, without a message about the rest:
            // 12345 is shown as 0x2345.
            auto word = static_cast<std::uint16_t>(hex & 0xFFFFu);
            std::fprintf(out, "\nhex input:          0x%04x\n", static_cast<unsigned>(word));
            std::fprintf(out, "fractional output:  %f\n", static_cast<double>(unsigned_fraction(word)));
        } else {
            // The same 16 bits are read as two's complement here, so ffff becomes -1 before the
            // conversion.
            auto word = static_cast<std::int16_t>(hex & 0xFFFFu);
            // The cast back to unsigned short keeps the echo at four digits for a negative word,
            // which would otherwise be widened with its sign.
            std::fprintf(out, "\nhex input:          0x%04hx\n", static_cast<unsigned short>(word));
            std::fprintf(out, "fractional output:  %f\n", static_cast<double>(signed_fraction(word)));
        }
    } else {
        // This echoes the number after its reading into single precision, not the text that was
        // typed.
        std::fprintf(out, "\nfractional input:  %f\n", static_cast<double>(fraction));
        if (sign == signedness::is_unsigned)
            std::fprintf(out, "hex output:        0x%04x\n", static_cast<unsigned>(unsigned_word(fraction)));
        else
            std::fprintf(out, "hex output:        0x%04hx\n", static_cast<unsigned short>(signed_word(fraction)));
    }
    return 0;
}

}  // namespace fixconv
