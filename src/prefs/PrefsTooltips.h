#pragma once
// Stand-ins until the tooltip module lands.
class QWidget;
namespace orrelis {
void setPrefsTooltips(QWidget& window);
void showBalloonHelp(QWidget* area);
void DestroyToolTip();
}  // namespace orrelis
