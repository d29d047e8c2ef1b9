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

Result<EncodedSymbol> encodeCode39(const SymbolChoice &choice, const QString &value)
{
    const QString upper = value.toUpper();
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
    out.rows = {modules.mid(1, modules.size() - 2)};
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
