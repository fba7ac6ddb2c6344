#pragma once

#include <QFont>

// The face every window and the exported picture use: Tahoma at 11 pixels
// (8 points at 96 dpi) where installed, otherwise the closest sans face present.
QFont FormFont();
