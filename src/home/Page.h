#pragma once

// Where the viewer is on the home scene: the page, and the frame and control that had the
// focus. Detail scenes carry the class of the tile that opened them and hand the position
// back when they return.
struct PagePosition {
    int titleID = 0;
    int frameID = 0;
    int ctlID = 0;
    int ctlClass = 0;
};
