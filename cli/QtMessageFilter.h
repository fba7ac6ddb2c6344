#pragma once

// Standard error is part of what scripts read: one line per failure, nothing on
// success. Qt's start-up of a platform warns about a missing or foreign runtime
// folder (XDG_RUNTIME_DIR), common in CI and under sudo, though this program keeps
// nothing there; those warnings are dropped, every other Qt message passes.
// Call before the application object is created.
void InstallQtMessageFilter();
