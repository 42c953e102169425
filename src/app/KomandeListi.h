#pragma once

// The commands of the list windows' pop-up menus that act on the window that opened the
// menu (AktivnaForma): column fitting, Excel export, the item grid's article card and sign
// change; and the partner-type items, which the partners window takes once it is part of
// the program. Called once from registrujProzore, after every window kind is registered.
void registrujKomandeListi();
