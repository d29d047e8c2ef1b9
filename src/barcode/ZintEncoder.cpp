#include "barcode/ZintEncoder.h"

#include <zint.h>

#include <QMap>
#include <QPointF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>

namespace tavrin {

namespace {

using ZintSymbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// EAN and UPC values that carry their check digit go to libzint's types that
// expect one (libzint's plain EAN type pads 8 digits to an EAN-13).
int zintType(Symbology type, bool withCheckDigit)
{
    switch (type) {
    case Symbology::Code128: return BARCODE_CODE128;
    case Symbology::Gs1_128: return BARCODE_GS1_128;
    case Symbology::Ean13:
    case Symbology::Ean8: return withCheckDigit ? BARCODE_EANX_CHK : BARCODE_EANX;
    case Symbology::UpcA: return withCheckDigit ? BARCODE_UPCA_CHK : BARCODE_UPCA;
    case Symbology::UpcE: return withCheckDigit ? BARCODE_UPCE_CHK : BARCODE_UPCE;
    case Symbology::QrCode:
    case Symbology::Gs1QrCode: return BARCODE_QRCODE;
    case Symbology::DataMatrix:
    case Symbology::Gs1DataMatrix: return BARCODE_DATAMATRIX;
    case Symbology::Pdf417: return BARCODE_PDF417;
    case Symbology::Itf14: return BARCODE_ITF14;
    case Symbology::Interleaved2of5: return BARCODE_C25INTER;
    case Symbology::Codabar: return BARCODE_CODABAR;
    case Symbology::Code93: return BARCODE_CODE93;
    case Symbology::Code39: break;
    }
    return 0;
}

// Types of a fixed number of digits take them without the check digit, or
// with it (then it is verified). libzint reads the symbol size from the
// number of digits, so the number is checked here: 7 digits given as EAN-13
// would otherwise come out as an EAN-8.
int digitsWithoutCheck(Symbology type)
{
    switch (type) {
    case Symbology::Ean13: return 12;
    case Symbology::Ean8: return 7;
    case Symbology::UpcA: return 11;
    case Symbology::UpcE: return 7;
    case Symbology::Itf14: return 13;
    default: return 0;
    }
}

bool takesAddOn(Symbology type) { return type == Symbology::Ean13 || type == Symbology::UpcA; }

bool digitsOnly(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The value of a type made of digits split into the main digits and an
// add-on of 2 or 5 digits after a "+" (EAN-13 and UPC-A only).
struct DigitValue {
    QString main;
    QString addOn;
};

DigitValue splitAddOn(Symbology type, const QString &value)
{
    const qsizetype plus = takesAddOn(type) ? value.indexOf(QLatin1Char('+')) : -1;
    if (plus < 0)
        return {value, {}};
    return {value.left(plus), value.mid(plus + 1)};
}

Status checkDigitCount(Symbology type, const QString &value)
{
    const int digits = digitsWithoutCheck(type);
    if (digits == 0 && type != Symbology::Interleaved2of5)
        return {};
    const DigitValue parts = splitAddOn(type, value);
    for (QChar c : parts.main) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Error{QStringLiteral("%1 takes digits only; \"%2\" is not a digit.").arg(symbologyName(type), c)};
    }
    if (digits > 0 && parts.main.size() != digits && parts.main.size() != digits + 1)
        return Error{QStringLiteral("%1 takes %2 digits, or %3 with the check digit; the value has %4.")
                         .arg(symbologyName(type))
                         .arg(digits)
                         .arg(digits + 1)
                         .arg(parts.main.size())};
    if (value.contains(QLatin1Char('+')) && (!digitsOnly(parts.addOn) || (parts.addOn.size() != 2 && parts.addOn.size() != 5)))
        return Error{QStringLiteral("%1 takes an add-on of 2 or 5 digits after \"+\", not \"%2\".").arg(symbologyName(type), parts.addOn)};
    return {};
}

// The GS1 check digit (modulo 10, weights 3 and 1 from the right).
QChar gs1CheckDigit(const QString &digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits.at(digits.size() - 1 - i).digitValue() * (i % 2 == 0 ? 3 : 1);
    return QChar('0' + (10 - sum % 10) % 10);
}

// What libzint is given: an ITF-14 with its check digit loses it once it is
// verified (libzint takes 13 digits and adds it).
Result<QString> zintInput(Symbology type, const QString &value)
{
    if (type != Symbology::Itf14 || value.size() != 14)
        return value;
    const QString main = value.left(13);
    if (gs1CheckDigit(main) != value.at(13))
        return Error{QStringLiteral("ITF-14: the check digit is %1, not %2.").arg(gs1CheckDigit(main)).arg(value.at(13))};
    return main;
}

// QR Code and Data Matrix hold any Unicode text: characters beyond
// ISO 8859-1, the character set readers assume, go as UTF-8 announced by
// ECI 26.
bool needsUtf8Eci(Symbology type, const QString &value)
{
    if (type != Symbology::QrCode && type != Symbology::DataMatrix)
        return false;
    return std::any_of(value.begin(), value.end(), [](QChar c) { return c.unicode() > 0xff; });
}

void setOptions(zint_symbol &symbol, const SymbolChoice &choice, const QString &value)
{
    const Symbology type = choice.symbology;
    const int digits = digitsWithoutCheck(type);
    symbol.symbology = zintType(type, digits > 0 && splitAddOn(type, value).main.size() == digits + 1);
    symbol.input_mode = UNICODE_MODE;
    if (isGs1(type)) {
        symbol.input_mode = GS1_MODE;
        if (value.startsWith(QLatin1Char('(')))
            symbol.input_mode |= GS1PARENS_MODE;
    }
    if (needsUtf8Eci(type, value))
        symbol.eci = 26;
    if (hasErrorCorrectionLevel(type))
        symbol.option_1 = int(choice.qrLevel) + 1;
    if (type == Symbology::DataMatrix || type == Symbology::Gs1DataMatrix)
        symbol.option_3 = DM_SQUARE;
    // Quiet zones in the vector layout tell how wide each type needs them;
    // a scale of 0.5 makes one vector unit one module.
    symbol.output_options = BARCODE_QUIET_ZONES;
    // ITF-14 without its bearer box: on a label the quiet zones suffice.
    if (type == Symbology::Itf14) {
        symbol.output_options |= BARCODE_BIND;
        symbol.border_width = 0;
    }
    symbol.scale = 0.5f;
    symbol.show_hrt = 1;
}

// libzint's message without its "Error 123: " prefix, after the type's name.
Error zintError(Symbology type, const zint_symbol &symbol)
{
    static const QRegularExpression prefix(QStringLiteral("^(Error|Warning) \\d+: "));
    QString message = QString::fromUtf8(symbol.errtxt);
    message.remove(prefix);
    return Error{QStringLiteral("%1: %2").arg(symbologyName(type), message)};
}

// A warning that the symbol breaks the standard (a wrong check digit inside
// GS1 data, for one) counts as an error: such a symbol must not be printed.
bool refused(int status)
{
    return status >= ZINT_ERROR || status == ZINT_WARN_NONCOMPLIANT || status == ZINT_WARN_INVALID_OPTION;
}

bool moduleIsSet(const zint_symbol &symbol, int row, int column)
{
    return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

void readModules(const zint_symbol &symbol, EncodedSymbol &out)
{
    out.columns = symbol.width;
    const bool linear = out.isLinear();
    const int rows = linear ? 1 : symbol.rows;
    // Rows without a height of their own share what the symbol's height leaves.
    double fixed = 0;
    int shared = 0;
    for (int r = 0; r < rows; ++r) {
        fixed += symbol.row_height[r];
        shared += symbol.row_height[r] > 0 ? 0 : 1;
    }
    const double share = shared > 0 ? (symbol.height - fixed) / shared : 0;
    for (int r = 0; r < rows; ++r) {
        QByteArray row(symbol.width, '0');
        for (int c = 0; c < symbol.width; ++c)
            if (moduleIsSet(symbol, r, c))
                row[c] = '1';
        out.rows << row;
        const double height = symbol.row_height[r] > 0 ? symbol.row_height[r] : share;
        out.rowHeights << (linear ? 1 : std::max(1, int(std::lround(height))));
    }
}

// The dark modules' extent in the vector layout: every type here has dark
// modules in its first column and first row.
QPointF symbolOrigin(const zint_vector &vector)
{
    QPointF origin(vector.width, vector.height);
    for (const zint_vector_rect *r = vector.rectangles; r; r = r->next)
        origin = QPointF(std::min<double>(origin.x(), r->x), std::min<double>(origin.y(), r->y));
    return origin;
}

void readQuietZone(const zint_vector &vector, const QPointF &origin, EncodedSymbol &out)
{
    const auto whole = [](double modules) { return std::max(0, int(std::lround(modules))); };
    out.quietZone.left = whole(origin.x());
    out.quietZone.right = whole(vector.width - origin.x() - out.columns);
    if (!out.isLinear()) {
        out.quietZone.top = whole(origin.y());
        out.quietZone.bottom = whole(vector.height - origin.y() - out.heightInModules());
    }
}

// Bars drawn taller than most (the guard bars of EAN and UPC) reach into
// the text line; the bars of an add-on, drawn shorter, do not.
void readLongBars(const zint_vector &vector, const QPointF &origin, EncodedSymbol &out)
{
    QMap<int, int> heights; // height in tenths of a module -> bars
    for (const zint_vector_rect *r = vector.rectangles; r; r = r->next)
        ++heights[int(std::lround(r->height * 10))];
    int usual = 0;
    for (auto h = heights.cbegin(); h != heights.cend(); ++h)
        usual = h.value() > heights.value(usual) ? h.key() : usual;
    QByteArray longBars(out.columns, '0');
    bool any = false;
    for (const zint_vector_rect *r = vector.rectangles; r; r = r->next) {
        if (r->height * 10 <= usual + 5)
            continue;
        const int first = std::clamp(int(std::lround(r->x - origin.x())), 0, out.columns);
        const int end = std::clamp(int(std::lround(r->x + r->width - origin.x())), first, out.columns);
        longBars.replace(first, end - first, QByteArray(end - first, '1'));
        any = true;
    }
    if (any)
        out.longBars = longBars;
}

void readText(const zint_symbol &symbol, const QPointF &origin, EncodedSymbol &out)
{
    out.humanReadable = QString::fromUtf8(reinterpret_cast<const char *>(symbol.text));
    double largest = 0;
    for (const zint_vector_string *s = symbol.vector->strings; s; s = s->next)
        largest = std::max<double>(largest, s->fsize);
    for (const zint_vector_string *s = symbol.vector->strings; s; s = s->next) {
        TextPiece piece;
        piece.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text));
        piece.x = s->x - origin.x();
        piece.anchor = s->halign == 1 ? TextPiece::Anchor::Left
                     : s->halign == 2 ? TextPiece::Anchor::Right
                                      : TextPiece::Anchor::Centre;
        piece.relativeSize = largest > 0 ? s->fsize / largest : 1.0;
        out.textPieces << piece;
    }
}

} // namespace

Result<EncodedSymbol> encodeWithZint(const SymbolChoice &choice, const QString &value)
{
    if (Status s = checkDigitCount(choice.symbology, value); !s.ok())
        return s.error();
    const Result<QString> input = zintInput(choice.symbology, value);
    if (!input)
        return input.error();
    ZintSymbol symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol)
        return Error{QStringLiteral("%1: out of memory.").arg(symbologyName(choice.symbology))};
    setOptions(*symbol, choice, *input);
    const QByteArray data = input->toUtf8();
    if (refused(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()))))
        return zintError(choice.symbology, *symbol);
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return zintError(choice.symbology, *symbol);

    EncodedSymbol out;
    out.symbology = choice.symbology;
    out.xDimensionMm = choice.xDimensionMm;
    readModules(*symbol, out);
    const QPointF origin = symbolOrigin(*symbol->vector);
    readQuietZone(*symbol->vector, origin, out);
    if (out.isLinear()) {
        readLongBars(*symbol->vector, origin, out);
        readText(*symbol, origin, out);
    }
    return out;
}

} // namespace tavrin
