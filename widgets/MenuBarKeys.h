#pragma once

class QMenuBar;

// The keyboard ways into a window's menu bar that Qt on Linux leaves without a
// visible effect: F10 opens the bar's first menu, as in most desktop programs; Alt
// alone, which Qt turns into keyboard navigation of the bar without showing which
// menu is current under some styles, now highlights that menu as if it were open.
void EnableMenuBarKeys(QMenuBar *bar);
