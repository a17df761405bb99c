#include "prefs/PrefsTooltips.h"
namespace orrelis {
void setPrefsTooltips(QWidget&) {}
void showBalloonHelp(QWidget*) {}
void DestroyToolTip() {}
}  // namespace orrelis
