// The picture buttons Hide, Exit, Save and Change start of week, and the start of the week.
#include "nightglow3Unit.h"

void TForm1::hideknappClick(QObject*) {}

void TForm1::hideknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TForm1::hideknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TForm1::hideknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {}

void TForm1::exitknappClick(QObject*) {}

void TForm1::exitknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TForm1::exitknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TForm1::exitknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {}

void TForm1::saveknappClick(QObject*) {}

void TForm1::saveknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TForm1::saveknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TForm1::saveknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {}

void TForm1::changeknappClick(QObject*) {}

void TForm1::changeknappMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TForm1::changeknappMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TForm1::changeknappMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {}

void TForm1::Timer5Timer(QObject*) {}

void TForm1::ButtonweekClick(QObject*) {}
