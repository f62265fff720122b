#include "fakes/FormFixture.h"

#include "platform/ErrorReporter.h"
#include "power/CurrentPwr.h"
#include "riglink/TOmniRigX.h"
#include "settings/RigSettings.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>

FormFixture::FormFixture()
{
    m_previousWorkingDir = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    setSettingsFilePathOverride(settingsPath());
    Clock::setCurrent(&clock);
    MessageBoxes::setCurrent(&boxes);
    resetGuardMemory();
    resetRigSettings();
    CurrentPwr.clear();
}

FormFixture::~FormFixture()
{
    destroy();
    TOmniRigX::setServerFactory({});
    MessageBoxes::setCurrent(nullptr);
    Clock::setCurrent(nullptr);
    setSettingsFilePathOverride(QString());
    QDir::setCurrent(m_previousWorkingDir);
}

void FormFixture::writeSettingsFile(const QByteArray& content)
{
    QFile file(settingsPath());
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

TForm1& FormFixture::create()
{
    TOmniRigX::setServerFactory([this]() -> std::unique_ptr<RigControlServer> {
        auto fake = std::make_unique<FakeRigServer>();
        if (m_connectionFails)
            fake->failCall("connect", "Server not available");
        server = fake.get();
        return fake;
    });
    form = std::make_unique<TForm1>();
    if (m_connectionFails)
        server = nullptr; // the failed server was released by Connect
    return *form;
}

void FormFixture::destroy()
{
    form.reset();
    server = nullptr;
}

QString FormFixture::settingsPath() const
{
    return m_dir.filePath(QStringLiteral("RedIzerozi.ini"));
}
