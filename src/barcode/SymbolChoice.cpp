/*
 * Reads and writes a barcode object's type and options as a short text separated by ';'. fromText
 * splits the text, looks the type up in kStoredNames and passes each further part to readOption,
 * which checks that the option belongs to the type and sets it on the choice. toText writes the
 * same names back and leaves options at their defaults out. Letters of the error-correction level
 * come from kLevels, whose positions match the QrErrorCorrection values.
 */
#include "barcode/SymbolChoice.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace tavrin {

bool hasErrorCorrectionLevel(Symbology type) { return type == Symbology::QrCode || type == Symbology::Gs1QrCode; }

namespace {

// The type names of the stored form, in the order of Symbology.
struct StoredName {
    Symbology type;
    const char *name;
};
// These names are what labels store, so each must stay unique and unchanged. Both lookups scan the
// whole table and do not depend on its order.
constexpr StoredName kStoredNames[] = {
    {Symbology::Code39, "code39"}, {Symbology::Code128, "code128"}, {Symbology::Gs1_128, "gs1-128"},
    {Symbology::Ean13, "ean13"},   {Symbology::Ean8, "ean8"},       {Symbology::UpcA, "upca"},
    {Symbology::QrCode, "qr"},     {Symbology::DataMatrix, "datamatrix"}, {Symbology::Pdf417, "pdf417"},
    {Symbology::Itf14, "itf14"},   {Symbology::Interleaved2of5, "i2of5"},  {Symbology::UpcE, "upce"},
    {Symbology::Codabar, "codabar"}, {Symbology::Code93, "code93"},
    {Symbology::Gs1DataMatrix, "gs1-datamatrix"}, {Symbology::Gs1QrCode, "gs1-qr"},
};

// The letter at index i is QrErrorCorrection value i: L is 0 and H is 3.
constexpr char kLevels[] = "LMQH";

QString storedName(Symbology type)
{
    for (const StoredName &n : kStoredNames)
        if (n.type == type)
            return QLatin1String(n.name);
    // A type missing from the table gives an empty name.
    return {};
}

std::optional<Symbology> typeNamed(const QString &name)
{
    for (const StoredName &n : kStoredNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.type;
    return std::nullopt;
}

Error badOption(const QString &option, Symbology type)
{
    return Error{QStringLiteral("The barcode option \"%1\" is not known for %2.").arg(option, symbologyName(type))};
}

Status readLevel(const QString &value, SymbolChoice &choice)
{
    const QString upper = value.toUpper();
    // For "h": it becomes "H", found at index 3, giving H. "", "HH" and a character outside
    // Latin-1 (which toLatin1 turns into 0, absent from the four letters) all give -1.
    const int index = upper.size() == 1 ? int(QByteArray(kLevels).indexOf(upper.at(0).toLatin1())) : -1;
    if (index < 0)
        return Error{QStringLiteral("The QR Code error-correction level must be L, M, Q or H, not \"%1\".").arg(value)};
    choice.qrLevel = QrErrorCorrection(index);
    return {};
}

Status readXDimension(const QString &value, SymbolChoice &choice)
{
    bool ok = false;
    // Rejects text that does not parse, NaN, infinity and anything outside 0.05 to 25.4 mm, so
    // "0,33" is refused.
    const double mm = value.toDouble(&ok); // C locale: '.' as decimal point
    if (!ok || !std::isfinite(mm) || mm < kMinXDimensionMm || mm > kMaxXDimensionMm)
        return Error{QStringLiteral("The barcode module width must be %1 to %2 mm, not \"%3\".")
                         .arg(kMinXDimensionMm)
                         .arg(kMaxXDimensionMm)
                         .arg(value)};
    choice.xDimensionMm = mm;
    return {};
}

Status readOption(const QString &option, SymbolChoice &choice)
{
    // Without '=', left(-1) takes the whole option as the key and the value stays empty. Flag
    // options (check, skip, empty) are accepted only without '=', so "check=1" is an error. Valued
    // ones (ec, x) need it, so a bare "x" is refused. check and skip belong to Code 39 only, and
    // ec to the QR types only.
    const qsizetype equals = option.indexOf(QLatin1Char('='));
    const QString key = option.left(equals).trimmed().toLower();
    const QString value = equals < 0 ? QString() : option.mid(equals + 1).trimmed();
    const bool code39 = choice.symbology == Symbology::Code39;
    if (key == QLatin1String("check") && equals < 0 && code39)
        choice.checkCharacter = true;
    else if (key == QLatin1String("skip") && equals < 0 && code39)
        choice.skipUnencodable = true;
    else if (key == QLatin1String("ec") && equals >= 0 && hasErrorCorrectionLevel(choice.symbology))
        return readLevel(value, choice);
    else if (key == QLatin1String("empty") && equals < 0)
        choice.mayBeEmpty = true;
    else if (key == QLatin1String("x") && equals >= 0)
        return readXDimension(value, choice);
    else
        return badOption(option.trimmed(), choice.symbology);
    return {};
}

} // namespace

// Only skipUnencodable differs from a default-built choice.
SymbolChoice SymbolChoice::storedBeforeTypes()
{
    SymbolChoice choice;
    choice.skipUnencodable = true;
    return choice;
}

QString SymbolChoice::toText() const
{
    // Equality compares every field, so an old label that also has, say, mayBeEmpty set is written
    // out in full, as "code39;skip;empty".
    if (*this == storedBeforeTypes())
        return {};
    QStringList parts{storedName(symbology)};
    if (symbology == Symbology::Code39 && checkCharacter)
        parts << QStringLiteral("check");
    if (symbology == Symbology::Code39 && skipUnencodable)
        parts << QStringLiteral("skip");
    // M is the default and is left out; any other level is written as the letter at its enum
    // index.
    if (hasErrorCorrectionLevel(symbology) && qrLevel != QrErrorCorrection::M)
        parts << QStringLiteral("ec=") + QLatin1Char(kLevels[int(qrLevel)]);
    if (xDimensionMm > 0)
        parts << QStringLiteral("x=") + QString::number(xDimensionMm, 'g', 6);
    if (mayBeEmpty)
        parts << QStringLiteral("empty");
    return parts.join(QLatin1Char(';'));
}

Result<SymbolChoice> SymbolChoice::fromText(const QString &text)
{
    // Splitting an empty or blank text gives one empty part: the old-label case. A text such as
    // ";" gives an empty type name and fails the lookup below.
    const QStringList parts = text.trimmed().split(QLatin1Char(';'));
    if (parts.first().isEmpty() && parts.size() == 1)
        return storedBeforeTypes();
    const std::optional<Symbology> type = typeNamed(parts.first().trimmed());
    if (!type)
        return Error{QStringLiteral("The barcode type \"%1\" is not known.").arg(parts.first().trimmed())};
    SymbolChoice choice;
    choice.symbology = *type;
    for (const QString &option : parts.mid(1)) {
        // Blank parts are skipped, so a trailing ';' or ';;' is accepted.
        if (option.trimmed().isEmpty())
            continue;
        // Reading stops at the first bad option, and its error is returned.
        if (Status s = readOption(option, choice); !s.ok())
            return s.error();
    }
    // Options that are not given keep their defaults: "code39" alone has skipUnencodable false,
    // unlike the empty text.
    return choice;
}

} // namespace tavrin
