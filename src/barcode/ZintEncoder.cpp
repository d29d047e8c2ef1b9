#include "barcode/ZintEncoder.h"

#include <zint.h>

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
    case Symbology::QrCode: return BARCODE_QRCODE;
    case Symbology::DataMatrix: return BARCODE_DATAMATRIX;
    case Symbology::Pdf417: return BARCODE_PDF417;
    case Symbology::Code39: break;
    }
    return 0;
}

// EAN and UPC take their digits without the check digit, or with it (then
// libzint verifies it). libzint reads the symbol size from the number of
// digits, so the number is checked here: 7 digits given as EAN-13 would
// otherwise come out as an EAN-8.
int digitsWithoutCheck(Symbology type)
{
    switch (type) {
    case Symbology::Ean13: return 12;
    case Symbology::Ean8: return 7;
    case Symbology::UpcA: return 11;
    default: return 0;
    }
}

Status checkDigitCount(Symbology type, const QString &value)
{
    const int digits = digitsWithoutCheck(type);
    if (digits == 0)
        return {};
    for (QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Error{QStringLiteral("%1 takes digits only; \"%2\" is not a digit.").arg(symbologyName(type), c)};
    }
    if (value.size() != digits && value.size() != digits + 1)
        return Error{QStringLiteral("%1 takes %2 digits, or %3 with the check digit; the value has %4.")
                         .arg(symbologyName(type))
                         .arg(digits)
                         .arg(digits + 1)
                         .arg(value.size())};
    return {};
}

void setOptions(zint_symbol &symbol, const SymbolChoice &choice, const QString &value)
{
    const int digits = digitsWithoutCheck(choice.symbology);
    symbol.symbology = zintType(choice.symbology, digits > 0 && value.size() == digits + 1);
    symbol.input_mode = UNICODE_MODE;
    if (choice.symbology == Symbology::Gs1_128) {
        symbol.input_mode = GS1_MODE;
        if (value.startsWith(QLatin1Char('(')))
            symbol.input_mode |= GS1PARENS_MODE;
    }
    if (choice.symbology == Symbology::QrCode)
        symbol.option_1 = int(choice.qrLevel) + 1;
    if (choice.symbology == Symbology::DataMatrix)
        symbol.option_3 = DM_SQUARE;
    // Quiet zones in the vector layout tell how wide each type needs them;
    // a scale of 0.5 makes one vector unit one module.
    symbol.output_options = BARCODE_QUIET_ZONES;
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

// Bars drawn taller than the shortest ones reach into the text line.
void readLongBars(const zint_vector &vector, const QPointF &origin, EncodedSymbol &out)
{
    double shortest = vector.height;
    for (const zint_vector_rect *r = vector.rectangles; r; r = r->next)
        shortest = std::min<double>(shortest, r->height);
    QByteArray longBars(out.columns, '0');
    bool any = false;
    for (const zint_vector_rect *r = vector.rectangles; r; r = r->next) {
        if (r->height <= shortest + 0.5)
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
    ZintSymbol symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol)
        return Error{QStringLiteral("%1: out of memory.").arg(symbologyName(choice.symbology))};
    setOptions(*symbol, choice, value);
    const QByteArray data = value.toUtf8();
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
