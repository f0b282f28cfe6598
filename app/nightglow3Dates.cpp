// Date selection in the year and month lists and the calendar, and the periodic refresh.
#include "nightglow3Unit.h"

void TForm1::ListBox1Click(QObject*) {}

void TForm1::ListBox2Click(QObject*) {}

void TForm1::CalendarChange(QObject*) {}

void TForm1::CheckfiskeClick(QObject*) {}

void TForm1::Timer2Timer(QObject*) {}
