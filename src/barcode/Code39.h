#pragma once

#include <QByteArray>
#include <QString>

namespace tavrin::code39 {

// Character codes of the start and stop characters, which the encoder adds
// around the text. Both carry the pattern of "*".
constexpr int StartCode = 1;
constexpr int StopCode = 2;
// Codes above this one have no pattern.
constexpr int MaxCode = 90;

// The pattern of a character code, read left to right:
//   '1'  a narrow space, then a narrow bar
//   '2'  a narrow space, then a wide bar
//   ' '  one further narrow space (with the narrow space in front of the next
//        bar it forms a wide space)
// Every character is 13 narrow modules wide, its leading narrow space being the
// gap between characters. Codes outside the table give the empty pattern.
const char *pattern(int code);

// The code a character of the text is looked up with: its code point when that
// is at most MaxCode, otherwise 0, which has no pattern (the character is
// skipped). The start and stop codes belong to the encoder alone: text
// characters with those code points are skipped too, so that no stray stop
// character can cut the symbol short.
int characterCode(QChar c);

// Whether Code 39 can encode the character: the digits, the capitals A to Z,
// space and - . $ / + %. The start/stop character "*" is not among them.
bool isDataCharacter(QChar c);

// The modulo-43 check character of a text made of data characters: the sum
// of the characters' values (0-9, A-Z, then - . space $ / + % as 36 to 42)
// modulo 43, as a character of the same table.
QChar checkCharacter(const QString &upperText);

// The narrow module width n in pixels for a box of the given height in pixels:
// height / 40 rounded half to even, at least 1.
int narrowWidth(int boxHeight);

// A Code 39 symbol as narrow modules.
struct Symbol {
    // The text in upper case: what is encoded and what the text line shows.
    QString text;
    // One entry per narrow module, left to right: '1' a bar (black), '0' a
    // space (white). Start character, text, stop character and the closing
    // narrow space. Characters without a pattern leave no modules.
    QByteArray modules;
    // Narrow module width in pixels.
    int narrow = 1;

    // Width in narrow modules: the modules and one module of the box's own
    // background after the closing space.
    qsizetype moduleCount() const { return modules.size() + 1; }
    // Width in pixels at the narrow width.
    qint64 width() const { return qint64(moduleCount()) * narrow; }
};

// The modules of start character, text (as it stands) and stop character,
// followed by the closing narrow space.
QByteArray modules(const QString &upperText);

// The symbol of a text in a box of the given height in pixels.
Symbol encode(const QString &text, int boxHeight);

} // namespace tavrin::code39
