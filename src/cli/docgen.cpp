// Writes the manual page ("man") or the bash completion ("bash") of the command from the
// option table that --help prints, so that the three cannot drift apart.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "cli/options.hpp"
#include "quorvane/version.hpp"

namespace {

using quorvane::cli::Completion;
using quorvane::cli::OptionSpec;

// Text with roff's special characters escaped; a leading dot or quote would start a request.
std::string roff(std::string_view text) {
    // A backslash becomes roff's \e escape and each hyphen \-, so option names print as minus
    // signs that copy and search as typed; other bytes pass through.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // \& is a zero-width character, so the line no longer begins with a control character.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

// Emits the page sections in a fixed order (NAME, SYNOPSIS, DESCRIPTION, ARGUMENTS, OPTIONS,
// EXAMPLES, EXIT STATUS), taking all text except the exit statuses from the option tables, the
// usage texts and DESCRIPTION.
void write_man(std::ostream& out) {
    using namespace quorvane::cli;
    out << ".TH QUORVANE 1 \"\" \"quorvane " << quorvane::VERSION << "\" \"User Commands\"\n"
        << ".SH NAME\n"
        << "quorvane \\- Gantt charts, task tables, burn reports and compare outputs from JSON "
           "plans\n"
        << ".SH SYNOPSIS\n.nf\n";
    // The usage lines, their alignment under "usage: " reduced to a small indent.
    std::string both = usage_text() + check_usage_text();
    std::string_view usage = both;
    // Only the first usage line carries the "usage: " prefix, and it is cut off by length, so the
    // text must start with it.
    usage.remove_prefix(std::string_view("usage: ").size());
    // A trailing newline leaves an empty remainder, which ends the loop without printing an extra
    // empty line.
    for (bool first = true; !usage.empty(); first = false) {
        std::size_t end = usage.find('\n');
        std::string_view line = usage.substr(0, end);
        if (!first) {
            // std::min turns the npos of an all-space line into the line's length, so such a line
            // becomes empty.
            line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
            // The --check form is a command of its own; the other lines continue the first.
            if (!line.starts_with("quorvane "))
                out << "    ";
        }
        out << roff(line) << "\n";
        usage = end == std::string_view::npos ? std::string_view() : usage.substr(end + 1);
    }
    out << ".fi\n.SH DESCRIPTION\n";
    std::string_view description = DESCRIPTION;
    // The text before the "Examples:" heading goes into DESCRIPTION; the lines after it go into
    // EXAMPLES.
    std::size_t examples = description.find("\n\nExamples:\n");
    out << roff(description.substr(0, examples)) << "\n";
    out << ".SH ARGUMENTS\n";
    for (const auto& option : positionals())
        out << ".TP\n\\fI" << roff(option.flags) << "\\fR\n" << roff(option.help) << "\n";
    out << ".SH OPTIONS\n";
    for (const auto& option : options()) {
        out << ".TP\n";
        std::string_view flags = option.flags;
        bool first = true;
        while (!flags.empty()) {
            std::size_t comma = flags.find(',');
            // Each comma-separated alias is bolded and followed by the italic metavar, so
            // "-r,--renderdepth" with a metavar prints it after both "\-r" and "\-\-renderdepth".
            out << (first ? "" : ", ") << "\\fB" << roff(flags.substr(0, comma)) << "\\fR";
            if (!option.metavar.empty())
                out << " \\fI" << roff(option.metavar) << "\\fR";
            first = false;
            flags = comma == std::string_view::npos ? std::string_view() : flags.substr(comma + 1);
        }
        out << "\n" << roff(option.help) << "\n";
    }
    out << ".SH EXAMPLES\n.nf\n";
    std::string_view rest =
        description.substr(examples + std::string_view("\n\nExamples:\n").size());
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The examples are indented in the help text and .nf keeps spaces, so the indentation is
        // stripped.
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        out << roff(line) << "\n";
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    out << ".fi\n"
        << ".SH EXIT STATUS\n"
        << ".TP\n0\nThe output file was written, or help or the version was shown.\n"
        << ".TP\n1\nA description could not be read or the output could not be rendered; the "
           "message on standard error says why. An existing output file is left untouched.\n"
        << ".TP\n2\nThe command line is not valid.\n";
}

// Words separated by single spaces, as compgen -W takes them.
std::string all_option_names() {
    // Every alias of every option, help and version included, in table order.
    std::string names;
    for (const auto& option : quorvane::cli::options()) {
        std::string_view flags = option.flags;
        while (!flags.empty()) {
            std::size_t comma = flags.find(',');
            names += (names.empty() ? "" : " ") + std::string(flags.substr(0, comma));
            flags = comma == std::string_view::npos ? std::string_view() : flags.substr(comma + 1);
        }
    }
    return names;
}

// Commas become bash case alternatives: "-r,--renderdepth" gives "-r|--renderdepth".
std::string case_pattern(const OptionSpec& option) {
    std::string pattern = option.flags;
    for (char& c : pattern) {
        if (c == ',')
            c = '|';
    }
    return pattern;
}

// The generated function first looks at the previous word: after an option that takes a value it
// completes that value and returns; otherwise a word starting with "-" completes to option names
// and any other word to file names.
void write_bash(std::ostream& out) {
    out << "# bash completion for quorvane; generated from its option table.\n"
        << "_quorvane() {\n"
        << "    local cur prev\n"
        << "    cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
        << "    prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        << "    case \"$prev\" in\n";
    for (const auto& option : quorvane::cli::options()) {
        // Options without a metavar take no value, so the word after them gets no case of its own
        // and falls through to the general completion.
        if (option.metavar.empty())
            continue;
        out << "        " << case_pattern(option) << ")\n";
        switch (option.completion) {
            case Completion::json_file:
                // -X with a leading '!' drops every file not ending in .json in any letter case;
                // directories are added so the user can descend into them.
                out << "            COMPREPLY=($(compgen -f -X '!*.[jJ][sS][oO][nN]' -- "
                       "\"$cur\") $(compgen -d -- \"$cur\"))\n";
                break;
            case Completion::file:
                out << "            COMPREPLY=($(compgen -f -- \"$cur\"))\n";
                break;
            case Completion::words:
                out << "            COMPREPLY=($(compgen -W '" << option.words
                    << "' -- \"$cur\"))\n";
                break;
            // An empty reply offers nothing for a value that cannot be listed.
            case Completion::none:
                out << "            COMPREPLY=()\n";
                break;
        }
        out << "            return ;;\n";
    }
    out << "    esac\n"
        << "    if [[ \"$cur\" == -* ]]; then\n"
        << "        COMPREPLY=($(compgen -W '" << all_option_names() << "' -- \"$cur\"))\n"
        << "        return\n"
        << "    fi\n"
        << "    # input is a description, output any path\n"
        << "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        << "}\n"
        << "complete -o filenames -o bashdefault -F _quorvane quorvane\n";
}

}  // namespace

// Takes exactly two arguments, the kind of text and the path to write; it returns 2 for a wrong
// call and 1 when the file could not be written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: quorvane_docgen man|bash OUTPUT\n";
        return 2;
    }
    std::string_view what = argv[1];
    std::ofstream out(argv[2], std::ios::binary);
    if (what == "man") {
        write_man(out);
    } else if (what == "bash") {
        write_bash(out);
    } else {
        std::cerr << "usage: quorvane_docgen man|bash OUTPUT\n";
        return 2;
    }
    // Closing flushes the stream, so the state test after it catches a failed open as well as a
    // failed write.
    out.close();
    if (!out) {
        std::cerr << "quorvane_docgen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
