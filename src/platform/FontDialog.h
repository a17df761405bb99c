#pragma once
// The font dialog as the preferences window uses it: only what the window
// applies (face, size, italic), and sizes with a decimal point.

class QFontDialog;
class QFont;

namespace orrelis {

// Offers no effects (underline, strikeout, colour: the window ignores them)
// and lets the size box take a size such as 10.5.
void prepareFontDialog(QFontDialog& dialog);

// The dialog's font with the size as typed in its size box, decimals kept.
QFont chosenFont(const QFontDialog& dialog);

}  // namespace orrelis
