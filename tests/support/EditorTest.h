// Helpers for the value editor's tests: the three windows as start-up creates them,
// the editor shown, and steps run inside its modal showing by File > New.
#pragma once

#include <functional>
#include <string>

class TStringGrid;

// The main window from a start file naming a missing file in folder (the easy square
// in particle mode, slots 1 to 4 present), then the editor and the About box.
void CreateWindows(const std::string& folder);

// Shows the editor without a modal loop of its own and waits until the window system
// has painted it; false when it did not.
bool ShowEditor();

// File > New, with inside run in the editor's modal loop once the dialog is painted;
// inside ends the dialog (or the test fails and Cancel ends it). The editor's result.
int RunNew(const std::function<void()>& inside);

// Handles the pending messages, among them the reload that a new caption of
// NumberOfTaon asks for.
void Settle();

// A press and release on a non-fixed cell of a grid, through its window as the mouse's.
void ClickCell(TStringGrid* grid, int col, int row);
