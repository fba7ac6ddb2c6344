#pragma once

#include <QString>

// The program's name as the title bars of its window and of its message boxes show
// it. On its own so that the message boxes need not know the application object.
QString ProgramTitle();
