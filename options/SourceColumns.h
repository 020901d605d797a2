#pragma once

// The widths of the source list's three columns (number, name, address): the
// number 200 twips, the name a third of what the list's width leaves after
// 500 twips, the address twice the name's width as the list shows it.
namespace sourcecolumns {

struct Widths {
    int number, name, address;  // pixels
};

Widths forListWidth(int listWidthPixels);

}  // namespace sourcecolumns
