#pragma once

#include "editor/RandomGenerator.h"
#include "ui/Unit1.h"

#include <memory>

// The main window as the program opens it, for the window tests: created with the
// test's random source, shown, active, and Form1 pointing at it. Going out of scope
// closes any dialog left open, then the window.
class MainWindowFixture
{
public:
    explicit MainWindowFixture(RandomGenerator *random);
    ~MainWindowFixture();
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    // False when the window could not be shown and activated.
    bool IsActive() const { return m_active; }
    TForm1 &Form() { return *m_form; }

private:
    std::unique_ptr<TForm1> m_form;
    bool m_active = false;
};
