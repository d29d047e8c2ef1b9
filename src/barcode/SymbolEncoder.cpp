#include "barcode/SymbolEncoder.h"

#include "barcode/Code39.h"
#include "barcode/ZintEncoder.h"

namespace tavrin {

namespace {

// Code 39 asks for ten modules of light space on each side.
constexpr int kCode39QuietZone = 10;

Status checkCode39Characters(const SymbolChoice &choice, const QString &upper)
{
    if (const qsizetype star = upper.indexOf(QLatin1Char('*')); star >= 0)
        return Error{QStringLiteral("Code 39 cannot encode \"*\" (character %1 of the value): it marks the start and "
                                    "the end of the symbol.")
                         .arg(star + 1)};
    if (choice.skipUnencodable)
        return {};
    for (qsizetype i = 0; i < upper.size(); ++i) {
        if (!code39::isDataCharacter(upper.at(i)))
            return Error{QStringLiteral("Code 39 cannot encode \"%1\" (character %2 of the value).")
                             .arg(upper.at(i))
                             .arg(i + 1)};
    }
    return {};
}

// Lower-case ASCII letters in capitals; every other character as it stands,
// so that one Code 39 cannot encode is refused rather than turned into
// others ("ß" is not "SS").
QString asciiCapitals(const QString &value)
{
    QString out = value;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

// Modules with wide elements three narrow modules wide instead of two: runs
// of two become runs of three. A wide:narrow ratio of 3 keeps every element
// a whole number of modules and lies within the 2.2 to 3.0 that readers
// need for modules narrower than 0.5 mm.
QByteArray widenedThreeToOne(const QByteArray &modules)
{
    QByteArray out;
    for (qsizetype i = 0; i < modules.size();) {
        qsizetype end = i;
        while (end < modules.size() && modules[end] == modules[i])
            ++end;
        out += QByteArray(end - i == 2 ? 3 : end - i, modules[i]);
        i = end;
    }
    return out;
}

Result<EncodedSymbol> encodeCode39(const SymbolChoice &choice, const QString &value)
{
    // Labels stored before types could be chosen fold as they always did.
    const QString upper = choice.skipUnencodable ? value.toUpper() : asciiCapitals(value);
    if (Status s = checkCode39Characters(choice, upper); !s.ok())
        return s.error();
    EncodedSymbol out;
    out.symbology = Symbology::Code39;
    out.xDimensionMm = choice.xDimensionMm;
    out.keepsTextBand = choice.skipUnencodable;
    if (upper.isEmpty())
        return out;

    QString data;
    for (QChar c : upper)
        if (code39::isDataCharacter(c))
            data += c;
    if (choice.checkCharacter)
        data += code39::checkCharacter(data);
    // Tavrin's modules open with the gap in front of the start character and
    // close with a narrow space; the quiet zones take their place here.
    const QByteArray modules = code39::modules(data);
    const QByteArray bars = modules.mid(1, modules.size() - 2);
    out.rows = {choice.skipUnencodable ? bars : widenedThreeToOne(bars)};
    out.rowHeights = {1};
    out.columns = int(out.rows.first().size());
    out.quietZone = {kCode39QuietZone, 0, kCode39QuietZone, 0};
    out.humanReadable = upper;
    out.textPieces = {TextPiece{upper, out.columns / 2.0}};
    return out;
}

} // namespace

Result<EncodedSymbol> encodeSymbol(const SymbolChoice &choice, const QString &value)
{
    if (value.isEmpty() && !(choice.symbology == Symbology::Code39 && choice.skipUnencodable))
        return Error{QStringLiteral("%1: the barcode has no value.").arg(symbologyName(choice.symbology))};
    if (choice.symbology == Symbology::Code39)
        return encodeCode39(choice, value);
    return encodeWithZint(choice, value);
}

} // namespace tavrin
