#pragma once

// Qt's offscreen platform warns about window features it lacks (raising, size
// hints, keyboard grabs) on every window shown. The widget tests drop those
// lines so that real warnings stand out; everything else passes through.
// Call it from initTestCase(): QtTest installs its own handler when it starts.
void InstallQuietOffscreenMessages();
