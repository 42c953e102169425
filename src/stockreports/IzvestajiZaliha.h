#pragma once

#include "stockreports/ZaliheUpiti.h"

#include <QString>
#include <functional>

// The stock window's reports ("Izveštaji" of the stock grid's pop-up): each reads the
// stock window's warehouse and article kinds, asks for a period where it needs one, and
// shows its rows in the result viewer with its title, formats and totals. A report that
// needs a warehouse says "Morate odabrati magacin." when none is chosen and runs nothing;
// while another report waits for its period, a call brings that dialog to the front and
// does nothing else.
namespace IzvestajiZaliha {

void StampaZalihaNaDan();       // "Štampa zaliha na dan"
void StarostZaliha();           // "Starost zaliha"
void UlazIzlazPoArtiklima();    // "Štampa ulaz/izlaz po artiklima"
void UporedniPregledZaliha();   // "Uporedni pregled zaliha"
void NarudzbineRezervacije();   // "Pregled narudžbina/rezervacija"

// The same for a warehouse, kinds and period already chosen (no dialog).
void prikaziZaliheNaDan(const Izbor& izbor);
void prikaziStarostZaliha(const Izbor& izbor);
void prikaziUlazIzlazPoArtiklima(const Izbor& izbor);

// The reports' menu items handed to the main window's command registry. A report chosen
// from a pop-up runs once the event that chose it has returned, so its dialog and boxes
// never wait inside a grid's key or mouse handler.
using Registrator = std::function<void(const QString& stavka, std::function<void()> komanda)>;
void registruj(const Registrator& registrujKomandu);

}  // namespace IzvestajiZaliha
