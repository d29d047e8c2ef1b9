#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tavrin::test {

// A small file system of its own that can be filled up; unmounted at the end.
class SmallDisk {
public:
    explicit SmallDisk(const QString &size)
    {
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                                QStringLiteral("size=") + size, QStringLiteral("tmpfs"), m_dir.path()})
            == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Writes a file until the disk is full.
    void fill(const QString &name)
    {
        QFile filler(filePath(name));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size()) {
        }
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace tavrin::test
