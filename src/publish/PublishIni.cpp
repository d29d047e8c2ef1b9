/*
 * Turns the eight runtime settings into publish.ini bytes and back. format and parse both go
 * through keys() and fields(), two arrays in the same line order, so line i always pairs key i
 * with setting i. write puts format's bytes into an owner-only file, and read caps how many bytes
 * it takes before handing them to parse.
 */
#include "publish/PublishIni.h"

#include "publish/PublishFiles.h"
#include "core/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <array>

namespace tavrin::PublishIni {

namespace {

// The keys in line order: the names of the runtime settings.
const std::array<const QString *, LineCount> &keys()
{
    // This order must match fields(); swapping two entries would write one setting under another's
    // key.
    static const std::array<const QString *, LineCount> k = {
        &Setting::RunTimeConnection, &Setting::RunTimeTable,     &Setting::RunTimeFlag,
        &Setting::RunTimeCycle,      &Setting::RunTimeExecute,   &Setting::RunTimeCompleted,
        &Setting::RunTimeLabelNameField, &Setting::RunTimeLabelName};
    return k;
}

std::array<QString *, LineCount> fields(RuntimeSettings &s)
{
    return {&s.connection, &s.table,     &s.flag,           &s.cycle,
            &s.execute,    &s.completed, &s.labelNameField, &s.labelName};
}

// The whole text is decoded one way: a single invalid UTF-8 byte anywhere, such as a lone 0xE9,
// makes every line decode as Latin-1.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

// Tab is the only control character a setting may hold.
bool isText(QStringView value)
{
    for (QChar c : value) {
        // Rejects C0 controls other than tab, and DEL; a CR left in the middle of a line is
        // refused here.
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

Error lineError(int line, const QString &what)
{
    return Error{QStringLiteral("Line %1 of publish.ini %2").arg(line).arg(what)};
}

} // namespace

QByteArray format(const RuntimeSettings &settings)
{
    // fields() needs writable pointers, so it works on a copy of the settings.
    RuntimeSettings copy = settings;
    const auto values = fields(copy);
    QString text;
    for (int i = 0; i < LineCount; ++i)
        text += *keys()[i] + Separator + *values[i] + QStringLiteral("\r\n");
    return text.toUtf8();
}

Status write(const QString &path, const RuntimeSettings &settings)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly))
        return Error{QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    // An existing file keeps its permissions when it is truncated: narrow them first.
    if (!file.setPermissions(kOwnerOnly))
        return Error{QStringLiteral("Cannot make %1 private: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    const QByteArray bytes = format(settings);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return Error{QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    return {};
}

Result<RuntimeSettings> parse(const QByteArray &bytes)
{
    // The first eight lines, cut at LF with a CR before it dropped.
    QByteArrayList lines;
    qsizetype start = 0;
    for (int line = 1; line <= LineCount; ++line) {
        // Running out of bytes before line n means only n - 1 lines exist: "a\r\nb" gives lines
        // "a" and "b", then "publish.ini has 2 lines; 8 are needed."
        if (start >= bytes.size())
            return Error{QStringLiteral("publish.ini has %1 lines; %2 are needed.").arg(line - 1).arg(LineCount)};
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray content = bytes.sliced(start, end - start);
        if (content.endsWith('\r'))
            content.chop(1);
        // The length is counted in bytes, before decoding and after the CR is dropped.
        if (content.size() > MaxLineLength)
            return lineError(line, QStringLiteral("is longer than %1 bytes.").arg(MaxLineLength));
        lines << content;
        start = end + 1;
    }
    // One encoding for the whole file: what follows the eighth line does not count.
    const QStringList text = decode(lines.join('\n')).split(QLatin1Char('\n'));
    RuntimeSettings settings;
    const auto values = fields(settings);
    for (int i = 0; i < LineCount; ++i) {
        const QStringView content(text[i]);
        const qsizetype first = content.indexOf(Separator);
        if (first < 0)
            return lineError(i + 1, QStringLiteral("has no \"%1\" separator.").arg(Separator));
        QStringView value = content.sliced(first + Separator.size());
        // Example: "key:-:abc:-:x" gives "abc"; the key before the first separator is never
        // compared.
        if (const qsizetype next = value.indexOf(Separator); next >= 0)
            value.truncate(next);
        if (!isText(value))
            return lineError(i + 1, QStringLiteral("holds control characters; it is not a text file."));
        *values[i] = value.toString();
    }
    return settings;
}

Result<RuntimeSettings> read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return Error{QStringLiteral("Could not find file '%1'.").arg(QDir::toNativeSeparators(path))};
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    // Eight lines of at most MaxLineLength bytes fit in this; a longer line
    // is refused by parse().
    const qint64 limit = qint64(LineCount) * (MaxLineLength + 2);
    return parse(file.read(limit));
}

} // namespace tavrin::PublishIni
