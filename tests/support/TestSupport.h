#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tavrin::test {

// A temporary program folder: TAVRIN_HOME points at it while the object lives.
class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    ~ProgramFolderFixture();
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const;
    // Writes a file (creating folders) with the given bytes.
    void write(const QString &relative, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome;
};

// Paths of the built programs.
QString programPath(bool runtimeEdition);

} // namespace tavrin::test
