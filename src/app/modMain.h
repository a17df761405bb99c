#pragma once
// Start-up and lifecycle of the widget.

#include <string>

namespace orrelis {

// The program's entry: builds the widget and runs the message loop.
int Main();
// The start-up sequence; run again in place by reloadWidget.
void main_routine();
void checkFirstTime();
void configureTimers();
void reloadWidget();
// Unloads every window in order; with `endProcess` the process ends at once.
void unloadAllForms(bool endProcess);
// Saves the widget's position and ends the program.
void Form_Unload();

// The whole command line after the program name, as one text.
std::string commandLineArguments();

}  // namespace orrelis
