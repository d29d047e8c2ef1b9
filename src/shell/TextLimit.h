#pragma once

#include <QString>

namespace tavrin {

// The first `count` characters of `text`. A character is a Unicode code point,
// so a surrogate pair counts once and is never split; a cut that would part a
// letter from its combining marks moves back to the start of that letter.
QString leftCharacters(const QString &text, int count);

} // namespace tavrin
