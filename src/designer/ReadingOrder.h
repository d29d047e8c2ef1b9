#pragma once

class QWidget;

namespace tavrin {

// Tab moves through the controls of a panel in reading order: row by row
// from the top, each row from the left, as the panel is laid out when it is
// first shown. Buttons drawn flat show the keyboard focus with a frame.
void tabInReadingOrder(QWidget *panel);

} // namespace tavrin
