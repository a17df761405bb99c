#pragma once
// What `orrelis --help` and `orrelis --version` print. Both are answered
// from the arguments alone, before any display or file is touched; every
// other command line starts the widget.

#include <optional>
#include <string>
#include <vector>

namespace orrelis {

// One entry of the help's option list.
struct ProgramOption {
    std::string name;
    std::string text;
};

// The program's own arguments, in the order the help lists them.
const std::vector<ProgramOption>& programOptions();

// The help: usage, options, the settings file and the environment.
std::string usageText();
// "orrelis VERSION".
std::string versionText(const std::string& version);

// The text to print when the arguments ask for the help or the version (the
// first of --help and --version among them decides), or nullopt when the
// widget is to start.
std::optional<std::string> informationRequested(const std::vector<std::string>& arguments,
                                                const std::string& version);

}  // namespace orrelis
