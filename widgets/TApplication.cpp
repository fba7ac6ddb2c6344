#include "widgets/TApplication.h"

#include "Version.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ProgramTitle.h"
#include "widgets/SharedIconsStyle.h"

#include <QWidget>

TApplication *Application = nullptr;

TApplication::TApplication(int &argc, char **argv) : DisplayRequired("kvz-color-editor"), QApplication(argc, argv)
{
    Connected();
    setApplicationName(QStringLiteral("kvz-color-editor"));
    setApplicationVersion(QLatin1String(KvzVersion));
    setDesktopFileName(QStringLiteral("kvz-color-editor"));
    // The menu bar belongs in the window on every desktop, as the window is laid out for
    // it. Asking the session bus for a global menu first also cost every start-up ~9 ms.
    setAttribute(Qt::AA_DontUseNativeMenuBar);
    Application = this;
}

TApplication::~TApplication()
{
    // Windows go before the application object they were created on.
    while (!m_forms.empty())
        m_forms.pop_back();
    SetMessageHandler({});
    Application = nullptr;
}

void TApplication::Initialize()
{
    setStyle(new SharedIconsStyle(style()->name()));
    SetMessageHandler([](const QString &text) { ShowMessageBox(text); });
}

void TApplication::Adopt(std::unique_ptr<QWidget> form)
{
    if (!m_mainForm)
        m_mainForm = form.get();
    m_forms.push_back(std::move(form));
}

void TApplication::Run()
{
    if (!m_mainForm)
        return;
    m_mainForm->show();
    exec();
}

void TApplication::ShowException(const std::exception &error)
{
    ShowErrorBox(QString::fromStdString(error.what()));
}

void TApplication::HandleException()
{
    try {
        throw;
    } catch (const Exception &error) {
        ShowErrorBox(error.Message());
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        // Not one of ours and without a message: shown all the same, with an empty text.
        ShowException(Exception(QString()));
    }
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
        return false;
    }
}

QString TApplication::Title()
{
    return ProgramTitle();
}

int RunGuarded(const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        if (Application)
            Application->HandleException();
    }
    return 0;
}
