#pragma once

#include "model/ConsoleLevels.h"

#include <QString>

// What the captions of the main window and of the dialogs that show colours add while
// colours are drawn as on the console: " – colours as on the console". Nothing otherwise.
QString LevelsSign(ConsoleLevels levels);
