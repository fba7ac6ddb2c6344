#pragma once

#include "widgets/DisplayRequired.h"
#include "widgets/PrivateQtSettings.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;
class TApplication;

// The one application object, as the windows' code knows it; null before it exists.
extern TApplication *Application;

// The application object: creates the windows, runs the message loop, and shows
// every exception that escapes an event handler in a modal error box, after which
// the program goes on. No exception ever crosses Qt's own frames.
// Qt's own settings are private to the run (PrivateQtSettings, a base made before
// QApplication and removed after it), so the program keeps nothing between runs.
// Without a display it ends with one line saying so and exit status 1 (DisplayRequired).
class TApplication : private PrivateQtSettings, private DisplayRequired, public QApplication
{
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    void Initialize();
    // Set at start-up so that the main window owns the taskbar button. Nothing reads it:
    // under Qt every top-level window has its own taskbar entry anyway.
    bool MainFormOnTaskBar = false;

    // Creates a window (with any arguments after its owner); the first one created is
    // the main window, shown by Run.
    template <class Form, class... Arguments>
    void CreateForm(Form *&reference, Arguments &&...arguments)
    {
        auto form = std::make_unique<Form>(nullptr, std::forward<Arguments>(arguments)...);
        reference = form.get();
        Adopt(std::move(form));
    }

    // Shows the main window and runs the message loop until it closes.
    void Run();

    // The standard error box: the message and one OK button.
    void ShowException(const std::exception &error);
    // Shows whatever exception is in flight; call it from inside a catch block.
    void HandleException();

    // Runs an event handler; an exception it throws is shown instead of propagating.
    template <class Handler>
    static void Guard(Handler &&handler)
    {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            if (!Application)
                throw; // no window system to show it on: the caller decides
            Application->HandleException();
        }
    }

    // A slot that calls form's handler with sender, as an event calls it, under Guard.
    template <class Form>
    static auto Guarded(Form *form, void (Form::*handler)(QObject *), QObject *sender)
    {
        return [form, handler, sender] { Guard([&] { (form->*handler)(sender); }); };
    }

    bool notify(QObject *receiver, QEvent *event) override;

    static QString Title();

private:
    void Adopt(std::unique_ptr<QWidget> form);

    std::vector<std::unique_ptr<QWidget>> m_forms;
    QWidget *m_mainForm = nullptr;
};

// The program's outermost guard: runs the start-up and the message loop, shows an
// exception that reaches it in the error box, and returns the exit code, always 0.
int RunGuarded(const std::function<void()> &body);
