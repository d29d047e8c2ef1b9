#pragma once

#include "core/Result.h"
#include "extdata/RuntimeSettings.h"

#include <QByteArray>
#include <QString>

namespace tavrin {

// publish.ini: the eight runtime settings of a published label set, one line
// each in their fixed order, "key:-:value", every line ended by CR LF.
//
// Written as UTF-8 without a byte-order mark and readable by its owner only
// (it holds the connection string with its password). Read by position: line
// n feeds setting n whatever its key says, the value being the text between
// the first ":-:" and the next one or the end of the line. The reader takes
// UTF-8 or, when the bytes are not valid UTF-8, Latin-1, and LF or CR LF.
namespace PublishIni {

inline const QString Separator = QStringLiteral(":-:");
constexpr int LineCount = 8;
// Bytes of a line without its line end; a longer line is refused (no
// setting is anywhere near this long).
constexpr int MaxLineLength = 65536;

// The file's bytes for these settings.
QByteArray format(const RuntimeSettings &settings);
// Writes the file anew (created or truncated), owner-only.
Status write(const QString &path, const RuntimeSettings &settings);

// The settings of a file's bytes; an error names the line at fault but never
// shows its content (it may hold a password).
Result<RuntimeSettings> parse(const QByteArray &bytes);
Result<RuntimeSettings> read(const QString &path);

} // namespace PublishIni

} // namespace tavrin
