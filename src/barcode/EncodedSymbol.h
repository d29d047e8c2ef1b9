#pragma once

#include "barcode/Symbology.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavrin {

// Light margins a reader needs around a symbol, in modules.
struct QuietZone {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One piece of the human-readable line. EAN and UPC split their digits into
// groups under and beside the bars; the other types have one centred piece.
struct TextPiece {
    enum class Anchor { Left, Centre, Right };

    QString text;
    // Where the piece stands, in modules from the symbol's first column;
    // negative within the left quiet zone.
    double x = 0;
    // Which point of the text lies at x.
    Anchor anchor = Anchor::Centre;
    // Size relative to the line's font (UPC-A writes its outer digits smaller).
    double relativeSize = 1.0;
};

// A symbol as modules, ready to be painted at any resolution.
//
// Linear symbols have one row: its modules are the bars ('1') and spaces ('0')
// from left to right, and the bars take the height of the box. Two-dimensional
// symbols have a row per module row, each of rowHeights[i] modules' height
// (1 for QR Code and Data Matrix, 3 for PDF417).
struct EncodedSymbol {
    Symbology symbology = Symbology::Code39;
    // The module width asked for, in millimetres; 0: as large as the box allows.
    double xDimensionMm = 0;

    // Module rows, each `columns` characters of '1' (dark) and '0' (light).
    QList<QByteArray> rows;
    QList<int> rowHeights;
    int columns = 0;

    // Linear symbols: '1' for each column whose bar reaches down into the text
    // line (the guard bars of EAN and UPC); empty when no bar does.
    QByteArray longBars;

    QuietZone quietZone;

    // The human-readable line: all of it, and in pieces as it is laid out.
    QString humanReadable;
    QList<TextPiece> textPieces;
    // The text band under the bars stays free even when no line is written
    // (the look of Code 39 on labels stored before types could be chosen).
    bool keepsTextBand = false;

    // An empty value of an old Code 39 label: nothing is painted.
    bool isEmpty() const { return columns == 0; }
    bool isLinear() const { return tavrin::isLinear(symbology); }
    // The height of the module grid in modules (1 for linear symbols).
    int heightInModules() const
    {
        int sum = 0;
        for (int h : rowHeights)
            sum += h;
        return sum;
    }
};

} // namespace tavrin
