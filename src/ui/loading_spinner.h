// The animated loading picture: a ring of dots turning in a picture box.
#pragma once

class QLabel;

namespace zorvek {

// Starts the animation; it runs as long as the label lives.
void AnimateLoadingPicture(QLabel* label);

}  // namespace zorvek
