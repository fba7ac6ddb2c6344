#include "platform/TApplication.h"
#include "support/EditorFixtures.h"
#include "support/ModalDriver.h"
#include "ui/Unit1.h"

#include <QTest>

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsStartUpView();

private:
    std::unique_ptr<TForm1> m_form;
    ScriptedRandom m_random;
};

void TestMainWindow::init()
{
    m_form = std::make_unique<TForm1>(nullptr, &m_random);
    Form1 = m_form.get();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestMainWindow::cleanup()
{
    ModalDriver::CloseStrayWindows();
    Form1 = nullptr;
    m_form.reset();
}

void TestMainWindow::showsStartUpView()
{
    QCOMPARE(m_form->Label4->text(), QStringLiteral("042C"));
    QCOMPARE(m_form->Label5->text(), QStringLiteral("000A"));
    QCOMPARE(m_form->Label6->text(), QStringLiteral("0008"));
    QCOMPARE(m_form->Image1->Picture().size(), QSize(330, 290));
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    Application->Initialize();
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_main_window.moc"
