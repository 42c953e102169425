#pragma once

// Texts built into the program: the schema of the delivered database and the help page.
namespace Ugradjeno {
const char* semaBaze();
const char* stranaPomoci();
}
