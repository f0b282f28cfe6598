// The time offset of the shown times: zone list, summer time and the extra half hour.
#include "nightglow3Unit.h"

void TForm1::ListBox3Click(QObject*) {}

void TForm1::ChecksommarClick(QObject*) {}

void TForm1::Check05Click(QObject*) {}
