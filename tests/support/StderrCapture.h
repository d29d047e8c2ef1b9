/*
 * Points descriptor 2 at a temporary file while the object lives; finish() puts it back and
 * returns the text, and calling it again returns the same text.
 */
#pragma once

#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace tavrin::test {

// Standard error of this process, collected into a file while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        m_file.open();
        // Flushing first sends output buffered before the capture to the real stderr.
        std::fflush(stderr);
        m_saved = dup(2);
        dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { finish(); }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    QString finish()
    {
        // m_saved of -1 marks a finished capture, so the destructor after finish() does nothing.
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, 2);
            close(m_saved);
            m_saved = -1;
            m_file.seek(0);
            m_text = QString::fromLocal8Bit(m_file.readAll());
        }
        return m_text;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
    QString m_text;
};

} // namespace tavrin::test
