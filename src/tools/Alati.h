#pragma once

// The utility windows: the SQL console (menu "SQL komande"), the firm table and the test
// window (opened by no menu).
namespace Alati {
void registruj();
}
