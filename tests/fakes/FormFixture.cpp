/*
 * Builds the main window on a fake rig server, the fixture's virtual clock and its recorded boxes,
 * with the working directory moved into a temporary folder for the fixture's life. The window's
 * server factory makes the fake, applies any scripted connection failure and exposes it through
 * server. The lookup helpers find named controls; when one is missing they fail the test and
 * return a hidden placeholder so the test can run to its end.
 */
#include "fakes/FormFixture.h"

#include "platform/ClickableLabel.h"
#include "platform/ProgramState.h"
#include "platform/Timer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <type_traits>

FormFixture::FormFixture()
{
    m_previousWorkingDir = QDir::currentPath();
    // The previous directory is saved first so the destructor can go back to it.
    QDir::setCurrent(m_dir.path());
    resetProgramState();
    // The state is reset before the clock and boxes are installed, so nothing from an earlier
    // fixture remains.
    programState().clock = &clock;
    programState().boxes = &boxes;
}

FormFixture::~FormFixture()
{
    // The window is torn down before the state is reset, so its destruction sequence still uses
    // this fixture's clock and boxes.
    destroy();
    resetProgramState();
    QDir::setCurrent(m_previousWorkingDir);
}

void FormFixture::writeSettingsFile(const QByteArray& content)
{
    QFile file(settingsPath());
    // If the file cannot be opened, nothing is written and no error is raised.
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

TForm1& FormFixture::create()
{
    // The factory keeps a raw pointer in server, while ownership of the fake goes to whoever calls
    // the factory.
    auto factory = [this]() -> std::unique_ptr<RigControlServer> {
        auto fake = std::make_unique<FakeRigServer>();
        // The registered failure makes the fake's connectToServer throw RigError when it records
        // "connect".
        if (!m_connectionError.isEmpty())
            fake->failCall("connect", m_connectionError);
        server = fake.get();
        return fake;
    };
    form = std::make_unique<TForm1>(RigSettings, factory, settingsPath());
    if (!m_connectionError.isEmpty())
        server = nullptr; // the failed server was released by Connect
    return *form;
}

void FormFixture::destroy()
{
    // The window owns the fake, so server is cleared once the window has gone to avoid keeping a
    // dangling pointer.
    form.reset();
    server = nullptr;
}

QString FormFixture::settingsPath() const
{
    return m_dir.filePath(QStringLiteral("RedIzerozi.ini"));
}

namespace {

// A nameless, hidden stand-in owned by the window, so that the failed test runs on to its end
// instead of crashing on a null pointer.
template <class T> T* placeholder(const QWidget& window)
{
    auto* parent = const_cast<QWidget*>(&window);
    // ClickableLabel is built with a text argument, while the other control types take only a
    // parent.
    if constexpr (std::is_same_v<T, ClickableLabel>)
        return new ClickableLabel(QString(), parent);
    else
        return new T(parent);
}

template <class T> T* control(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (found)
        return found;
    // qFail marks the test as failed but returns, so the caller still needs a control to use.
    QTest::qFail(qPrintable(QStringLiteral("no control %1").arg(QString::fromLatin1(name))), __FILE__, __LINE__);
    // The placeholder is parented to the window and is deleted with it.
    return placeholder<T>(window);
}

} // namespace

ClickableLabel* label(const QWidget& window, const char* name)
{
    return control<ClickableLabel>(window, name);
}

QPushButton* button(const QWidget& window, const char* name)
{
    return control<QPushButton>(window, name);
}

Timer* timer(const QWidget& window, const char* name)
{
    return control<Timer>(window, name);
}

QProgressBar* powerBar(const QWidget& window)
{
    return control<QProgressBar>(window, "ProgressBar1");
}

QAction* menuItem(const QWidget& window, const char* name)
{
    return control<QAction>(window, name);
}
