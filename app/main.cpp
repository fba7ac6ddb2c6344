#include "platform/TApplication.h"
#include "ui/Unit1.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(Form1);
        Application->Run();
    } catch (...) {
        Application->HandleException();
    }
    return 0;
}
