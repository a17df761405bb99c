/*
 * Keeps one hook record, built on first use, whose default message goes to stderr.
 */
#include "core/Hooks.h"

#include <cstdio>

namespace orrelis {

Hooks& hooks() {
    static Hooks instance{
        .showMessage = [](const std::string& caption, const std::string& text) {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        },
    };
    return instance;
}

}  // namespace orrelis
