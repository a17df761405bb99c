#pragma once
// The one-page help window: one picture; a click on it hides the window.

#include <QLabel>
#include <QWidget>

namespace orrelis {

class helpForm : public QWidget {
    Q_OBJECT
public:
    helpForm();
    QLabel* picHelp;

    // Click on the picture: hide, then the "ting" sound.
    void picHelp_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The instance, created on first use.
helpForm& helpWindow();
bool helpFormLoaded();
void releaseHelpForm();

// Centres the help window on the screen (in twips) and shows it normal.
void showHelpForm();

}  // namespace orrelis
