// The show-moon-phase action: the selected day's phase picture, percentage, distance, phase dates
// and good fish days.
#include "nightglow3Unit.h"

void TForm1::Button1Click(QObject*) {}
