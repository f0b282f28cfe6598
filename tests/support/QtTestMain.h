// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one test program's tests inside a Qt application object of the given kind (QApplication
// for widgets, QGuiApplication for pictures alone) on the offscreen platform, in the pinned test
// locale, with a private home and runtime folder so that Qt writes nothing into the real ones.
#pragma once

#include "PrivateFolders.h"
#include "TestLocale.h"

#include <QByteArray>
#include <gtest/gtest.h>

template <class Application>
int RunQtTests(int argc, char** argv)
{
    if (!PinTestLocale(argc, argv))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TPrivateFolders folders;
    int result = 0;
    {
        Application app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
