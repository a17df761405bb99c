#pragma once
// The invisible holder of the three program-wide timers. Created disabled on
// first use; releasing it stops them all. The settings and rotation timers
// are polls that configureTimers starts only where the platform cannot
// notify: a file watch on the settings file and the screen's change signals
// call their handlers instead, at once.

#include <QObject>
#include <QTimer>

namespace orrelis {

class frmTimer : public QObject {
    Q_OBJECT
public:
    frmTimer();

    QTimer settingsTimer;      // 6000 ms: the "unhide" request of another copy (no file watch)
    QTimer rotationTimer;      // 2500 ms: screen size and rotation (no screen signals)
    QTimer revealWidgetTimer;  // 5000 ms: counts down a timed hide
};

// The instance, created on first use.
frmTimer& timers();
// Unloads the instance (stops the timers); the next use creates it anew.
void releaseTimers();

// Settings timer tick, also run on every change the file watch reports:
// reveals the widget when another copy asked for it.
void settingsTimer_Timer();

}  // namespace orrelis
