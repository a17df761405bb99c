/*
 * Tests how the program answers information requests on its command line and whether its help text
 * and manual page agree with the option table. A parameterised table feeds argument lists to
 * informationRequested with a fixed version string, and each row expects no text (the widget
 * starts), the full usage text or a single version line. Further tests check the help's line
 * width, find each entry of programOptions in the help, and read the manual page template from the
 * source tree to find an entry for every option and for every environment variable the help lists.
 */
#include "core/ProgramUsage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orrelis {
namespace {

using Words = std::vector<std::string>;

// The version passed in; the version rows expect it after the program name, ending in a newline.
const std::string kVersion = "1.2.3";

enum class Answer { widgetStarts, help, version };

struct ArgumentsCase {
    const char* name;
    Words arguments;
    Answer answer;
};

// Lets gtest name a failing row by its name field instead of printing its bytes.
void PrintTo(const ArgumentsCase& row, std::ostream* out) { *out << row.name; }

class ProgramArguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArguments, AnswerOrStart) {
    const ArgumentsCase& row = GetParam();
    const std::optional<std::string> printed = informationRequested(row.arguments, kVersion);
    switch (row.answer) {
    // The streamed message is evaluated only when the check fails, that is when printed holds
    // text, so the dereference always has a value.
    case Answer::widgetStarts: EXPECT_FALSE(printed) << *printed; break;
    case Answer::help: EXPECT_EQ(printed, usageText()); break;
    case Answer::version: EXPECT_EQ(printed, "orrelis 1.2.3\n"); break;
    }
}

// Only the exact words count, the first of --help and --version wins, and either may follow Qt
// options or unhide. Each row's name becomes its test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramArguments,
    testing::Values(ArgumentsCase{"none", {}, Answer::widgetStarts},
                    ArgumentsCase{"unhide", {"unhide"}, Answer::widgetStarts},
                    ArgumentsCase{"unknown_word", {"--helpme"}, Answer::widgetStarts},
                    ArgumentsCase{"short_h_is_not_help", {"-h"}, Answer::widgetStarts},
                    ArgumentsCase{"upper_case_is_not_help", {"--HELP"}, Answer::widgetStarts},
                    ArgumentsCase{"help_as_a_value", {"--help=no"}, Answer::widgetStarts},
                    ArgumentsCase{"help", {"--help"}, Answer::help},
                    ArgumentsCase{"version", {"--version"}, Answer::version},
                    ArgumentsCase{"after_qt_options", {"-platform", "xcb", "--version"}, Answer::version},
                    ArgumentsCase{"after_unhide", {"unhide", "--help"}, Answer::help},
                    ArgumentsCase{"first_of_two_version", {"--version", "--help"}, Answer::version},
                    ArgumentsCase{"first_of_two_help", {"--help", "--version"}, Answer::help}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

TEST(ProgramUsage, HelpFitsAnEightyColumnTerminal) {
    std::istringstream lines(usageText());
    // getline strips the newline, so 79 visible characters leave the last column free.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(ProgramUsage, HelpNamesEveryOptionAndTheSettingsFile) {
    const std::string help = usageText();
    for (const ProgramOption& option : programOptions())
        EXPECT_NE(help.find("\n  " + option.name + " "), std::string::npos) << option.name;
    EXPECT_NE(help.find("~/.config/Orrelis/settings.ini"), std::string::npos);
}

// The manual page's text of one section (from its .SH line to the next).
std::string manualSection(const std::string& name) {
    // If the file cannot be opened the page reads as empty and the section is reported missing.
    std::ifstream file(std::string(ORRELIS_SOURCE_DIR) + "/data/orrelis.1.in");
    std::ostringstream text;
    text << file.rdbuf();
    const std::string page = text.str();
    // The heading must follow a newline, and the returned text starts at that newline and keeps
    // its own .SH line; searching from start + 1 skips the heading just found.
    const std::size_t start = page.find("\n.SH " + name + "\n");
    if (start == std::string::npos) return "";
    const std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// roff needs "\-" for a minus sign that a reader can copy and type.
std::string asRoff(std::string word) {
    // Stepping by i + 2 skips the inserted backslash and the dash just escaped: "--help" becomes
    // "\--help", then "\-\-help".
    for (std::size_t i = word.find('-'); i != std::string::npos; i = word.find('-', i + 2)) word.insert(i, "\\");
    return word;
}

TEST(ProgramUsage, ManualPageDescribesEveryOption) {
    const std::string options = manualSection("OPTIONS");
    ASSERT_FALSE(options.empty()) << "no OPTIONS section in data/orrelis.1.in";
    for (const ProgramOption& option : programOptions())
        EXPECT_NE(options.find("\n.TP\n.B " + asRoff(option.name) + "\n"), std::string::npos) << option.name;
}

TEST(ProgramUsage, ManualPageDescribesTheEnvironmentTheHelpNames) {
    const std::string environment = manualSection("ENVIRONMENT");
    ASSERT_FALSE(environment.empty()) << "no ENVIRONMENT section in data/orrelis.1.in";
    const std::string help = usageText();
    const std::string variables = help.substr(help.find("\nEnvironment:\n"));
    std::istringstream lines(variables);
    int named = 0;
    for (std::string line; std::getline(lines, line);) {
        // A variable line has exactly two leading spaces; deeper-indented description lines are
        // skipped. The name runs to the next space, or to the line's end if there is none.
        if (line.rfind("  ", 0) != 0 || line[2] == ' ') continue;
        const std::string variable = line.substr(2, line.find(' ', 2) - 2);
        EXPECT_NE(environment.find("\n.TP\n.B " + variable + "\n"), std::string::npos) << variable;
        ++named;
    }
    // Guards against the loop passing because it found no variables.
    EXPECT_GT(named, 0) << "the help names no environment variable";
}

}  // namespace
}  // namespace orrelis
