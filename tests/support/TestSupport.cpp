#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrin::test {

ProgramFolderFixture::ProgramFolderFixture()
    : m_oldHome(qgetenv("TAVRIN_HOME")), m_hadHome(qEnvironmentVariableIsSet("TAVRIN_HOME"))
{
    qputenv("TAVRIN_HOME", m_dir.path().toLocal8Bit());
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    if (m_hadHome)
        qputenv("TAVRIN_HOME", m_oldHome);
    else
        qunsetenv("TAVRIN_HOME");
}

QString ProgramFolderFixture::file(const QString &relative) const { return QDir(m_dir.path()).filePath(relative); }

void ProgramFolderFixture::write(const QString &relative, const QByteArray &bytes) const
{
    const QString path = file(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QString programPath(bool runtimeEdition)
{
    // TAVRIN_BIN_DIR in the environment runs the programs of another build
    // (a copy kept aside for a long repeated run while this one changes).
    const QString dir = qEnvironmentVariable("TAVRIN_BIN_DIR", QStringLiteral(TAVRIN_BIN_DIR));
    return QDir(dir).filePath(runtimeEdition ? QStringLiteral("Tavrin_rt") : QStringLiteral("Tavrin"));
}

} // namespace tavrin::test
