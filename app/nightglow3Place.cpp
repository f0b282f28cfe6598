// The observer's place: the world map with its cross-hair, and the degree, hundredth and minute lists.
#include "nightglow3Unit.h"

void TForm1::mapMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {}

void TForm1::mapClick(QObject*) {}

void TForm1::ListLat1Click(QObject*) {}

void TForm1::ListLong1Click(QObject*) {}

void TForm1::ListLat2Click(QObject*) {}

void TForm1::ListLong2Click(QObject*) {}

void TForm1::ListlatdegClick(QObject*) {}

void TForm1::ListlongdegClick(QObject*) {}

void TForm1::RadioGroup1Click(QObject*) {}

void TForm1::Timer3Timer(QObject*) {}
