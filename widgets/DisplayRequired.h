#pragma once

// Without a display to open its windows on (no DISPLAY, an X server that cannot be
// reached) Qt ends the program while the application object is made: a few lines about
// platform plugins ending in "Reinstalling the application may fix this problem", then
// an abort and a core dump. While an object of this class lives, until Connected(), Qt's
// messages are held back, and a fatal one becomes one line on standard error, "PROGRAM:
// no display ...", and exit status 1. Connected() passes the held messages on as Qt
// would have printed them. Make it just before the application object; one at a time.
class DisplayRequired
{
public:
    explicit DisplayRequired(const char *program);
    ~DisplayRequired();
    DisplayRequired(const DisplayRequired &) = delete;
    DisplayRequired &operator=(const DisplayRequired &) = delete;

    // The application object stands: Qt's messages go where they went before.
    void Connected();
};
