// The look of a window's menus: the drop-down menus in the menu bar's face, and a check
// item that shows a check mark while it is checked and nothing otherwise.
#pragma once

class QMenuBar;

// For every menu under the bar, submenus included; call it once the menus are made.
void SetMenuLook(QMenuBar* bar);
