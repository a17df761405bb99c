// The balloon tooltip of the preferences window and the wrapping of its text.

#include "prefs/modTooltips.h"

#include "core/ErrorTrap.h"
#include "prefs/BalloonTip.h"

#include <QPointer>
#include <QString>

namespace orrelis {
namespace {

// The module name given to trapLeave by FormatTooltipText and CreateToolTip; DestroyToolTip passes
// the form's name instead.
constexpr const char* kModule = "Module modTooltips";
// Working in UTF-32 makes widths count code points, not UTF-8 bytes.
constexpr std::u32string_view kCrLf = U"\r\n";

// The one balloon and what it was made for.
struct CurrentTip {
    // QPointer becomes null once the BalloonTip is deleted, so a balloon the event loop has
    // removed reads as none.
    QPointer<BalloonTip> window;
    QPointer<QWidget> target;
    std::string text;
    std::string title;
};

// The one state shared by CreateToolTip, DestroyToolTip and currentToolTip.
CurrentTip& current() {
    static CurrentTip tip;
    return tip;
}

// Breaks one line into pieces of at most `width` characters.
std::u32string wrapLine(std::u32string line, std::size_t width) {
    std::u32string prefix;
    while (line.size() > width) {
        // The last space among the first width + 1 characters.
        const std::size_t space = line.rfind(U' ', width);
        if (space != std::u32string::npos) {
            prefix += line.substr(0, space);
            prefix += kCrLf;
            line.erase(0, space + 1);
        } else {
            prefix += line.substr(0, width);
            prefix += kCrLf;
            line.erase(0, width);
        }
    }
    return prefix + line;
}

// 0x00BBGGRR, or -1 for the default.
QColor colourFromValue(std::int64_t value) {
    // Any other value takes red from the low byte, green from the next and blue from the third;
    // higher bits are ignored.
    if (value == -1) return {};
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

}  // namespace

void FormatTooltipText(std::string& text, int& maxWidth) {
    trapLeave("FormatTooltipText", kModule, [&] {
        // Zero returns before the clamp, so the caller's variable stays 0.
        if (maxWidth == 0) return;
        if (maxWidth < 40) maxWidth = 40;
        const std::u32string whole = QString::fromStdString(text).toStdU32String();
        const auto width = static_cast<std::size_t>(maxWidth);
        // The whole text is counted, CR LF included; a text that fits as a whole is returned
        // unchanged.
        if (whole.size() <= width) return;

        std::u32string result;
        std::size_t start = 0;
        for (;;) {
            // When no CR LF is left, end is npos, and substr then takes the rest of the text.
            const std::size_t end = whole.find(kCrLf, start);
            result += wrapLine(whole.substr(start, end - start), width);
            if (end == std::u32string::npos) break;
            result += kCrLf;
            start = end + kCrLf.size();
        }
        text = QString::fromStdU32String(result).toStdString();
    });
}

void CreateToolTip(QWidget* target, const std::string& text, int icon, const std::string& title,
                   std::int64_t textColour, std::int64_t backColour, bool centred, bool balloon,
                   int maxWidth, int initialDelayMs, int visibleMs) {
    trapLeave("CreateToolTip", kModule, [&] {
        CurrentTip& tip = current();
        // This early return applies only while the old window is still alive.
        if (tip.window && tip.target == target && tip.text == text && tip.title == title) return;
        tip.target = target;
        tip.text = text;
        tip.title = title;

        if (tip.window) tip.window->retire();
        tip.window = nullptr;
        // The new target, text and title are recorded even when target is null, but no balloon is
        // made.
        if (!target) return;

        std::string wrapped = text;
        // maxWidth is a by-value parameter here, so the clamp to 40 changes only this copy.
        FormatTooltipText(wrapped, maxWidth);
        const QStringList lines = QString::fromStdString(wrapped).split(QStringLiteral("\r\n"));
        const BalloonLook look{icon, colourFromValue(textColour), colourFromValue(backColour), centred, balloon};
        tip.window = new BalloonTip(target, QString::fromStdString(title), lines, look, initialDelayMs, visibleMs);
    });
}

void DestroyToolTip() {
    trapLeave("DestroyToolTip", "Form planetPrefs", [] {
        CurrentTip& tip = current();
        if (tip.window) tip.window->retire();
        tip.window = nullptr;
    });
}

BalloonTip* currentToolTip() { return current().window; }

}  // namespace orrelis
