#pragma once

// On Linux a screen reader hears a drop-down list by its current entry
// ("Title"), since Qt names it so and leaves the label to a relation that
// not every reader follows. Drop-down lists with an accessible name of their
// own are announced by that name, their entry being their value.
namespace bw {

// Once per program; later calls do nothing.
void announceDropDownsByName();

} // namespace bw
