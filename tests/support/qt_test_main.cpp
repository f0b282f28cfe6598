// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the widget test programs.
#include "QtTestMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    return RunQtTests<QApplication>(argc, argv);
}
