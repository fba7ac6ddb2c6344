/*
 * The constructor points the global Form1 at the window and records whether it became active. The
 * destructor closes stray modal dialogs and clears Form1 before the window itself is destroyed.
 */
#include "support/MainWindowFixture.h"

#include "support/ModalDriver.h"

#include <QApplication>
#include <QTest>

MainWindowFixture::MainWindowFixture(RandomGenerator *random) : m_form(std::make_unique<TForm1>(nullptr, random))
{
    Form1 = m_form.get();
    m_form->show();
    QApplication::setActiveWindow(m_form.get());
    m_active = QTest::qWaitForWindowActive(m_form.get());
}

MainWindowFixture::~MainWindowFixture()
{
    ModalDriver::CloseStrayWindows();
    Form1 = nullptr;
}
