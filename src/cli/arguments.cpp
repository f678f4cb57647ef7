/*
 * Turns the argument list into Arguments by building a CLI11 app from the shared option tables,
 * then checks what the parser alone does not: repeated valued options and whether an output path
 * goes with --check. read_integer later turns the text of --dpi and --renderdepth into ints. Both
 * report every problem as a UsageError.
 */
#include "cli/arguments.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>

#include "quorvane/version.hpp"
#include "support/json.hpp"

namespace quorvane::cli {

Arguments parse_arguments(const std::vector<std::string>& args) {
    Arguments parsed;
    Settings& s = parsed.settings;
    CLI::App app;
    std::map<int, std::vector<CLI::Option*>> groups;
    // A check writes nothing, so it takes no output path; every other mode requires one.
    bool check = std::find(args.begin(), args.end(), "--check") != args.end();
    for (const auto& spec : positionals()) {
        CLI::Option* positional = app.add_option(spec.flags, s.*spec.text);
        // Only the output positional becomes optional, and only in check mode.
        if (!check || spec.text != &Settings::output)
            positional->required();
    }
    CLI::Option* check_flag = nullptr;
    CLI::Option* strict_flag = nullptr;
    std::vector<CLI::Option*> valued;
    for (const auto& spec : options()) {
        if (spec.text != nullptr) {
            // The table's default is written into Settings before the option is bound, so an
            // option left off keeps it.
            s.*spec.text = spec.default_value;
            // Counted after parsing, so that the message can name the option given twice.
            valued.push_back(app.add_option(spec.flags, s.*spec.text)
                                 ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast));
        } else if (spec.flag != nullptr) {
            CLI::Option* flag = app.add_flag(spec.flags, s.*spec.flag);
            if (spec.flag == &Settings::check)
                check_flag = flag;
            if (spec.flag == &Settings::strict)
                strict_flag = flag;
            if (spec.exclusive_group > 0)
                groups[spec.exclusive_group].push_back(flag);
        } else if (spec.flags == "--version") {
            app.set_version_flag(spec.flags, std::string("quorvane ") + VERSION);
        } else {
            app.set_help_flag(spec.flags);
        }
    }
    // The parser refuses --strict unless --check is given too.
    strict_flag->needs(check_flag);
    // Every member of an exclusive group excludes every other, so any two flags of one group given
    // together fail the parse.
    for (auto& [group, members] : groups) {
        for (CLI::Option* a : members) {
            for (CLI::Option* b : members) {
                if (a != b)
                    a->excludes(b);
            }
        }
    }

    // "--name=" with nothing after it is an empty value, not a bare option.
    std::vector<std::string> split;
    for (const auto& arg : args) {
        // Only a trailing '=' that is the sole '=' splits, and "--=" is too short: "--dpi="
        // becomes "--dpi" and "", while "--dpi=3" and "--a=b=" pass unchanged.
        if (arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '=' &&
            arg.find('=') == arg.size() - 1) {
            split.push_back(arg.substr(0, arg.size() - 1));
            split.emplace_back();
        } else {
            split.push_back(arg);
        }
    }
    // CLI11's vector form of parse takes the arguments in reverse order and consumes them from the
    // back.
    std::reverse(split.begin(), split.end());
    try {
        app.parse(split);
    } catch (const CLI::CallForHelp&) {
        parsed.request = Request::help;
    } catch (const CLI::CallForVersion&) {
        parsed.request = Request::version;
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
    // "--dpi 90 --dpi 100" counts 2 and is rejected here, although TakeLast let the parse keep
    // 100.
    for (const CLI::Option* option : valued) {
        if (option->count() > 1) {
            throw UsageError("option " + option->get_name() + " was given " +
                             std::to_string(option->count()) + " times; give it once");
        }
    }
    // With --check a second path lands in the output positional; it is refused rather than
    // ignored.
    if (parsed.request == Request::run && s.check && !s.output.empty())
        throw UsageError("--check takes no output path: " + s.output);
    // "--check" seen above as the value of another option.
    if (parsed.request == Request::run && !s.check && check && s.output.empty())
        throw UsageError("output is required");
    return parsed;
}

int read_integer(const std::string& text, const char* option) {
    std::string_view digits = text;
    bool negative = false;
    // Only one sign is taken off, so "--5" then fails the digit test.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    bool plain = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                [](char c) { return c >= '0' && c <= '9'; });
    if (!plain) {
        throw UsageError(std::string("argument ") + option +
                         ": invalid int value: " + support::in_quotes(text));
    }
    long long magnitude = 0;
    // Only all-digit text reaches here, so from_chars can fail only by exceeding long long.
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    constexpr long long limit = std::numeric_limits<int>::max();
    // Out-of-range values are clamped, not refused: "99999999999" gives INT_MAX, "-2147483648" has
    // magnitude 2147483648 > 2147483647 and gives INT_MIN, and "-7" gives -7.
    if (ec == std::errc::result_out_of_range || magnitude > limit)
        return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace quorvane::cli
