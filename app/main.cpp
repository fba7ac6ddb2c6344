/*
 * Answers help and version first, then sets up the application object and runs the window start-up
 * inside RunGuarded.
 */
#include "EditorCommandLine.h"
#include "platform/FileCalls.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "widgets/TApplication.h"

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv))
        return *answered;
    FileCalls::IgnoreFileSizeSignal();
    TApplication application(argc, argv);
    return RunGuarded([] {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(Form1);
        // Form2's callback dereferences Form1, so Form1 is created on the line before.
        Application->CreateForm(Form2, [](int slot) { return Form1->PatchExtendedPalette(slot); });
        Application->Run();
    });
}
