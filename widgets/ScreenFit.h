#pragma once

class QWidget;

// Makes a window no larger than the screen it opens on leaves room for, frame included,
// where its layout allows: on a small screen, or at a large scale, its buttons and
// fields stay on the screen. Call it once its contents are in place, before showing it.
void FitToScreen(QWidget *window);
