// A second start-up reference: the editor's own window with nothing of the editor in
// it. The same form (menu bar and menus, group box, buttons, labels, picture widgets),
// font, icon and fixed frame, on the same application object, but no template, no
// picture and no colour codes. What the editor takes beyond this is its own work;
// what this takes beyond the empty window is what a window of text and controls costs.

#include "widgets/Fonts.h"
#include "widgets/TApplication.h"

#include "ui_Unit1.h"

#include <QIcon>
#include <QLayout>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    QMainWindow window;
    Ui::TForm1 form;
    form.setupUi(&window);
    window.setFont(FormFont());
    window.setWindowIcon(QIcon(QStringLiteral(":/resources/MAINICON.png")));
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.setWindowTitle(QStringLiteral("KVZ form window"));
    window.show();
    return application.exec();
}
