#pragma once
// The preferences window's balloon tooltip: one window of the program's own
// with a title, an icon and word-wrapped text, made on demand for the area
// the mouse is over and replaced when the mouse moves to another area.

#include <cstdint>
#include <string>

class QWidget;

namespace orrelis {

class BalloonTip;

// Wraps `text` in place so that no line is longer than `maxWidth`
// characters: width 0 leaves the text alone; a width below 40 becomes 40
// (and so does the caller's variable); lines break at the last space that
// fits (the space is dropped) or are cut hard when a word is longer than the
// width; existing CR LF breaks stay, a lone LF is an ordinary character.
void FormatTooltipText(std::string& text, int& maxWidth);

// Makes the balloon for `target` unless the current one already serves the
// same target, text and title. The old balloon goes away first. The balloon
// watches the target's mouse itself: it shows `initialDelayMs` after the
// mouse comes to rest over the target and hides when the mouse leaves, on a
// click, or after `visibleMs`. icon: 0 none, 1 information, 2 warning,
// 3 error. Colours are 0x00BBGGRR, -1 for the tooltip palette's colour.
// `centred` points the balloon at the middle of the target's lower edge
// instead of at the mouse; `balloon` false gives a plain rectangle.
// `maxWidth` is the wrapping width in characters (see FormatTooltipText).
void CreateToolTip(QWidget* target, const std::string& text, int icon, const std::string& title,
                   std::int64_t textColour, std::int64_t backColour, bool centred, bool balloon,
                   int maxWidth, int initialDelayMs, int visibleMs);

// Removes the current balloon, if any. Safe to call from any event handler:
// the window is hidden and detached at once and deleted by the event loop.
void DestroyToolTip();

// The current balloon, or nullptr.
BalloonTip* currentToolTip();

}  // namespace orrelis
