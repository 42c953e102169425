#include "app/Prozori.h"

#include "common/Prozor.h"

void registrujProzore() {
}
