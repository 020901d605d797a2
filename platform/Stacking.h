#pragma once

// Where the strip stays among the other windows.
enum class Stacking {
    AboveAll,   // above every other window
    OnDesktop,  // below every ordinary window, on the desktop
};
