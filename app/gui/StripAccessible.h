#pragma once

// Makes the ticker readable by screen readers. The labels are drawn by one
// widget and are no widgets of their own, so Qt's accessibility bridge sees
// none of them; this tells it of the ticker window as a window named
// "Feedlark" whose children are the labels of the chain in order ("Updated
// at" labels as text, headlines as links that open when activated) followed
// by the two buttons.
namespace stripaccessible {

// Once, before the ticker window is made.
void install();

}  // namespace stripaccessible
