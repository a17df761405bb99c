#pragma once
// The session D-Bus. The widget needs none; Qt's accessibility bridge asks
// for it when the first window is shown, and where no session bus is
// configured libdbus then "autolaunches" one (dbus-launch --autolaunch), a
// daemon that outlives the widget.

#include <string>

namespace orrelis {

// Whether asking for the session bus would launch one: no address in
// DBUS_SESSION_BUS_ADDRESS and no bus socket in the runtime folder.
bool sessionBusWouldAutolaunch(const std::string& busAddress, bool runtimeBusSocket);

// Call once the application object exists, before any window is shown.
// Where asking would launch a bus, the accessibility bridge is started with
// D-Bus switched off for that moment only (it then stays without a bus), so
// nothing is launched; the environment of the programs the widget starts
// is left as it was.
void startAccessibilityWithoutAutolaunch();

}  // namespace orrelis
